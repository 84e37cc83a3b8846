#pragma once
// The list of build profiles, "GameAssets/Profiles". GlobalConfig names the one a build runs with.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/config/ProfileConfig.h"
#include "core/util/Record.h"
#include "core/util/Singleton.h"

namespace zelko {

class Profiles : public SingletonScriptObject<Profiles> {
 public:
  static constexpr const char* kAssetFile = "GameAssets/Profiles.json";

  std::vector<std::shared_ptr<ProfileConfig>> profiles;

  // Never none: a missing or unreadable asset is logged and stands as an empty list.
  static Profiles* Ins();

  // The first profile with this id, or none.
  std::shared_ptr<ProfileConfig> Find(int32_t profileId) const;

  // A profile is found by its id: one whose id does not read is left out (logged), rather than run as
  // the profile of id 0. Any other damaged field keeps its default, off for every switch.
  struct ProfileList {
    bool Read(const nlohmann::json& j, std::vector<std::shared_ptr<ProfileConfig>>& out,
              const json_io::Reader& at) const;
  };
  template <class V>
  void Fields(V& v) {
    v("profiles", profiles, ProfileList{});
  }
};

// Never throws: every problem is logged with the file and the field.
void from_json(const nlohmann::json& json, Profiles& asset);

}  // namespace zelko
