/*
 * Gives access to the settings of the outside services, falling back to a default-built object
 * when the asset did not load.
 */
#include "core/config/ThirdPartyConfig.h"

#include "core/util/RecordJson.h"
#include "platform/Asset.h"
#include "platform/Log.h"

namespace zelko {
namespace {
const platform::AssetTypeRegistrar<ThirdPartyConfig> registrar("ThirdPartyConfig");
}  // namespace

ThirdPartyConfig* ThirdPartyConfig::Ins() {
  if (auto* loaded = SingletonScriptObject<ThirdPartyConfig>::Ins()) return loaded;
  platform::Log::Error(std::string(kAssetFile) + ": missing or unreadable; the outside services get empty settings");
  // Held by `instance`, so the returned pointer is not the caller's to delete.
  instance = std::make_shared<ThirdPartyConfig>();
  return instance.get();
}

void from_json(const nlohmann::json& json, ThirdPartyConfig& c) {
  (void)json_io::ReadLenient(json, c, json_io::ConfigFormat(), ThirdPartyConfig::kAssetFile);
}

}  // namespace zelko
