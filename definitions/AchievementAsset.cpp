#include "definitions/AchievementAsset.h"

#include "definitions/DataJson.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

namespace {
platform::AssetTypeRegistrar<AchievementAsset> registrar("AchievementAsset");
}  // namespace

void to_json(nlohmann::json& j, const AchievementDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["groupId"] = v.groupId;
  j["priority"] = v.priority;
  j["description"] = v.description;
  Put(j, "icon", v.icon);
  j["removeOnClaimed"] = v.removeOnClaimed;
  reward_json::Put(j, "reward", v.reward);
  Put(j, "require", v.require);
}

void from_json(const nlohmann::json& j, AchievementDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "groupId", v.groupId);
  Get(j, "priority", v.priority);
  Get(j, "description", v.description);
  Get(j, "icon", v.icon);
  Get(j, "removeOnClaimed", v.removeOnClaimed);
  reward_json::Get(j, "reward", v.reward);
  Get(j, "require", v.require);
}

void to_json(nlohmann::json& j, const AchievementGroupDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["priority"] = v.priority;
  j["description"] = v.description;
  Put(j, "icon", v.icon);
  j["removeOnClaimed"] = v.removeOnClaimed;
  reward_json::Put(j, "reward", v.reward);
}

void from_json(const nlohmann::json& j, AchievementGroupDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "priority", v.priority);
  Get(j, "description", v.description);
  Get(j, "icon", v.icon);
  Get(j, "removeOnClaimed", v.removeOnClaimed);
  reward_json::Get(j, "reward", v.reward);
}

void to_json(nlohmann::json& j, const AchievementAsset& v) {
  j = nlohmann::json::object();
  v.WriteGroups(j);
}

void from_json(const nlohmann::json& j, AchievementAsset& v) { v.ReadGroups(j); }

}  // namespace zelko
