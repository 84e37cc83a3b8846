/*
 * Finds the steps of the online reward and the rewards inside them, either in the asset's own list
 * or in the entries of a layer. Both searches match the step first and the reward second. The
 * functions that return a layer give none while layerEnabled is off.
 */
#include "definitions/OnlineRewardAsset.h"

#include "core/util/RecordJson.h"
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

ZELKO_JSON_DEFINE(OnlineRewardDetail)

std::shared_ptr<OnlineRewardDetail> OnlineRewardAsset::Find(int32_t onlineRewardId) const {
  return data_detail::FirstById(onlineRewards, onlineRewardId);
}

std::shared_ptr<RewardDetail> OnlineRewardAsset::FindReward(int32_t onlineRewardId, int32_t rewardId) const {
  auto step = Find(onlineRewardId);
  return step ? FirstReward(step->rewards, rewardId) : nullptr;
}

std::shared_ptr<RewardDetail> OnlineRewardAsset::FindReward(const std::shared_ptr<LayerDetail>& layer,
                                                            int32_t onlineRewardId, int32_t rewardId) const {
  // The layer getters below can return null, so their result needs a check before it is passed
  // here.
  if (!layer) throw platform::NullReferenceException("Layer is null");
  // The first entry of the step ends the search: if two entries for step 3 hold rewards 1 and 2 in
  // turn, asking for reward 2 gives null.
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

ZELKO_JSON_DEFINE(OnlineRewardAsset)

}  // namespace zelko
