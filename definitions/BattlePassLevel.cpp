/*
 * Copies battle pass levels and looks them up by number; the season's methods pass their data on
 * to free functions that need no season object.
 */
#include "definitions/BattlePassLevel.h"

#include "core/util/RecordJson.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Log.h"

namespace zelko {

BattlePassLevel::BattlePassLevel(int32_t level_)
    : level(level_),
      reward(std::make_shared<RewardDetail>("Reward")),
      premiumReward(std::make_shared<RewardDetail>("Premium Reward")) {}

// Fields are copied one by one, so a new field has to be added here too or the copy keeps its
// default.
std::shared_ptr<BattlePassLevel> BattlePassLevel::Clone() const {
  auto copy = std::make_shared<BattlePassLevel>();
  copy->level = level;
  copy->requireValue = requireValue;
  copy->reward = reward_json::CloneReward(reward);
  copy->premiumReward = reward_json::CloneReward(premiumReward);
  return copy;
}

ZELKO_JSON_DEFINE(BattlePassLevel)

namespace battle_pass_detail {

// The 0 stands for a null final level only; a season left at its defaults has a final level
// numbered -1 and returns -1.
int32_t MaxLevelOf(const std::shared_ptr<BattlePassLevel>& finalLevel, const char* owner) {
  if (finalLevel) return finalLevel->level;
  platform::Log::Error(std::string(owner) + ": finalLevel is not set; the max level is 0");
  return 0;
}

// Null entries are skipped, the first match wins, and a season's finalLevel is not searched.
std::shared_ptr<BattlePassLevel> FindLevelIn(const std::vector<std::shared_ptr<BattlePassLevel>>& levels,
                                             int32_t level) {
  for (const auto& entry : levels)
    if (entry && entry->level == level) return entry;
  return nullptr;
}

}  // namespace battle_pass_detail

int32_t BattlePassSeason::MaxLevel() const { return battle_pass_detail::MaxLevelOf(finalLevel, "BattlePassSeason"); }

std::shared_ptr<BattlePassLevel> BattlePassSeason::FindLevel(int32_t level) const {
  return battle_pass_detail::FindLevelIn(levels, level);
}

ZELKO_JSON_DEFINE(BattlePassSeason)

}  // namespace zelko
