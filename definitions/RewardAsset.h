#pragma once
// The invite rewards: what the player is given as invited friends join.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/DesignAsset.h"
#include "definitions/Reward.h"

namespace zelko {

class InviteReward : public Cloneable {
 public:
  // The number of invited friends at which it is given.
  int32_t require = 0;
  std::shared_ptr<RewardDetail> rewardDetail = std::make_shared<RewardDetail>();

  ZELKO_CLONE_VALUE(InviteReward)

  template <class V>
  void Fields(V& v) {
    v("require", require);
    v("rewardDetail", rewardDetail);
  }
};

ZELKO_JSON(InviteReward)

class RewardAsset : public DesignAsset<RewardAsset> {
 public:
  // Nothing reads it.
  bool testInviteReward = false;
  std::vector<std::shared_ptr<InviteReward>> inviteRewards;

  template <class V>
  void Fields(V& v) {
    v("testInviteReward", testInviteReward);
    v("inviteRewards", inviteRewards);
  }
};

ZELKO_JSON(RewardAsset)

}  // namespace zelko
