/*
 * Achievements and their groups are two separate record types, tied together by the group id that
 * each achievement carries; the asset holds both and tells its group base class where to find that
 * id. Each record names its members in a Fields template, which hands them to whatever visitor it
 * is given.
 */
#pragma once
// Achievements: stat goals in groups, each paying a reward.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/BaseGroupAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/QuestAsset.h"
#include "definitions/Reward.h"

namespace zelko {

// One goal: the stat condition in `require`, the reward for it and the group it belongs to.
class AchievementDetail : public BaseData {
 public:
  int32_t groupId = 0;
  int32_t priority = 0;
  std::string description;
  SpriteRef icon;
  bool removeOnClaimed = true;
  // Each new record makes its own reward object, so the pointer is not null after construction.
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>("");
  StatRequireDetail require;

  AchievementDetail() = default;
  AchievementDetail(std::string name, int32_t groupId_) : BaseData(std::move(name)), groupId(groupId_) {}
  ZELKO_CLONE_DATA(AchievementDetail)

  template <class V>
  void Fields(V& v) {
    // The base class's fields are visited first. A member added to this class must be listed here
    // as well, or visitors will not see it.
    BaseData::Fields(v);
    v("groupId", groupId);
    v("priority", priority);
    v("description", description);
    v("icon", icon);
    v("removeOnClaimed", removeOnClaimed);
    v("reward", reward);
    v("require", require);
  }
};

ZELKO_JSON(AchievementDetail)

class AchievementGroupDetail : public BaseData {
 public:
  int32_t priority = 0;
  std::string description;
  SpriteRef icon;
  bool removeOnClaimed = true;
  // The group's own reward, separate from those of its achievements; a group has no stat condition
  // of its own.
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>("");

  AchievementGroupDetail() = default;
  explicit AchievementGroupDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(AchievementGroupDetail)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("priority", priority);
    v("description", description);
    v("icon", icon);
    v("removeOnClaimed", removeOnClaimed);
    v("reward", reward);
  }
};

ZELKO_JSON(AchievementGroupDetail)

class AchievementAsset : public BaseGroupAsset<AchievementAsset, AchievementDetail, AchievementGroupDetail> {
 public:
  // The link between the two record types: the group an achievement names itself, not its position
  // in a list.
  int32_t GetGroupId(const AchievementDetail& data) const override { return data.groupId; }
  std::vector<DataPtr> Achievements() const { return Datas(); }
};

ZELKO_JSON(AchievementAsset)

}  // namespace zelko
