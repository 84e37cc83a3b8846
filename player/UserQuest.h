#pragma once
// The player's quests: the active quest groups and, in each, one record per live quest. Game actions
// and player stats advance them, claims pay their rewards and points, groups refresh on a timer or on
// completion, and every change is mirrored into the player's cloud document when remote storage is
// on. Everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definitions/ActionDefinition.h"
#include "definitions/QuestAsset.h"
#include "platform/Event.h"
#include "platform/Task.h"
#include "player/FirestoreUserData.h"
#include "player/LocalData.h"
#include "player/Quest.h"
#include "player/RemotableUserDataGroup.h"
#include "player/RewardJournal.h"

namespace zelko {

class UserQuest : public RemotableUserDataGroup<FirestoreUserData, Quest, QuestDetail, QuestGroup, QuestGroupDetail> {
 public:
  using QuestPtr = std::shared_ptr<Quest>;
  using QuestGroupPtr = std::shared_ptr<QuestGroup>;
  using QuestList = std::vector<QuestPtr>;

  static constexpr const char* kRefresh = "Refresh";
  // Its name in the grant journal.
  static constexpr const char* kStoreName = "UserQuest";

  platform::Event<QuestGroupPtr> onGroupActived;
  platform::Event<QuestGroupPtr> onGroupUpdated;
  platform::Event<QuestGroupPtr> onGroupRemoved;
  platform::Event<QuestGroupPtr> onGroupRefreshed;
  platform::Event<QuestGroupPtr, QuestList> onGroupActiveNewQuests;
  platform::Event<QuestPtr> onQuestRemoved;
  platform::Event<QuestList> onQuestUpdated;

  // Saved by earlier versions: rewards of claims not yet paid, paid through the grant journal at load.
  RewardJournal journal;

  UserQuest();
  ~UserQuest() override;

  static UserQuest* Ins() { return LocalData::Get<UserQuest>(); }

  // The scope of a group's quest set: "Refresh" + the group id.
  static std::string RefreshScope(int32_t groupId);

  // --- groups and quests
  void CreateQuestsInGroup(const QuestGroupPtr& group);
  // Refills the group from the active content layer; the callers mark, notify and raise.
  void UpdateNewGroup(const QuestGroupPtr& group);
  // "Group id does not exists" (NullReferenceException) for a group that is not active.
  bool HaveReward(int32_t groupId);
  bool HavePointReward(int32_t groupId);
  QuestList FindByAction(int32_t actionId) const;

  // --- game actions and claims (on the one instance)
  // Without a list: the unclaimed live quests whose requirement names the action. A given list is
  // used as it is.
  static void DoAction(const ActionData& action, int64_t value = 1, std::optional<QuestList> listQuest = std::nullopt);
  static void DoClaim(const QuestPtr& quest, int32_t rewardMultiply = 1);
  // A point reward of the group: once the group's points reach it and while it is unclaimed. The claim
  // and the reward are one grant, recorded before anything changes, so it pays once. False (nothing
  // changed) otherwise; a group or point value the player does not have is logged.
  bool CanClaimPointReward(int32_t groupId, int32_t point);
  bool ClaimPointReward(int32_t groupId, int32_t point, int32_t rewardMultiply = 1);

  // --- login pass and refresh
  // Same login day.
  void UpdateLogin();
  // A new login day: refreshes the timed groups one after the other, then calls `onCompleted`. A
  // reset time that can not be read ends the pass without it.
  platform::Task<void> UpdateNewDayLogin(std::function<void()> onCompleted);
  // Activates the groups; the timed ones are refreshed when due. Returns before its waits end.
  void ActiveNewGroups(const std::vector<QuestGroupId>& activeOnCompleteds);
  QuestList ActiveQuestInGroup(const QuestGroupPtr& group, const std::vector<QuestId>& questIds);
  bool UpdateGroupCompleted(const QuestGroupPtr& group);
  // The stat watcher's step: the count only rises.
  void UpdateQuestByStat(const QuestPtr& quest, int32_t statId);
  platform::Task<void> RefreshGroupByTime(QuestGroupPtr group);
  // Returns before its wait ends.
  void UpdateRefreshTimeAndNotify(const QuestGroupPtr& group);
  void DirtyAndNotifyRefreshGroup(const QuestGroupPtr& group);

  // --- cloud mirror writers
  void OnGroupActived(const QuestGroupPtr& questGroup);
  void OnGroupUpdated(const QuestGroupPtr& questGroup);
  void OnGroupRemoved(const QuestGroupPtr& questGroup);
  void OnGroupRefreshed(const QuestGroupPtr& questGroup);
  void OnGroupActiveNewQuest(const QuestGroupPtr& questGroup, const QuestList& quests);
  void OnQuestRemoved(const QuestPtr& quest);
  void OnQuestUpdated(const QuestList& quests);
  void CreateRemoteQuestGroup(const QuestGroupPtr& questGroup);

  using RemotableUserDataGroup::Find;
  using RemotableUserDataGroup::FindByGroup;
  using RemotableUserDataGroup::FindGroup;

  template <class V>
  void Fields(V& v) {
    RemotableUserDataGroup::Fields(v);
    v("journal", journal);
  }
  void ToJson(nlohmann::json& out) const override;
  void FromJson(const nlohmann::json& in) override;

 protected:
  void OnLoad() override;

  bool AutoCreateNewGroup(const GroupDetailPtr& group) override;
  bool CanCreateData(const DataDetailPtr& quest, const GroupPtr& group) override;
  DataPtr CreateNew(const DataDetailPtr& detail) override;
  DataDetailPtr FindDetail(int32_t detailId) override;
  std::vector<DataDetailPtr> FindDetailsByGroup(int32_t groupId) override;
  bool ShouldUpdateGroup(const GroupPtr& group) override;
  GroupPtr CreateNewGroup(const GroupDetailPtr& groupDetail) override;
  GroupDetailPtr FindGroupDetail(int32_t groupId) override;
  GroupDetailPtr FindGroupDetail(const DataDetailPtr& detail) override;
  std::vector<GroupDetailPtr> GroupDetails() override;

  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  void DoActionOn(const ActionData& action, int64_t value, std::optional<QuestList> listQuest);
  void DoClaimOn(const QuestPtr& quest, int32_t rewardMultiply);
  platform::Task<void> ActiveNewGroupsTask(std::vector<QuestGroupId> ids);
  platform::Task<void> UpdateRefreshTimeTask(QuestGroupPtr group);

  // Starts the quest's stat watcher when its requirement names a stat (the count is set at once).
  void WatchStat(const QuestPtr& quest);
  // Adds the quest; one live before it under the same definition goes first.
  void AddQuest(const QuestPtr& quest);
  // Removes the quest and ends its stat watcher.
  void RemoveQuest(const QuestPtr& quest);
  // Removes the group's quests and ends their stat watchers.
  void RemoveQuestsOfGroup(int32_t groupId);
  // The group's quests whose single required action is "Login Day".
  QuestList LoginDayQuests(int32_t groupId);
  std::shared_ptr<QuestGroupDetail> ActivateGroup(const GroupDetailPtr& detail, QuestGroupPtr& group);

  // Cloud mirror helpers.
  RemoteQuestGroup MakeRemoteGroup(const QuestGroup& group);

  // Whether the document record of a group holds the group's own two lists (set by OnGroupUpdated),
  // so that emptying the record's lists empties the group's too.
  std::vector<int32_t> sharedLists_;
  // Tells the waits under way whether this object still exists.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zelko
