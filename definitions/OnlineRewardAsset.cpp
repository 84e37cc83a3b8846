#include "definitions/OnlineRewardAsset.h"

#include "definitions/DataJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "platform/Asset.h"
#include "platform/ui/FlowErrors.h"

namespace zelko {

namespace {

platform::AssetTypeRegistrar<OnlineRewardAsset> registrar("OnlineRewardAsset");

std::shared_ptr<RewardDetail> FirstReward(const std::vector<std::shared_ptr<RewardDetail>>& rewards, int32_t id) {
  return data_detail::FirstById(rewards, id);
}

}  // namespace

std::string OnlineRewardDetail::ToString() const { return std::to_string(minutes) + " minutes"; }

void to_json(nlohmann::json& j, const OnlineRewardDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["minutes"] = v.minutes;
  j["serverId"] = v.serverId;
  json_io::Put(j, "rewards", v.rewards);
}

void from_json(const nlohmann::json& j, OnlineRewardDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  json_io::Get(j, "minutes", v.minutes);
  json_io::Get(j, "serverId", v.serverId);
  json_io::Get(j, "rewards", v.rewards);
}

std::shared_ptr<OnlineRewardDetail> OnlineRewardAsset::Find(int32_t onlineRewardId) const {
  return data_detail::FirstById(onlineRewards, onlineRewardId);
}

std::shared_ptr<RewardDetail> OnlineRewardAsset::FindReward(int32_t onlineRewardId, int32_t rewardId) const {
  auto step = Find(onlineRewardId);
  return step ? FirstReward(step->rewards, rewardId) : nullptr;
}

std::shared_ptr<RewardDetail> OnlineRewardAsset::FindReward(const std::shared_ptr<LayerDetail>& layer,
                                                            int32_t onlineRewardId, int32_t rewardId) const {
  if (!layer) throw platform::NullReferenceException("Layer is null");
  for (const auto& entry : layer->onlineRewards)
    if (entry && entry->onlineRewardId == onlineRewardId) return FirstReward(entry->rewards, rewardId);
  return nullptr;
}

std::shared_ptr<LayerDetail> OnlineRewardAsset::GetActiveLayer() const {
  return layerEnabled ? LayerHelper::GetActiveLayer(layerGroupId) : nullptr;
}

std::shared_ptr<LayerDetail> OnlineRewardAsset::GetLayerById(int32_t layerId) const {
  return LayerHelper::LayerOf(layerEnabled, layerGroupId, layerId);
}

void to_json(nlohmann::json& j, const OnlineRewardAsset& v) {
  j = nlohmann::json::object();
  j["layerEnabled"] = v.layerEnabled;
  j["layerGroupId"] = v.layerGroupId;
  json_io::Put(j, "onlineRewards", v.onlineRewards);
}

void from_json(const nlohmann::json& j, OnlineRewardAsset& v) {
  bool layerEnabled = false;
  int32_t layerGroupId = -1;
  decltype(v.onlineRewards) onlineRewards;
  const bool ok = json_io::ReadAsset(j, "OnlineRewardAsset", [&] {
    json_io::Get(j, "layerEnabled", layerEnabled);
    json_io::Get(j, "layerGroupId", layerGroupId);
    json_io::Get(j, "onlineRewards", onlineRewards);
  });
  if (!ok) return;
  v.layerEnabled = layerEnabled;
  v.layerGroupId = layerGroupId;
  v.onlineRewards = std::move(onlineRewards);
}

}  // namespace zelko
