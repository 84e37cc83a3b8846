/*
 * Supplies game pictures by key, from a sealed cache entry if one can be read and by download
 * otherwise, and stores each successful download with an expiry time. The map of running downloads
 * joins requests: while a key is in it, LoadTextureAsync adds a waiter instead of starting a
 * second download, and DownloadGuard answers the waiters at the end. Entries hold the raw texture
 * bytes as Base64 with size and format, which TryReadFromFile needs to rebuild the texture.
 */
#include "monetization/promotion/IGPResourceManager.h"

#include <nlohmann/json.hpp>

#include "core/util/Texture2DExt.h"
#include "platform/Application.h"
#include "platform/Base64.h"
#include "platform/BuildSettings.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "player/LocalData.h"

namespace zelko {
namespace {

using Waiters = std::vector<platform::TaskCompletionSource<IGPResourceManager::TexturePtr>>;

// A key in this map means that its download is running, even when its list of waiters is empty. A
// reset drops all keys, and a guard that ends later finds nothing to release.
std::map<std::string, Waiters>& textureCachings() {
  static std::map<std::string, Waiters> cachings;
  static const bool hooked = (platform::Application::AddResetHook([] { cachings.clear(); }), true);
  (void)hooked;
  return cachings;
}

// The save files' own password: the cache is no secret, but the store seals every entry.
std::optional<std::string> Password() {
  auto password = platform::BuildSettings::GetString(LocalData::kPasswordSetting);
  // Missing and empty are treated alike. Without a password entries are neither read nor written,
  // but pictures can still be downloaded.
  if (!password || password->empty()) {
    platform::Log::Error(std::string("IGP: the setting \"") + LocalData::kPasswordSetting +
                         "\" is missing; pictures are not cached");
    return std::nullopt;
  }
  return password;
}

// A download that ends however its wait ends (done, or dropped with its owner) hands its result to
// the waiters of the key and releases the key.
struct DownloadGuard {
  // Lives in the coroutine's frame, so its destructor also runs when the download throws or the
  // frame is destroyed early. The result is then still null, and the waiters receive null rather
  // than waiting for ever.
  std::string key;
  IGPResourceManager::TexturePtr result;
  ~DownloadGuard() {
    auto& cachings = textureCachings();
    const auto it = cachings.find(key);
    if (it == cachings.end()) return;
    // The waiters are moved out and the key is erased before anyone is answered: a waiter may
    // resume at once and ask for the same key, which would otherwise change the list being walked.
    Waiters waiters = std::move(it->second);
    cachings.erase(it);
    for (auto& waiter : waiters) waiter.TrySetResult(result);
  }
};

// The type comes first, which keeps the image and the icon of one game in separate entries.
std::string KeyOf(const IGPGameInfo& game, const std::string& type) { return type + "_" + game.Id; }

// Read expects these same names. Time and format are stored as plain numbers, so their numbering
// is part of the stored form.
nlohmann::json ToJson(const TextureData& data) {
  return {{"base64", data.base64},
          {"expiredTime", data.expiredTime.Ticks()},
          {"width", data.width},
          {"height", data.height},
          {"format", static_cast<int32_t>(data.format)}};
}

// None for an entry that is not one (logged).
std::optional<TextureData> Read(const std::string& entry) {
  const auto password = Password();
  const auto stored = password ? platform::SaveStore::LoadJson(entry, *password) : std::nullopt;
  if (!stored || !stored->is_object()) return std::nullopt;
  TextureData data;
  // value() throws when a field has the wrong JSON type; that ends in the same catch as a bad
  // format.
  try {
    data.base64 = stored->value("base64", std::string());
    data.expiredTime = platform::DateTime(stored->value("expiredTime", int64_t{0}));
    data.width = stored->value("width", 0);
    data.height = stored->value("height", 0);
    const int format = stored->value("format", 0);
    // Checked before the cast, so that no number outside the range becomes a format. RGB24 is the
    // highest accepted value, and a format numbered above it needs this bound raised.
    if (format < 0 || format > static_cast<int>(platform::TextureFormat::RGB24)) throw std::out_of_range("format");
    data.format = static_cast<platform::TextureFormat>(format);
  } catch (const std::exception&) {
    platform::Log::Error("IGP: the cached picture " + entry + " is damaged");
    return std::nullopt;
  }
  return data;
}

}  // namespace

size_t IGPResourceManager::Downloading() { return textureCachings().size(); }

bool IGPResourceManager::IsAvailableCached(const IGPGameInfo& game, const std::string& type) {
  if (!IGP::IsPlainId(game.Id)) return false;
  const std::string entry = EntryOf(KeyOf(game, type));
  if (!platform::SaveStore::Exists(entry)) return false;
  const auto data = Read(entry);
  // An entry is good only strictly before its expiry time. One that is expired or cannot be read
  // is deleted, so this query can change the store.
  if (data && data->expiredTime > platform::Calendar::Now()) return true;
  platform::SaveStore::Delete(entry);
  return false;
}

platform::Task<IGPResourceManager::TexturePtr> IGPResourceManager::LoadTextureAsync(const IGPGameInfo& game,
                                                                                   const std::string& type) {
  // Comes before the key is built, because the key names the cache entry.
  if (!IGP::IsPlainId(game.Id)) return platform::Task<TexturePtr>::FromResult(nullptr);
  const std::string key = KeyOf(game, type);
  auto& cachings = textureCachings();
  // A request that joins a running download shares its outcome, null included, and does not look
  // at the cache.
  if (const auto it = cachings.find(key); it != cachings.end()) {
    platform::TaskCompletionSource<TexturePtr> waiter;
    it->second.push_back(waiter);
    return waiter.Task();
  }
  // Any type other than kImage takes the icon's address.
  return LoadTextureFromCached(key, type == kImage ? game.ImageUrl : game.IconUrl);
}

platform::Task<IGPResourceManager::TexturePtr> IGPResourceManager::LoadTextureFromCached(std::string key,
                                                                                        std::string address) {
  TexturePtr texture;
  // The expiry time is not tested on this path; IsAvailableCached is what removes expired entries.
  if (TryReadFromFile(key, texture)) co_return texture;
  if (!IGP::IsWebAddress(address)) co_return nullptr;
  // Creates the empty waiter list that marks the download as running. It has to be there before
  // the co_await, or a request arriving meanwhile would start a second download.
  textureCachings()[key];
  DownloadGuard guard{key, nullptr};
  guard.result = co_await Texture2DExt::CreateFromURL(address);
  // The result of saving is ignored: a picture that could not be cached is still delivered. The
  // waiters are answered after this, when the guard goes out of scope.
  if (guard.result) SaveToFile(key, *guard.result);
  co_return guard.result;
}

bool IGPResourceManager::SaveToFile(const std::string& key, const platform::Texture2D& texture) {
  const auto password = Password();
  if (!password) return false;
  TextureData data;
  data.base64 = platform::Base64::Encode(texture.GetRawTextureData());
  // The lifetime counts from the moment of saving, and reading an entry does not extend it.
  data.expiredTime = platform::Calendar::Now().AddDays(kExpiryDays);
  data.width = texture.width();
  data.height = texture.height();
  data.format = texture.format();
  return platform::SaveStore::SaveJson(EntryOf(key), ToJson(data), *password);
}

bool IGPResourceManager::TryReadFromFile(const std::string& key, TexturePtr& texture) {
  // The output stays null on every failing path and is set only once the texture is complete.
  // After a failure LoadTextureFromCached goes on to the download, which saves under the same
  // entry name.
  texture = nullptr;
  const std::string entry = EntryOf(key);
  if (!platform::SaveStore::Exists(entry)) return false;
  const auto data = Read(entry);
  if (!data) return false;
  const auto bytes = platform::Base64::Decode(data->base64);
  if (!bytes) {
    platform::Log::Error("IGP: the cached picture " + entry + " is damaged");
    return false;
  }
  auto made = platform::Texture2D::Create(data->width, data->height, data->format, false);
  // Stored size, format and bytes have to fit together; a texture that cannot be made or refuses
  // the bytes counts as not cached.
  if (!made || !made->LoadRawTextureData(*bytes)) return false;
  // Comes after the raw bytes are loaded, as it is what makes them take effect in the texture.
  made->Apply();
  texture = std::move(made);
  return true;
}

}  // namespace zelko
