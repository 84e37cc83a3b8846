#include "core/config/Profiles.h"

#include "core/config/ConfigReader.h"
#include "platform/Asset.h"
#include "platform/Log.h"

namespace zelko {
namespace {
const platform::AssetTypeRegistrar<Profiles> registrar("Profiles");
}  // namespace

Profiles* Profiles::Ins() {
  if (auto* loaded = SingletonScriptObject<Profiles>::Ins()) return loaded;
  platform::Log::Error(std::string(kAssetFile) + ": missing or unreadable; there are no profiles");
  instance = std::make_shared<Profiles>();
  return instance.get();
}

std::shared_ptr<ProfileConfig> Profiles::Find(int32_t profileId) const {
  for (const auto& p : profiles)
    if (p && p->id == profileId) return p;
  return nullptr;
}

void from_json(const nlohmann::json& json, Profiles& asset) {
  ConfigReader reader(json, Profiles::kAssetFile);
  asset.profiles.clear();
  if (!reader.Has("profiles")) return;
  const auto& list = reader.Raw("profiles");
  if (!list.is_array()) {
    reader.Fail("profiles", "must be a list of profiles");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    ConfigReader entry(list[i], Profiles::kAssetFile, "profiles[" + std::to_string(i) + "]");
    auto profile = std::make_shared<ProfileConfig>();
    if (ProfileConfig::Read(entry, *profile)) {
      asset.profiles.push_back(std::move(profile));
    } else {
      platform::Log::Error(std::string(Profiles::kAssetFile) + ": profiles[" + std::to_string(i) +
                           "] is left out because it could not be read");
    }
  }
}

}  // namespace zelko
