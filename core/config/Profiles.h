#pragma once
// The list of build profiles, "GameAssets/Profiles". GlobalConfig names the one a build runs with.
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/config/ProfileConfig.h"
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
};

// A profile with a field of the wrong kind is left out (logged), so a damaged profile is never run
// half-read; selecting it then finds no profile.
void from_json(const nlohmann::json& json, Profiles& asset);

}  // namespace zelko
