#pragma once
// Achievements: stat goals in groups, each paying a reward.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/BaseData.h"
#include "definitions/BaseGroupAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/QuestAsset.h"
#include "definitions/Reward.h"

namespace zelko {

class AchievementDetail : public BaseData {
 public:
  int32_t groupId = 0;
  int32_t priority = 0;
  std::string description;
  SpriteRef icon;
  bool removeOnClaimed = true;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>("");
  StatRequireDetail require;

  AchievementDetail() = default;
  AchievementDetail(std::string name, int32_t groupId_) : BaseData(std::move(name)), groupId(groupId_) {}
  ZELKO_CLONE_DATA(AchievementDetail)
};

void to_json(nlohmann::json& j, const AchievementDetail& v);
void from_json(const nlohmann::json& j, AchievementDetail& v);

class AchievementGroupDetail : public BaseData {
 public:
  int32_t priority = 0;
  std::string description;
  SpriteRef icon;
  bool removeOnClaimed = true;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>("");

  AchievementGroupDetail() = default;
  explicit AchievementGroupDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(AchievementGroupDetail)
};

void to_json(nlohmann::json& j, const AchievementGroupDetail& v);
void from_json(const nlohmann::json& j, AchievementGroupDetail& v);

class AchievementAsset : public BaseGroupAsset<AchievementAsset, AchievementDetail, AchievementGroupDetail> {
 public:
  int32_t GetGroupId(const AchievementDetail& data) const override { return data.groupId; }
  std::vector<DataPtr> Achievements() const { return Datas(); }
};

void to_json(nlohmann::json& j, const AchievementAsset& v);
// Never throws: a bad field is logged and leaves the asset empty.
void from_json(const nlohmann::json& j, AchievementAsset& v);

}  // namespace zelko
