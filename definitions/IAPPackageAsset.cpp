#include "definitions/IAPPackageAsset.h"

#include "definitions/DataJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

namespace {

platform::AssetTypeRegistrar<IAPPackageAsset> registrar("IAPPackageAsset");

std::shared_ptr<IAPPackageGroupLayer> GroupEntry(const LayerDetail& layer, int32_t groupId) {
  for (const auto& entry : layer.iapPackageGroups)
    if (entry && entry->groupId == groupId) return entry;
  return nullptr;
}

}  // namespace

void to_json(nlohmann::json& j, const IAPPackage& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["groupId"] = v.groupId;
  j["productId"] = v.productId;
  j["effectiveValue"] = v.effectiveValue;
  Put(j, "icon", v.icon);
  j["displayName"] = v.displayName;
  j["description"] = v.description;
  Put(j, "customPrefab", v.customPrefab);
  Put(j, "type", v.type);
  j["quantity"] = v.quantity;
  j["activeOnLoad"] = v.activeOnLoad;
  j["free"] = v.free;
  j["promotedOnActive"] = v.promotedOnActive;
  j["randomOnActive"] = v.randomOnActive;
  j["showAlways"] = v.showAlways;
  j["promotionProductId"] = v.promotionProductId;
  j["promotionTitle"] = v.promotionTitle;
  j["promotionDescription"] = v.promotionDescription;
  Put(j, "promotionIcon", v.promotionIcon);
  j["promotionDuration"] = v.promotionDuration;
  Put(j, "decorBackground", v.decorBackground);
  j["decorContent"] = v.decorContent;
  j["saleOff"] = v.saleOff;
  j["useMultiRewards"] = v.useMultiRewards;
  reward_json::Put(j, "rewards", v.rewards);
  j["trackingId"] = v.trackingId;
}

void from_json(const nlohmann::json& j, IAPPackage& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "groupId", v.groupId);
  Get(j, "productId", v.productId);
  Get(j, "effectiveValue", v.effectiveValue);
  Get(j, "icon", v.icon);
  Get(j, "displayName", v.displayName);
  Get(j, "description", v.description);
  Get(j, "customPrefab", v.customPrefab);
  Get(j, "type", v.type);
  Get(j, "quantity", v.quantity);
  Get(j, "activeOnLoad", v.activeOnLoad);
  Get(j, "free", v.free);
  Get(j, "promotedOnActive", v.promotedOnActive);
  Get(j, "randomOnActive", v.randomOnActive);
  Get(j, "showAlways", v.showAlways);
  Get(j, "promotionProductId", v.promotionProductId);
  Get(j, "promotionTitle", v.promotionTitle);
  Get(j, "promotionDescription", v.promotionDescription);
  Get(j, "promotionIcon", v.promotionIcon);
  Get(j, "promotionDuration", v.promotionDuration);
  Get(j, "decorBackground", v.decorBackground);
  Get(j, "decorContent", v.decorContent);
  Get(j, "saleOff", v.saleOff);
  Get(j, "useMultiRewards", v.useMultiRewards);
  reward_json::Get(j, "rewards", v.rewards);
  Get(j, "trackingId", v.trackingId);
}

void to_json(nlohmann::json& j, const RefreshConfig& v) {
  j = nlohmann::json::object();
  j["enabled"] = v.enabled;
  Put(j, "limit", v.limit);
  Put(j, "period", v.period);
}

void from_json(const nlohmann::json& j, RefreshConfig& v) {
  json_io::RequireObject(j);
  Get(j, "enabled", v.enabled);
  Get(j, "limit", v.limit);
  Get(j, "period", v.period);
}

void to_json(nlohmann::json& j, const IAPPackageGroup& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["x2FirstBuy"] = v.x2FirstBuy;
  Put(j, "refreshConfig", v.refreshConfig);
  j["layerEnabled"] = v.layerEnabled;
  j["sync"] = v.sync;
}

void from_json(const nlohmann::json& j, IAPPackageGroup& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "x2FirstBuy", v.x2FirstBuy);
  Get(j, "refreshConfig", v.refreshConfig);
  Get(j, "layerEnabled", v.layerEnabled);
  Get(j, "sync", v.sync);
}

bool ComparableValueInt::Compare(int32_t statvalue) const {
  switch (compareType) {
    case CompareFunc::LessThan:
      return statvalue < value;
    case CompareFunc::LessOrEqual:
      return statvalue <= value;
    case CompareFunc::Equal:
      return statvalue == value;
    case CompareFunc::GreaterOrEqual:
      return statvalue >= value;
    case CompareFunc::Greater:
      return statvalue > value;
    case CompareFunc::NotEqual:
      return statvalue != value;
    default:
      return true;
  }
}

void to_json(nlohmann::json& j, const ComparableValueInt& v) {
  j = nlohmann::json::object();
  j["contentId"] = v.contentId;
  Put(j, "compareType", v.compareType);
  j["value"] = v.value;
}

void from_json(const nlohmann::json& j, ComparableValueInt& v) {
  json_io::RequireObject(j);
  Get(j, "contentId", v.contentId);
  Get(j, "compareType", v.compareType);
  Get(j, "value", v.value);
}

void to_json(nlohmann::json& j, const IAPTriggerCondition& v) {
  to_json(j, static_cast<const ComparableValueInt&>(v));
  Put(j, "scope", v.scope);
}

void from_json(const nlohmann::json& j, IAPTriggerCondition& v) {
  from_json(j, static_cast<ComparableValueInt&>(v));
  Get(j, "scope", v.scope);
}

void to_json(nlohmann::json& j, const IAPTriggerTargetedContent& v) {
  j = nlohmann::json::object();
  j["name"] = v.name;
  Put(j, "userStats", v.userStats);
  Put(j, "contents", v.contents);
}

void from_json(const nlohmann::json& j, IAPTriggerTargetedContent& v) {
  json_io::RequireObject(j);
  Get(j, "name", v.name);
  Get(j, "userStats", v.userStats);
  Get(j, "contents", v.contents);
}

void to_json(nlohmann::json& j, const IAPTrigger& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["locationId"] = v.locationId;
  j["frequences"] = v.frequences;
  j["sessionEvent"] = v.sessionEvent;
  Put(j, "triggerType", v.triggerType);
  j["userTargeted"] = v.userTargeted;
  Put(j, "nonTargetedPackageIds", v.nonTargetedPackageIds);
  Put(j, "targetedContents", v.targetedContents);
  Put(j, "conditions", v.conditions);
  Put(j, "actions", v.actions);
}

void from_json(const nlohmann::json& j, IAPTrigger& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "locationId", v.locationId);
  Get(j, "frequences", v.frequences);
  Get(j, "sessionEvent", v.sessionEvent);
  Get(j, "triggerType", v.triggerType);
  Get(j, "userTargeted", v.userTargeted);
  Get(j, "nonTargetedPackageIds", v.nonTargetedPackageIds);
  Get(j, "targetedContents", v.targetedContents);
  Get(j, "conditions", v.conditions);
  Get(j, "actions", v.actions);
}

IAPPackageAsset::DataPtr IAPPackageAsset::Find(const std::string& productId) const {
  for (const auto& package : datas)
    if (package->productId == productId || package->promotionProductId == productId) return package;
  return nullptr;
}

std::shared_ptr<LayerDetail> IAPPackageAsset::GetLayerById(int32_t layerId) const {
  return LayerHelper::LayerOf(layerEnabled, layerGroupId, layerId);
}

std::shared_ptr<LayerDetail> IAPPackageAsset::GetActiveLayer() const {
  return layerEnabled ? LayerHelper::GetActiveLayer(layerGroupId) : nullptr;
}

std::shared_ptr<IAPPackageGroupLayer> IAPPackageAsset::GetIAPGroupLayer(int32_t layerId, int32_t groupId) const {
  auto layer = GetLayerById(layerId);
  if (!layer) return nullptr;
  auto entry = GroupEntry(*layer, groupId);
  if (!entry || entry->iapLinkedLayer == -1) return entry;
  auto linked = GetLayerById(entry->iapLinkedLayer);
  return linked ? GroupEntry(*linked, groupId) : nullptr;
}

void to_json(nlohmann::json& j, const IAPPackageAsset& v) {
  j = nlohmann::json::object();
  v.WriteGroups(j);
  j["layerEnabled"] = v.layerEnabled;
  j["layerGroupId"] = v.layerGroupId;
  Put(j, "triggers", v.triggers);
}

void from_json(const nlohmann::json& j, IAPPackageAsset& v) {
  decltype(v.datas) datas;
  decltype(v.groups) groups;
  bool layerEnabled = false;
  int32_t layerGroupId = -1;
  decltype(v.triggers) triggers;
  const bool ok = json_io::ReadAsset(j, "IAPPackageAsset", [&] {
    Get(j, "datas", datas);
    Get(j, "groups", groups);
    Get(j, "layerEnabled", layerEnabled);
    Get(j, "layerGroupId", layerGroupId);
    Get(j, "triggers", triggers);
  });
  if (ok) {
    v.datas = std::move(datas);
    v.groups = std::move(groups);
    v.layerEnabled = layerEnabled;
    v.layerGroupId = layerGroupId;
    v.triggers = std::move(triggers);
  }
  v.OnAfterDeserialize();
}

}  // namespace zelko
