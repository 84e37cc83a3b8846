/*
 * Reads the build profiles from their JSON asset and finds one by id. from_json fills the list
 * entry by entry through ProfileList::Read, Ins hands out the loaded asset or an empty one, and
 * Find searches what was kept.
 */
#include "core/config/Profiles.h"

#include "core/util/RecordJson.h"
#include "platform/Asset.h"
#include "platform/Log.h"

namespace zelko {
namespace {
const platform::AssetTypeRegistrar<Profiles> registrar("Profiles");
}  // namespace

Profiles* Profiles::Ins() {
  if (auto* loaded = SingletonScriptObject<Profiles>::Ins()) return loaded;
  platform::Log::Error(std::string(kAssetFile) + ": missing or unreadable; there are no profiles");
  // `instance` owns the empty list; the caller gets a plain pointer to it.
  instance = std::make_shared<Profiles>();
  return instance.get();
}

std::shared_ptr<ProfileConfig> Profiles::Find(int32_t profileId) const {
  for (const auto& p : profiles)
    if (p && p->id == profileId) return p;
  return nullptr;
}

bool Profiles::ProfileList::Read(const nlohmann::json& j, std::vector<std::shared_ptr<ProfileConfig>>& out,
                                 const json_io::Reader& at) const {
  if (!j.is_array()) return at.Bad(json_io::Mismatch{json_io::Expected::List, j});
  std::vector<std::shared_ptr<ProfileConfig>> list;
  for (size_t i = 0; i < j.size(); ++i) {
    const json_io::Reader here = at.At(i);
    auto profile = std::make_shared<ProfileConfig>();
    if (!json_io::Read(j[i], *profile, here)) continue;
    // Only an id that is present is tested: 3000000000 exceeds INT32_MAX and drops the entry,
    // while an entry without the key stays in the list.
    if (const auto id = j[i].find("id"); id != j[i].end() && !json_io::Integral(*id, INT32_MIN, INT32_MAX)) {
      here.Bad("is left out because its id can not be read");
      continue;
    }
    list.push_back(std::move(profile));
  }
  out = std::move(list);
  return true;
}

void from_json(const nlohmann::json& json, Profiles& asset) {
  // Emptied first, because ProfileList::Read leaves its target untouched when the value is not a
  // list.
  asset.profiles.clear();
  (void)json_io::ReadLenient(json, asset, json_io::ConfigFormat(), Profiles::kAssetFile);
}

}  // namespace zelko
