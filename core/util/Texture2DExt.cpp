/*
 * Moves images between render textures, PNG files, downloads and sprites. Both writers go through
 * WriteUnder, and the file reader shares its name check, ResolveUnder, so a name is tested before
 * the disk is touched. Refused names and undecodable bytes end in false or null, while encoding
 * and disk failures throw. The download differs: it turns exceptions into a warning and a null
 * result, so its caller only has to test for null.
 */
#include "core/util/Texture2DExt.h"

#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

// False means only that the name was refused; other failures throw. `what` names the public caller
// in those messages.
bool WriteUnder(const std::filesystem::path& folder, const platform::Texture2D& texture, const std::string& filename,
                const char* what) {
  auto file = Texture2DExt::ResolveUnder(folder, filename);
  if (!file) return false;
  // The filesystem_error thrown here derives from std::runtime_error, so callers can catch one
  // type for every disk failure.
  std::filesystem::create_directories(file->parent_path());  // throws on failure
  const auto png = texture.EncodeToPNG();
  // Encoding is checked before writing, so a texture that cannot be encoded leaves an existing
  // file as it was, though the folder may already have been made.
  if (png.empty()) throw std::runtime_error(std::string(what) + ": the texture could not be encoded");
  if (!platform::Files::WriteAllBytes(*file, png))
    throw std::runtime_error(std::string(what) + ": could not write " + file->string());
  return true;
}

}  // namespace

std::optional<std::filesystem::path> Texture2DExt::ResolveUnder(const std::filesystem::path& folder,
                                                                const std::string& filename) {
  // Names are written with a leading "/" (the folder path carries none at its end); one is dropped.
  std::string rest = filename;
  // Only one slash goes: "/a.png" becomes "a.png", but "//a.png" still starts with "/" and is
  // refused below.
  if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  const std::filesystem::path rel(rest);
  // Joining with a rooted path would replace `folder` instead of extending it, so any root is
  // refused. The root-name test also covers drive forms such as "C:a.png" on Windows, which are
  // not absolute. An empty name or a trailing "/" names no file.
  bool refused = rest.empty() || rest.back() == '/' || rel.is_absolute() || rel.has_root_name() ||
                 rel.has_root_directory();
  // Compares whole path parts, so "a..b.png" passes, while "x/../a.png" is refused even though it
  // would end up inside the folder.
  for (const auto& part : rel)
    if (part == "..") refused = true;
  if (refused) {
    platform::Log::Error("Texture2DExt: the file name \"" + filename + "\" does not name a file inside " +
                         folder.string());
    return std::nullopt;
  }
  return folder / rel;
}

std::shared_ptr<platform::Texture2D> Texture2DExt::ToTexture(const std::shared_ptr<platform::RenderTexture>& rt) {
  if (!rt) {
    platform::Log::Error("Texture2DExt.ToTexture: no render texture");
    return nullptr;
  }
  return Apply(rt, platform::Texture2D::Create(rt->width(), rt->height()));
}

std::shared_ptr<platform::Texture2D> Texture2DExt::ToTexture(const std::shared_ptr<platform::RenderTexture>& rt,
                                                             platform::GraphicsFormat format,
                                                             platform::TextureCreationFlags flags) {
  if (!rt) {
    platform::Log::Error("Texture2DExt.ToTexture: no render texture");
    return nullptr;
  }
  return Apply(rt, platform::Texture2D::Create(rt->width(), rt->height(), format, flags));
}

std::shared_ptr<platform::Texture2D> Texture2DExt::Apply(const std::shared_ptr<platform::RenderTexture>& rt,
                                                         const std::shared_ptr<platform::Texture2D>& tex) {
  if (!rt || !tex) {
    platform::Log::Error("Texture2DExt.Apply: no render texture or no texture");
    return tex;
  }
  // ReadPixels takes its pixels from the active render texture, so `rt` has to be active during
  // the read; the one before it is put back for whoever was rendering.
  auto previous = platform::RenderTexture::active();
  platform::RenderTexture::set_active(rt);
  tex->ReadPixels(platform::Rect(0, 0, static_cast<float>(rt->width()), static_cast<float>(rt->height())), 0, 0);
  tex->Apply();
  platform::RenderTexture::set_active(previous);
  return tex;
}

bool Texture2DExt::WriteToFile(const platform::Texture2D& texture, const std::string& filename) {
  return WriteUnder(platform::Files::PersistentDataPath(), texture, filename, "Texture2DExt.WriteToFile");
}

bool Texture2DExt::SaveToAsset(const platform::Texture2D& texture, const std::string& filename) {
  return WriteUnder(platform::Resources::Root(), texture, filename, "Texture2DExt.SaveToAsset");
}

std::shared_ptr<platform::Texture2D> Texture2DExt::CreateFromFile(const std::string& filename) {
  auto file = ResolveUnder(platform::Files::PersistentDataPath(), filename);
  if (!file) return nullptr;
  if (!platform::Files::Exists(*file)) throw std::runtime_error("Could not find file " + file->string());
  auto bytes = platform::Files::ReadAllBytes(*file);
  if (!bytes) throw std::runtime_error("Could not read file " + file->string());
  // Starts at 1 by 1 because the picture's size is not known until its bytes are decoded.
  auto texture = platform::Texture2D::Create(1, 1);
  if (!texture->LoadImage(*bytes)) return nullptr;
  // The name is the last path part with its extension: "/shots/a.png" gives "a.png".
  texture->set_name(file->filename().string());
  return texture;
}

// The address is taken by value so that the coroutine owns its copy; a reference could dangle once
// the caller moves on during the wait.
platform::Task<std::shared_ptr<platform::Texture2D>> Texture2DExt::CreateFromURL(std::string url) {
  try {
    const platform::HttpResponse response = co_await platform::Http::Get(url);
    if (response.isConnectionError() || response.isProtocolError()) {
      platform::Log::Warning("Texture2DExt.CreateFromURL: " + url + ": " +
                             (response.isConnectionError() ? response.error
                                                           : "HTTP " + std::to_string(response.statusCode)));
      co_return nullptr;
    }
    auto texture = platform::Texture2D::Create(1, 1);
    const auto* data = reinterpret_cast<const uint8_t*>(response.body.data());
    // The span only views the body, which stays alive because `response` is a local of this
    // coroutine.
    if (!texture->LoadImage(std::span<const uint8_t>(data, response.body.size()))) co_return nullptr;
    co_return texture;
  } catch (...) {
    platform::Log::Warning("Texture2DExt.CreateFromURL: " + url + ": " +
                           platform::detail::DescribeException(std::current_exception()));
    co_return nullptr;
  }
}

std::shared_ptr<platform::Sprite> Texture2DExt::CreateSprite(const std::shared_ptr<platform::Texture2D>& texture) {
  if (!texture) {
    platform::Log::Error("Texture2DExt.CreateSprite: no texture");
    return nullptr;
  }
  return platform::Sprite::Create(
      texture, platform::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
      {0.5f, 0.5f});
}
