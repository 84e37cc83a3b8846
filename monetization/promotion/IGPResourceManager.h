#pragma once
// The cache of the promoted games' pictures: each texture is kept as an entry of the save-file store
// ("igp_" + key) for 7 days, and one download serves every request for a key made while it runs.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monetization/promotion/IGP.h"
#include "platform/DateTime.h"
#include "platform/Task.h"
#include "platform/Texture.h"

namespace zelko {

struct TextureData {
  std::string base64;
  platform::DateTime expiredTime;
  int32_t width = 0;
  int32_t height = 0;
  platform::TextureFormat format = platform::TextureFormat::RGBA32;
};

class IGPResourceManager {
 public:
  using TexturePtr = std::shared_ptr<platform::Texture2D>;
  static constexpr const char* kImage = "img";
  static constexpr const char* kIcon = "ic";
  static constexpr double kExpiryDays = 7;

  // The entry of the game's texture of that type exists and has not expired; an expired one is deleted.
  static bool IsAvailableCached(const IGPGameInfo& game, const std::string& type);
  static platform::Task<TexturePtr> LoadTextureAsync(const IGPGameInfo& game, const std::string& type);
  static platform::Task<TexturePtr> LoadTextureFromCached(std::string key, std::string address);
  static bool SaveToFile(const std::string& key, const platform::Texture2D& texture);
  static bool TryReadFromFile(const std::string& key, TexturePtr& texture);

  // Keys with a download running.
  static size_t Downloading();
  static std::string EntryOf(const std::string& key) { return "igp_" + key; }
};

}  // namespace zelko
