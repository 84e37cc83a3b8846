#pragma once
// Rewards tagged with the layer they were made for. Every reward bundle of design data is kept with
// its kind (see Reward.h), so a list that mixes plain and layer bundles reads back as it was.
#include <cstdint>
#include <memory>
#include <vector>

#include "definitions/Reward.h"

namespace zelko {

class LayerRewardDetail : public RewardDetail {
 public:
  int32_t layerId = 0;

  LayerRewardDetail() = default;
  explicit LayerRewardDetail(std::string name) : RewardDetail(std::move(name)) {}
  ZELKO_CLONE_DATA(LayerRewardDetail)

  template <class V>
  void Fields(V& v) {
    RewardDetail::Fields(v);
    v("layerId", layerId);
  }
};

ZELKO_JSON(LayerRewardDetail)

// Reward bundles of one layer.
class LayerRewardList {
 public:
  int32_t layerId = 0;
  std::vector<std::shared_ptr<RewardDetail>> rewards;

  template <class V>
  void Fields(V& v) {
    v("layerId", layerId);
    v("rewards", rewards);
  }
};

ZELKO_JSON(LayerRewardList)

namespace reward_json {

using RewardPtr = std::shared_ptr<RewardDetail>;
using RewardList = std::vector<RewardPtr>;

// A copy of each bundle with a fresh id and its own kind, in order.
RewardList CloneAll(const RewardList& rewards);
// A copy with a fresh id and its own kind; none for none.
RewardPtr CloneReward(const RewardPtr& reward);

}  // namespace reward_json

}  // namespace zelko
