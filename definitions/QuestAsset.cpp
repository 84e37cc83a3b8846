#include "definitions/QuestAsset.h"

#include "definitions/DataJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

namespace {
platform::AssetTypeRegistrar<QuestAsset> registrar("QuestAsset");
}  // namespace

void to_json(nlohmann::json& j, const StatRequireDetail& v) {
  j = nlohmann::json::object();
  j["statId"] = v.statId;
  j["value"] = v.value;
}

void from_json(const nlohmann::json& j, StatRequireDetail& v) {
  json_io::RequireObject(j);
  Get(j, "statId", v.statId);
  Get(j, "value", v.value);
}

void to_json(nlohmann::json& j, const QuestRefreshConfig& v) {
  j = nlohmann::json::object();
  Put(j, "type", v.type);
  Put(j, "period", v.period);
  j["maxQuest"] = v.maxQuest;
}

void from_json(const nlohmann::json& j, QuestRefreshConfig& v) {
  json_io::RequireObject(j);
  Get(j, "type", v.type);
  Get(j, "period", v.period);
  Get(j, "maxQuest", v.maxQuest);
}

void to_json(nlohmann::json& j, const QuestDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["groupId"] = v.groupId;
  j["displayName"] = v.displayName;
  j["description"] = v.description;
  Put(j, "icon", v.icon);
  j["activeOnLoad"] = v.activeOnLoad;
  j["removeOnClaimed"] = v.removeOnClaimed;
  j["showAlways"] = v.showAlways;
  j["serverId"] = v.serverId;
  Put(j, "require", v.require);
  Put(j, "requires", v.requires_);
  j["useMultiActions"] = v.useMultiActions;
  Put(j, "statRequire", v.statRequire);
  reward_json::Put(j, "reward", v.reward);
  Put(j, "activeOnCompleteds", v.activeOnCompleteds);
  j["slot"] = v.slot;
  j["point"] = v.point;
  j["pointEnabled"] = v.pointEnabled;
  j["silent"] = v.silent;
  j["isNavigation"] = v.isNavigation;
  j["navigationId"] = v.navigationId;
}

void from_json(const nlohmann::json& j, QuestDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "groupId", v.groupId);
  Get(j, "displayName", v.displayName);
  Get(j, "description", v.description);
  Get(j, "icon", v.icon);
  Get(j, "activeOnLoad", v.activeOnLoad);
  Get(j, "removeOnClaimed", v.removeOnClaimed);
  Get(j, "showAlways", v.showAlways);
  Get(j, "serverId", v.serverId);
  Get(j, "require", v.require);
  Get(j, "requires", v.requires_);
  Get(j, "useMultiActions", v.useMultiActions);
  Get(j, "statRequire", v.statRequire);
  reward_json::Get(j, "reward", v.reward);
  Get(j, "activeOnCompleteds", v.activeOnCompleteds);
  Get(j, "slot", v.slot);
  Get(j, "point", v.point);
  Get(j, "pointEnabled", v.pointEnabled);
  Get(j, "silent", v.silent);
  Get(j, "isNavigation", v.isNavigation);
  Get(j, "navigationId", v.navigationId);
}

void to_json(nlohmann::json& j, const QuestGroupDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  Put(j, "refreshConfig", v.refreshConfig);
  j["activeOnLoad"] = v.activeOnLoad;
  j["removeOnCompleted"] = v.removeOnCompleted;
  j["layerEnabled"] = v.layerEnabled;
  j["serverId"] = v.serverId;
  Put(j, "type", v.type);
  Put(j, "pointIcon", v.pointIcon);
  j["pointEnabled"] = v.pointEnabled;
  j["pointRewardOnly"] = v.pointRewardOnly;
  j["pointAutoClaimed"] = v.pointAutoClaimed;
  Put(j, "pointRewards", v.pointRewards);
  Put(j, "activeOnCompleteds", v.activeOnCompleteds);
  Put(j, "drawMethod", v.drawMethod);
  j["silent"] = v.silent;
}

void from_json(const nlohmann::json& j, QuestGroupDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "refreshConfig", v.refreshConfig);
  Get(j, "activeOnLoad", v.activeOnLoad);
  Get(j, "removeOnCompleted", v.removeOnCompleted);
  Get(j, "layerEnabled", v.layerEnabled);
  Get(j, "serverId", v.serverId);
  Get(j, "type", v.type);
  Get(j, "pointIcon", v.pointIcon);
  Get(j, "pointEnabled", v.pointEnabled);
  Get(j, "pointRewardOnly", v.pointRewardOnly);
  Get(j, "pointAutoClaimed", v.pointAutoClaimed);
  Get(j, "pointRewards", v.pointRewards);
  Get(j, "activeOnCompleteds", v.activeOnCompleteds);
  Get(j, "drawMethod", v.drawMethod);
  Get(j, "silent", v.silent);
}

void to_json(nlohmann::json& j, const QuestGroupDefinition& v) {
  to_json(j, static_cast<const BaseDefinition&>(v));
  j["period"] = v.period;
}

void from_json(const nlohmann::json& j, QuestGroupDefinition& v) {
  from_json(j, static_cast<BaseDefinition&>(v));
  Get(j, "period", v.period);
}

std::shared_ptr<LayerDetail> QuestAsset::GetLayerById(int32_t layerId) const {
  return LayerHelper::LayerOf(layerEnabled, layerGroupId, layerId);
}

std::shared_ptr<LayerDetail> QuestAsset::GetActiveLayer() const {
  return layerEnabled ? LayerHelper::GetActiveLayer(layerGroupId) : nullptr;
}

std::shared_ptr<QuestGroupLayer> QuestAsset::GetQuestGroupLayer(int32_t layerId, int32_t groupId) const {
  auto layer = GetLayerById(layerId);
  if (!layer) return nullptr;
  for (const auto& entry : layer->questGroups)
    if (entry && entry->groupId == groupId) return entry;
  return nullptr;
}

void to_json(nlohmann::json& j, const QuestAsset& v) {
  j = nlohmann::json::object();
  v.WriteGroups(j);
  j["layerGroupId"] = v.layerGroupId;
  j["layerEnabled"] = v.layerEnabled;
}

void from_json(const nlohmann::json& j, QuestAsset& v) {
  decltype(v.datas) datas;
  decltype(v.groups) groups;
  int32_t layerGroupId = -1;
  bool layerEnabled = false;
  const bool ok = json_io::ReadAsset(j, "QuestAsset", [&] {
    Get(j, "datas", datas);
    Get(j, "groups", groups);
    Get(j, "layerGroupId", layerGroupId);
    Get(j, "layerEnabled", layerEnabled);
  });
  if (ok) {
    v.datas = std::move(datas);
    v.groups = std::move(groups);
    v.layerGroupId = layerGroupId;
    v.layerEnabled = layerEnabled;
  }
  v.OnAfterDeserialize();
}

}  // namespace zelko
