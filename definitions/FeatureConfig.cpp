#include "definitions/FeatureConfig.h"

#include "definitions/DataJson.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

namespace {

struct BuiltInFeatures {
  std::shared_ptr<FeatureConfig> onlineReward = Make("OnlineReward");
  std::shared_ptr<FeatureConfig> achievement = Make("Achievement");
  std::shared_ptr<FeatureConfig> arena = Make("Arena");
  std::shared_ptr<FeatureConfig> gatcha = Make("Gatcha");

  static std::shared_ptr<FeatureConfig> Make(const char* name) {
    auto feature = std::make_shared<FeatureConfig>(name);
    feature->canEditName = false;
    return feature;
  }
};

const BuiltInFeatures& BuiltIns() {
  static const BuiltInFeatures features;
  return features;
}

}  // namespace

const std::shared_ptr<FeatureConfig>& FeatureConfig::OnlineReward() { return BuiltIns().onlineReward; }
const std::shared_ptr<FeatureConfig>& FeatureConfig::Achievement() { return BuiltIns().achievement; }
const std::shared_ptr<FeatureConfig>& FeatureConfig::Arena() { return BuiltIns().arena; }
const std::shared_ptr<FeatureConfig>& FeatureConfig::Gatcha() { return BuiltIns().gatcha; }

void to_json(nlohmann::json& j, const FeatureConfig& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["displayName"] = v.displayName;
  Put(j, "icon", v.icon);
  Put(j, "uiPrefab", v.uiPrefab);
  j["locked"] = v.locked;
  j["unlockConditionId"] = v.unlockConditionId;
  j["description"] = v.description;
  j["canEditName"] = v.canEditName;
}

void from_json(const nlohmann::json& j, FeatureConfig& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "displayName", v.displayName);
  Get(j, "icon", v.icon);
  Get(j, "uiPrefab", v.uiPrefab);
  Get(j, "locked", v.locked);
  Get(j, "unlockConditionId", v.unlockConditionId);
  Get(j, "description", v.description);
  Get(j, "canEditName", v.canEditName);
}

void to_json(nlohmann::json& j, const GameEvent& v) { to_json(j, static_cast<const BaseData&>(v)); }
void from_json(const nlohmann::json& j, GameEvent& v) { from_json(j, static_cast<BaseData&>(v)); }
void to_json(nlohmann::json& j, const LocationDefinition& v) { to_json(j, static_cast<const BaseDefinition&>(v)); }
void from_json(const nlohmann::json& j, LocationDefinition& v) { from_json(j, static_cast<BaseDefinition&>(v)); }

}  // namespace zelko
