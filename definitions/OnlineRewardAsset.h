#pragma once
// The steps of the online-time reward: a reward after so many minutes of play, with overrides from
// the content layer of `layerGroupId` when `layerEnabled`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/DesignAsset.h"
#include "definitions/Reward.h"

namespace zelko {

class LayerDetail;

class OnlineRewardDetail : public BaseData {
 public:
  // Play time of the step.
  int32_t minutes = 0;
  // The step's id on the server side.
  int32_t serverId = 0;
  std::vector<std::shared_ptr<RewardDetail>> rewards;

  OnlineRewardDetail() = default;
  explicit OnlineRewardDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(OnlineRewardDetail)

  int32_t Seconds() const { return minutes * 60; }
  // "5 minutes"
  std::string ToString() const override;

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("minutes", minutes);
    v("serverId", serverId);
    v("rewards", rewards);
  }
};

ZELKO_JSON(OnlineRewardDetail)

class OnlineRewardAsset : public DesignAsset<OnlineRewardAsset> {
 public:
  bool layerEnabled = false;
  int32_t layerGroupId = -1;
  std::vector<std::shared_ptr<OnlineRewardDetail>> onlineRewards;

  std::shared_ptr<OnlineRewardDetail> Find(int32_t onlineRewardId) const;
  // The reward `rewardId` of step `onlineRewardId`; none when either is missing.
  std::shared_ptr<RewardDetail> FindReward(int32_t onlineRewardId, int32_t rewardId) const;
  // The same inside the layer's online-reward entries. A null layer throws
  // platform::NullReferenceException "Layer is null".
  std::shared_ptr<RewardDetail> FindReward(const std::shared_ptr<LayerDetail>& layer, int32_t onlineRewardId,
                                           int32_t rewardId) const;

  // With layerEnabled: the active layer of the layer group; else none.
  std::shared_ptr<LayerDetail> GetActiveLayer() const;
  // With layerEnabled and a layer group: that group's layer `layerId`; else none.
  std::shared_ptr<LayerDetail> GetLayerById(int32_t layerId) const;

  template <class V>
  void Fields(V& v) {
    v("layerEnabled", layerEnabled);
    v("layerGroupId", layerGroupId);
    v("onlineRewards", onlineRewards);
  }
};

ZELKO_JSON(OnlineRewardAsset)

}  // namespace zelko
