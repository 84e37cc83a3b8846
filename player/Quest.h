#pragma once
// The player's records of quests: one `Quest` per live quest definition and one `QuestGroup` per
// active group definition, kept by UserQuest.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "core/util/Record.h"
#include "definitions/QuestAsset.h"
#include "platform/Connection.h"
#include "player/DataObject.h"
#include "player/SynchronizableTime.h"

namespace zelko {

class QuestGroup;
class QuestGroupLayer;
class RewardDetail;

// A quest's count and the count before its last change.
struct Progress {
  int64_t value = 0;
  int64_t lastValue = 0;

  bool operator==(const Progress&) const = default;

  template <class V>
  void Fields(V& v) {
    v("value", value);
    v("lastValue", lastValue);
  }
};

ZELKO_JSON(Progress)

class Quest : public DataObject<QuestDetail> {
 public:
  // Saved.
  zelko::Progress progress;
  bool claimed = false;

  // Not saved: while connected, the quest's count follows the player stat it requires. It ends when
  // the quest is removed or replaced, and with the quest.
  platform::Connection statWatcher;

  Quest() = default;
  explicit Quest(const QuestDetail& detail) : DataObject(detail) {}

  DetailPtr GetDetail() const override;

  bool CanClaim() const;
  int64_t RequireValue() const;
  int32_t GroupId() const;
  const zelko::Progress& Progress() const { return progress; }
  const zelko::ActionRequire& ActionRequire() const;
  const zelko::ActionRequires& ActionRequires() const;
  bool IsUseMultiRequires() const;
  const StatRequireDetail& StatRequire() const;

  bool Claimed() const { return claimed; }
  // Stores the flag, then notifies the quest's scope.
  void set_Claimed(bool value);

  // The quest's group while it is active; a miss is looked up again next time.
  std::shared_ptr<zelko::QuestGroup> QuestGroup() const;
  // The reward with the group's content layer applied; none while the group is not active.
  std::shared_ptr<RewardDetail> Reward() const;

  bool ContainsAction(int32_t actionId) const;

  // Under the scope of the quest's definition id; the observer is told at once.
  void Subscibe(IObserver* observer) const;
  void Unsubcribe(IObserver* observer) const;
  void Notify() const;

  // No cap and no notify.
  void AddProgress(int64_t value);
  // Only raises the count.
  void UpdateProgress(int64_t value);

  template <class V>
  void Fields(V& v) {
    DataObject::Fields(v);
    v("progress", progress);
    v("claimed", claimed);
  }

 private:
  const QuestDetail& DetailOrEmpty() const;

  mutable std::shared_ptr<zelko::QuestGroup> group_;
  mutable std::shared_ptr<RewardDetail> reward_;
};

ZELKO_JSON(Quest)

class QuestGroup : public GroupObject<QuestGroupDetail> {
 public:
  // Saved.
  int32_t layerId = -1;
  SynchronizableTime refreshTime;
  int32_t point = 0;
  bool completed = false;
  bool removed = false;
  std::vector<int32_t> pointClaimeds;
  std::vector<int32_t> removedQuests;

  // Not saved.
  PointUpdateEvent onPointUpdated;

  // For loading.
  QuestGroup() = default;
  // A fresh group whose reset time is now.
  explicit QuestGroup(const QuestGroupDetail& groupDetail);

  DetailPtr GetDetail() const override;
  std::string ToString() const;

  std::vector<int32_t> ClaimedKeys() const { return pointClaimeds; }
  int32_t Point() const { return point; }
  bool Completed() const { return completed; }
  bool Removed() const { return removed; }
  bool RemoveOnCompleted() const;
  bool IsRefreshOnCompleted() const;
  bool IsRefreshOnTime() const;
  // Until the reset time; negative once it has passed.
  double LastSeconds() const;

  void Notify() const;
  bool CanClaim(int32_t milestone) const;
  // Records a claimed milestone; the caller grants its reward.
  void DoClaim(int32_t milestone);
  std::shared_ptr<RewardDetail> GetReward(const Quest& quest);

  // Never below 0; the caller marks and notifies.
  void AddPoint(int32_t value);
  // Clears what belongs to one fill: layer, completion, points and milestones.
  void Reset();

  template <class V>
  void Fields(V& v) {
    GroupObject::Fields(v);
    v("layerId", layerId);
    v("refreshTime", refreshTime);
    v("point", point);
    v("completed", completed);
    v("removed", removed);
    v("pointClaimeds", pointClaimeds);
    v("removedQuests", removedQuests);
  }

 private:
  std::shared_ptr<QuestGroupLayer> groupLayer_;
};

ZELKO_JSON(QuestGroup)

}  // namespace zelko
