#pragma once
// Battle pass levels (reached by a player stat's value, each with a free and a premium reward) and
// seasons defined as records of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/BaseData.h"
#include "definitions/Reward.h"

namespace zelko {

class BattlePassLevel {
 public:
  int32_t level = 0;
  // Stat value needed.
  int32_t requireValue = 0;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>();
  std::shared_ptr<RewardDetail> premiumReward = std::make_shared<RewardDetail>();

  BattlePassLevel() = default;
  // Rewards named "Reward" and "Premium Reward".
  explicit BattlePassLevel(int32_t level_);
  virtual ~BattlePassLevel() = default;

  // Same number and requirement; both rewards copied with fresh ids.
  std::shared_ptr<BattlePassLevel> Clone() const;
  // "Level <n>".
  std::string ToString() const { return "Level " + std::to_string(level); }
};

void to_json(nlohmann::json& j, const BattlePassLevel& v);
void from_json(const nlohmann::json& j, BattlePassLevel& v);

class BattlePassSeason : public BaseData {
 public:
  int32_t requireStatId = -1;
  int32_t premiumStatId = -1;
  std::string requireDescription;
  std::vector<std::shared_ptr<BattlePassLevel>> levels;
  std::shared_ptr<BattlePassLevel> finalLevel = std::make_shared<BattlePassLevel>(-1);

  BattlePassSeason() = default;
  explicit BattlePassSeason(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(BattlePassSeason)

  // The final level's number; 0 (logged) without a final level.
  int32_t MaxLevel() const;
  std::shared_ptr<BattlePassLevel> FindLevel(int32_t level) const;
};

void to_json(nlohmann::json& j, const BattlePassSeason& v);
void from_json(const nlohmann::json& j, BattlePassSeason& v);

namespace battle_pass_detail {
int32_t MaxLevelOf(const std::shared_ptr<BattlePassLevel>& finalLevel, const char* owner);
std::shared_ptr<BattlePassLevel> FindLevelIn(const std::vector<std::shared_ptr<BattlePassLevel>>& levels,
                                             int32_t level);
// A final level may be null in JSON (none).
void ReadFinalLevel(const nlohmann::json& j, std::shared_ptr<BattlePassLevel>& out);
}  // namespace battle_pass_detail

}  // namespace zelko
