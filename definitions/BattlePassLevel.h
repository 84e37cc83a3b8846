#pragma once
// Battle pass levels (reached by a player stat's value, each with a free and a premium reward) and
// seasons defined as records of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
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

  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("requireValue", requireValue);
    v("reward", reward);
    v("premiumReward", premiumReward);
  }
};

ZELKO_JSON(BattlePassLevel)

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

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("requireStatId", requireStatId);
    v("premiumStatId", premiumStatId);
    v("requireDescription", requireDescription);
    v("levels", levels);
    v("finalLevel", finalLevel, json_io::Nullable{});  // null: no final level
  }
};

ZELKO_JSON(BattlePassSeason)

namespace battle_pass_detail {
int32_t MaxLevelOf(const std::shared_ptr<BattlePassLevel>& finalLevel, const char* owner);
std::shared_ptr<BattlePassLevel> FindLevelIn(const std::vector<std::shared_ptr<BattlePassLevel>>& levels,
                                             int32_t level);
}  // namespace battle_pass_detail

}  // namespace zelko
