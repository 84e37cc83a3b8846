/*
 * Downloads and decodes an image in a coroutine, handing over the texture only at the end.
 */
#include "game/FBHelper.h"

#include <cstdint>
#include <span>

#include "platform/Http.h"
#include "platform/Log.h"

// The parameters are taken by value because callback is used after the await, when the caller's
// own objects may be gone.
platform::Task<void> FBHelper::LoadImgEnumerator(std::string imgURL,
                                                 std::function<void(std::shared_ptr<platform::Texture2D>)> callback) {
  const platform::HttpResponse reply = co_await platform::Http::Get(imgURL);
  if (!reply.ok()) co_return;
  auto texture = platform::Texture2D::Create(2, 2);
  const auto* bytes = reinterpret_cast<const uint8_t*>(reply.body.data());
  if (!texture->LoadImage(std::span<const uint8_t>(bytes, reply.body.size()))) co_return;
  if (callback) callback(std::move(texture));
}
