#pragma once
// Stat progress tracks: a ladder of levels following a level stat (the current level number) and a
// progress stat (the amount collected towards the next level), one track per level stat.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Range.h"
#include "core/util/Record.h"
#include "definitions/DesignAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/Reward.h"
#include "definitions/Stat.h"
#include "definitions/UnlockContentAsset.h"
#include "platform/Event.h"

namespace zelko {

class StatProgressGroupDetail;

class ProgressDetail : public BaseData {
 public:
  std::string displayName;
  SpriteRef icon;
  // The track (= the level stat's id).
  int32_t groupId = 0;
  // The level number this record stands for.
  int32_t statValue = 0;
  bool downgradable = true;
  // Progress needed for this level.
  int32_t requireValue = 0;
  PrefabRef customPrefab;
  int32_t unlockConditionId = -1;
  std::vector<int32_t> unlockContentIds;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>("");
  std::shared_ptr<RewardDetail> premiumReward = std::make_shared<RewardDetail>("");

  ProgressDetail() = default;
  explicit ProgressDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(ProgressDetail)

  // The track of `groupId`, kept once found.
  std::shared_ptr<StatProgressGroupDetail> Group() const;
  // The following level of the track; none for the last. Found once, with the end of the list.
  std::shared_ptr<ProgressDetail> Next() const;
  // 0 for the last level, else the next level's requireValue minus this one's.
  float StepToNext() const;

  std::shared_ptr<UnlockConditionDetail> UnlockCondition() const;
  // Also sets unlockConditionId (-1 for none).
  void SetUnlockCondition(std::shared_ptr<UnlockConditionDetail> condition);
  // The condition's name, or "No Condition".
  std::string UnlockConditionName() const;
  // One entry per id of unlockContentIds, in order; a missing content is a null entry.
  const std::vector<std::shared_ptr<UnlockContentDetail>>& UnlockContents() const;
  void SetUnlockContents(std::vector<std::shared_ptr<UnlockContentDetail>> contents);

  // "(statValue,requireValue)".
  std::string ToString() const override;

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("displayName", displayName);
    v("icon", icon);
    v("groupId", groupId);
    v("statValue", statValue);
    v("downgradable", downgradable);
    v("requireValue", requireValue);
    v("customPrefab", customPrefab);
    v("unlockConditionId", unlockConditionId);
    v("unlockContentIds", unlockContentIds);
    v("reward", reward);
    v("premiumReward", premiumReward);
  }

 private:
  mutable std::weak_ptr<StatProgressGroupDetail> group_;
  mutable std::weak_ptr<ProgressDetail> next_;
  mutable bool nextFound_ = false;
  mutable bool isLast_ = false;
  mutable std::shared_ptr<UnlockConditionDetail> unlockCondition_;
  mutable std::optional<std::vector<std::shared_ptr<UnlockContentDetail>>> unlockContents_;
};

ZELKO_JSON(ProgressDetail)

class StatProgressGroupDetail : public BaseData {
 public:
  using ProgressPtr = std::shared_ptr<ProgressDetail>;

  StatProgressType type = StatProgressType::Passive;
  int32_t stepValue = 1;
  // The level stat.
  int32_t statId = 0;
  int32_t bufferedStatId = -1;
  // The progress stat.
  int32_t progressId = -1;
  int32_t bufferedProgressId = -1;
  bool accumulatable = false;
  bool premiumReward = true;
  int32_t premiumStatId = -1;
  bool linkedProgress = false;
  int32_t linkedStatId = -1;
  std::vector<ProgressPtr> progresses;

  StatProgressGroupDetail() = default;
  // Name, id and progress type of the stat; statId is the stat's id.
  explicit StatProgressGroupDetail(const StatDefinition& stat);
  ZELKO_CLONE_DATA(StatProgressGroupDetail)

  virtual ProgressPtr Find(int32_t id) const;
  virtual ProgressPtr FindByStatValue(int32_t statValue) const;
  // The LAST level, in list order, whose requireValue is at most the value.
  virtual ProgressPtr FindByRequireValue(int32_t requireValue) const;

  // The span of the progress bar at level `statValue`; 0 to 0 when no level stands for it.
  Range GetRange(int32_t statValue) const;
  // The levels of the linked track within level `statValue` of this one: none for an Active track or
  // an unknown level; an empty list without a linked track.
  std::optional<std::vector<ProgressPtr>> FindLinkedProgresses(int32_t statValue) const;
  // The track of this one's progress stat when linked, kept once found.
  std::shared_ptr<StatProgressGroupDetail> LinkedGroup() const;
  void SetType(StatProgressType value) { type = value; }

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("type", type);
    v("stepValue", stepValue);
    v("statId", statId);
    v("bufferedStatId", bufferedStatId);
    v("progressId", progressId);
    v("bufferedProgressId", bufferedProgressId);
    v("accumulatable", accumulatable);
    v("premiumReward", premiumReward);
    v("premiumStatId", premiumStatId);
    v("linkedProgress", linkedProgress);
    v("linkedStatId", linkedStatId);
    v("progresses", progresses);
  }

 private:
  mutable std::weak_ptr<StatProgressGroupDetail> linkedGroup_;
};

ZELKO_JSON(StatProgressGroupDetail)

class StatProgressAsset : public DesignAsset<StatProgressAsset> {
 public:
  using GroupPtr = std::shared_ptr<StatProgressGroupDetail>;

  std::vector<GroupPtr> groups;
  // Raised when a track is created or deleted; not saved.
  platform::Event<> onGroupChanged;

  GroupPtr FindGroup(int32_t groupId) const;
  GroupPtr FindGroupByStat(int32_t statId) const;
  GroupPtr FindGroupByProgress(int32_t progressId) const;
  std::vector<int32_t> StatIds() const;

  // The track of the stat answers; a stat without a track throws std::invalid_argument
  // "Group by stat id does not exists!".
  Range GetRange(int32_t statId, int32_t statValue) const;
  std::shared_ptr<ProgressDetail> Find(int32_t statId, int32_t statValue) const;
  std::shared_ptr<ProgressDetail> FindByRequire(int32_t statId, int32_t requireValue) const;

  // Editing.
  GroupPtr CreateGroup(const std::shared_ptr<StatDefinition>& stat);
  void DeleteGroup(const std::shared_ptr<StatDefinition>& stat);
  void UpdateProgressType(const std::shared_ptr<StatDefinition>& stat);

  template <class V>
  void Fields(V& v) {
    v("groups", groups);
  }

 private:
  GroupPtr RequireGroupByStat(int32_t statId) const;
};

ZELKO_JSON(StatProgressAsset)

}  // namespace zelko
