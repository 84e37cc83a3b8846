#pragma once
// The invite rewards: what the player is given as invited friends join.
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/BaseData.h"
#include "definitions/DesignAsset.h"
#include "definitions/Reward.h"

namespace zelko {

class InviteReward : public Cloneable {
 public:
  // The number of invited friends at which it is given.
  int32_t require = 0;
  std::shared_ptr<RewardDetail> rewardDetail = std::make_shared<RewardDetail>();

  ZELKO_CLONE_VALUE(InviteReward)
};

void to_json(nlohmann::json& j, const InviteReward& v);
void from_json(const nlohmann::json& j, InviteReward& v);

class RewardAsset : public DesignAsset<RewardAsset> {
 public:
  // Nothing reads it.
  bool testInviteReward = false;
  std::vector<std::shared_ptr<InviteReward>> inviteRewards;
};

void to_json(nlohmann::json& j, const RewardAsset& v);
// Never throws: a bad field is logged and leaves the asset empty.
void from_json(const nlohmann::json& j, RewardAsset& v);

}  // namespace zelko
