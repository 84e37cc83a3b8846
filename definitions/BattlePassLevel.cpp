#include "definitions/BattlePassLevel.h"

#include "definitions/DataJson.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Log.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

BattlePassLevel::BattlePassLevel(int32_t level_)
    : level(level_),
      reward(std::make_shared<RewardDetail>("Reward")),
      premiumReward(std::make_shared<RewardDetail>("Premium Reward")) {}

std::shared_ptr<BattlePassLevel> BattlePassLevel::Clone() const {
  auto copy = std::make_shared<BattlePassLevel>();
  copy->level = level;
  copy->requireValue = requireValue;
  copy->reward = reward_json::CloneReward(reward);
  copy->premiumReward = reward_json::CloneReward(premiumReward);
  return copy;
}

void to_json(nlohmann::json& j, const BattlePassLevel& v) {
  j = nlohmann::json::object();
  j["level"] = v.level;
  j["requireValue"] = v.requireValue;
  reward_json::Put(j, "reward", v.reward);
  reward_json::Put(j, "premiumReward", v.premiumReward);
}

void from_json(const nlohmann::json& j, BattlePassLevel& v) {
  json_io::RequireObject(j);
  Get(j, "level", v.level);
  Get(j, "requireValue", v.requireValue);
  reward_json::Get(j, "reward", v.reward);
  reward_json::Get(j, "premiumReward", v.premiumReward);
}

namespace battle_pass_detail {

int32_t MaxLevelOf(const std::shared_ptr<BattlePassLevel>& finalLevel, const char* owner) {
  if (finalLevel) return finalLevel->level;
  platform::Log::Error(std::string(owner) + ": finalLevel is not set; the max level is 0");
  return 0;
}

std::shared_ptr<BattlePassLevel> FindLevelIn(const std::vector<std::shared_ptr<BattlePassLevel>>& levels,
                                             int32_t level) {
  for (const auto& entry : levels)
    if (entry && entry->level == level) return entry;
  return nullptr;
}

void ReadFinalLevel(const nlohmann::json& j, std::shared_ptr<BattlePassLevel>& out) {
  auto it = j.find("finalLevel");
  if (it == j.end()) return;
  if (it->is_null()) {
    out = nullptr;
    return;
  }
  Get(j, "finalLevel", out);
}

}  // namespace battle_pass_detail

int32_t BattlePassSeason::MaxLevel() const { return battle_pass_detail::MaxLevelOf(finalLevel, "BattlePassSeason"); }

std::shared_ptr<BattlePassLevel> BattlePassSeason::FindLevel(int32_t level) const {
  return battle_pass_detail::FindLevelIn(levels, level);
}

void to_json(nlohmann::json& j, const BattlePassSeason& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["requireStatId"] = v.requireStatId;
  j["premiumStatId"] = v.premiumStatId;
  j["requireDescription"] = v.requireDescription;
  Put(j, "levels", v.levels);
  Put(j, "finalLevel", v.finalLevel);
}

void from_json(const nlohmann::json& j, BattlePassSeason& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "requireStatId", v.requireStatId);
  Get(j, "premiumStatId", v.premiumStatId);
  Get(j, "requireDescription", v.requireDescription);
  Get(j, "levels", v.levels);
  battle_pass_detail::ReadFinalLevel(j, v.finalLevel);
}

}  // namespace zelko
