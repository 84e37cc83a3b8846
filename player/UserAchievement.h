#pragma once
// The player's achievements: one record per achievement definition, in one group record per group
// definition. An achievement is claimed once its player stat reaches the required value; claiming
// pays its reward once. Kept on the device only.
#include <cstdint>
#include <memory>
#include <vector>

#include "definitions/AchievementAsset.h"
#include "platform/Event.h"
#include "player/BaseUserDataGroup.h"
#include "player/DataObject.h"
#include "player/LocalData.h"
#include "player/RewardJournal.h"

namespace zelko {

class ConsumedRewards;

class Achievement : public DataObject<AchievementDetail> {
 public:
  // Saved.
  bool active = true;
  bool hide = false;
  bool claimed = false;

  Achievement() = default;
  explicit Achievement(const AchievementDetail& detail) : DataObject(detail) {}

  DetailPtr GetDetail() const override;

  const StatRequireDetail& Require() const;
  // The player stat of the requirement, as a 32-bit integer.
  int32_t Progress() const;
  bool CanClaim() const;
  int32_t GroupId() const;
  bool Hide() const { return hide; }
  bool Active() const { return active; }
  void set_Active(bool value);
  bool Claimed() const { return claimed; }
  void set_Claimed(bool value);

  // Through the quest store's observers, under the scope of the definition id.
  void Notify() const;
  void Subscibe(IObserver* observer) const;
  void Unsubcribe(IObserver* observer) const;

  template <class V>
  void Fields(V& v) {
    DataObject::Fields(v);
    v("active", active);
    v("hide", hide);
    v("claimed", claimed);
  }
};

ZELKO_JSON(Achievement)

class AchievementGroup : public GroupObject<AchievementGroupDetail> {
 public:
  AchievementGroup() = default;
  explicit AchievementGroup(const AchievementGroupDetail& detail) : GroupObject(detail) {}

  DetailPtr GetDetail() const override;
};

ZELKO_JSON(AchievementGroup)

class UserAchievement
    : public BaseUserDataGroup<Achievement, AchievementDetail, AchievementGroup, AchievementGroupDetail> {
 public:
  using AchievementPtr = std::shared_ptr<Achievement>;
  // Its name in the grant journal.
  static constexpr const char* kStoreName = "UserAchievement";

  platform::Event<AchievementPtr> onAchievementAdded;
  platform::Event<AchievementPtr> onAchievementRemoved;
  // The record and what the claim gave (the shared result list of the reward granting).
  platform::Event<AchievementPtr, ConsumedRewards*> onAchievementClaimed;

  // Saved: definition ids of achievements removed on claim, so they are not made again at load.
  std::vector<int32_t> claimedRemoved;
  // Saved by earlier versions: rewards of claims not yet paid, paid through the grant journal at load.
  RewardJournal journal;

  static UserAchievement* Ins() { return LocalData::Get<UserAchievement>(); }

  // "Group id does not exists" (NullReferenceException) without a group record of that id.
  bool HaveAchievementReward(int32_t achievementGroupId);
  void Claim(const AchievementPtr& achievement);

  using BaseUserDataGroup::Find;
  using BaseUserDataGroup::FindByGroup;
  using BaseUserDataGroup::FindGroup;

  template <class V>
  void Fields(V& v) {
    BaseUserDataGroup::Fields(v);
    v("claimedRemoved", claimedRemoved);
    v("journal", journal);
  }
  void ToJson(nlohmann::json& out) const override;
  void FromJson(const nlohmann::json& in) override;

 protected:
  void OnLoad() override;

  bool CanCreateData(const DataDetailPtr& detail, const GroupPtr& group) override;
  DataPtr CreateNew(const DataDetailPtr& detail) override;
  DataDetailPtr FindDetail(int32_t detailId) override;
  std::vector<DataDetailPtr> FindDetailsByGroup(int32_t groupId) override;
  GroupPtr CreateNewGroup(const GroupDetailPtr& groupDetail) override;
  GroupDetailPtr FindGroupDetail(int32_t groupId) override;
  GroupDetailPtr FindGroupDetail(const DataDetailPtr& detail) override;
  std::vector<GroupDetailPtr> GroupDetails() override;
};

}  // namespace zelko
