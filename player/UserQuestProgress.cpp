// What UserQuest does over time: game actions, claims, completion, activation and the refresh of
// timed groups at login.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/DateTime.h"
#include "platform/Log.h"
#include "player/CoreHandler.h"
#include "player/UserData.h"
#include "player/UserQuest.h"
#include "player/RewardConsumer.h"

namespace zelko {

namespace {

// Keeps the order of first appearance. The search is linear, which suits the few groups one action
// or claim touches.
template <class T>
void AppendOnce(std::vector<T>& list, const T& value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Replaces the first "{0}" only, and 3 is the length of that mark. A text without it comes back
// unchanged.
std::string Format(const char* text, int32_t id) {
  std::string out(text);
  const auto at = out.find("{0}");
  if (at != std::string::npos) out.replace(at, 3, std::to_string(id));
  return out;
}

// Asks the group's reset time without using it; the group is held until the answer comes.
platform::Task<void> AskResetTime(std::shared_ptr<QuestGroup> group, std::string key) {
  co_await group->refreshTime.GetTime(std::move(key));
}

}  // namespace

// ---------------------------------------------------------------- game actions

void UserQuest::DoAction(const ActionData& action, int64_t value, std::optional<QuestList> listQuest) {
  // With no store instance the action is dropped without a log.
  if (UserQuest* quests = Ins()) quests->DoActionOn(action, value, std::move(listQuest));
}

// Advances the matching quests first and tells the outside afterwards, so listeners of the group
// scopes and the cloud writers see the finished state of all of them. The quests are held in a
// list of their own, so changes to the store during the loop do not disturb it.
void UserQuest::DoActionOn(const ActionData& action, int64_t value, std::optional<QuestList> listQuest) {
  QuestList candidates;
  if (listQuest) {
    // A given list replaces the search even when it is empty. UpdateLogin relies on this: with no
    // fresh login quests nothing advances, and older quests are not counted again.
    candidates = std::move(*listQuest);
  } else {
    for (const auto& quest : FindByAction(action.id))
      if (!quest->Claimed()) candidates.push_back(quest);
  }

  QuestList matched;
  std::vector<int32_t> groupIds;
  std::vector<QuestGroupPtr> autoClaimedGroups;
  for (const auto& quest : candidates) {
    if (!quest) continue;
    const bool match =
        quest->IsUseMultiRequires() ? quest->ActionRequires().Satify(action) : quest->ActionRequire().Satify(action);
    if (match) {
      // The count rises before CanClaim is asked below, so the very step that finishes a quest can
      // also claim it automatically.
      quest->AddProgress(value);
      const auto detail = quest->Detail();
      const QuestGroupPtr group = FindGroup(quest->GroupId());
      const auto groupDetail = group ? group->Detail() : nullptr;
      if (groupDetail && groupDetail->pointAutoClaimed && detail && detail->pointEnabled && quest->CanClaim() &&
          !quest->Claimed()) {
        // Marked before the points are added. The next action finds the quest claimed and can not
        // add them again.
        quest->set_Claimed(true);
        group->AddPoint(detail->point);
        AppendOnce(autoClaimedGroups, group);
      }
      quest->Notify();
      matched.push_back(quest);
      AppendOnce(groupIds, quest->GroupId());
    }
    dirty = true;
  }

  // Each group is notified once: matches in groups 4, 4, 9 give the scopes "4" and "9".
  std::vector<std::string> scopes;
  scopes.reserve(groupIds.size());
  for (int32_t id : groupIds) scopes.push_back(std::to_string(id));
  BaseUserData::Notify(scopes);
  for (const auto& group : autoClaimedGroups) onGroupUpdated(group);
  if (!matched.empty()) onQuestUpdated(matched);
}

// ---------------------------------------------------------------- claims

void UserQuest::DoClaim(const QuestPtr& quest, int32_t rewardMultiply) {
  if (UserQuest* quests = Ins()) quests->DoClaimOn(quest, rewardMultiply);
}

// Works in a fixed order: record the grant, mark the claim, open follow-up quests, add points,
// pay, then check the group for completion and raise the remaining events. Nothing of the quest
// changes before the grant is recorded, so a failed record leaves it claimable.
void UserQuest::DoClaimOn(const QuestPtr& quest, int32_t rewardMultiply) {
  if (!quest || !quest->CanClaim() || quest->Claimed()) return;
  const auto detail = quest->Detail();
  const QuestGroupPtr group = FindGroup(quest->GroupId());
  const auto groupDetail = group ? group->Detail() : nullptr;
  if (!detail || !groupDetail) {
    platform::Log::Error("UserQuest: quest " + std::to_string(quest->DetailId()) +
                         " can not be claimed: its group is not active");
    return;
  }

  // The claim and its reward are one grant, recorded before anything changes; the claim marks itself in
  // this store with the grant, so whatever writes the file keeps the claim and the debt together.
  const bool paysReward = rewardMultiply >= 1 && (!groupDetail->pointEnabled || !groupDetail->pointRewardOnly);
  // With a multiplier below 1, or in a group that gives points only, nothing is added to the
  // grant. The claim still goes ahead, and when Pays() is false both recording and paying are
  // skipped.
  RewardGrant grant("quest " + std::to_string(quest->DetailId()), this, kStoreName);
  if (paysReward)
    if (const auto reward = quest->Reward()) RewardConsumer::AddReward(grant, *reward, rewardMultiply);
  const bool pays = grant.Pays();
  if (pays && !grant.Record()) {
    platform::Log::Error("UserQuest: quest " + std::to_string(quest->DetailId()) +
                         " can not be claimed now: its reward can not be recorded");
    return;
  }
  // Set before the action below is sent out. Should anything it starts come back to claim this
  // quest, the check at the top turns it away.
  quest->set_Claimed(true);

  CoreHandler::DoAction(ActionDefinition::CompleteQuestAction(group->id), 1);

  // Follow-up quests must exist before UpdateGroupCompleted looks. If a group's only quest opens a
  // second one, that unclaimed quest keeps the group from counting as complete.
  QuestList newQuests;
  if (!detail->activeOnCompleteds.empty()) newQuests = ActiveQuestInGroup(group, detail->activeOnCompleteds);

  if (detail->removeOnClaimed) {
    // This entry is what CanCreateData reads, so a later eligible fill skips the quest as long as
    // the list holds it.
    group->removedQuests.push_back(detail->id);
    RemoveQuest(quest);
    BaseUserData::Notify(RefreshScope(group->id));
  }

  onQuestUpdated(QuestList{quest});

  // Points go in before the completion check, because that check can refill the group, and points
  // added later would then land in its new round.
  if (groupDetail->pointEnabled) group->AddPoint(detail->point);

  if (pays) RewardConsumer::Pay(grant);

  // The next groups start only if the group still reads as completed after the call, which may
  // have refilled it.
  if (UpdateGroupCompleted(group) && !groupDetail->activeOnCompleteds.empty())
    ActiveNewGroups(groupDetail->activeOnCompleteds);

  dirty = true;

  // The removal has already been written as a whole record without quests; the events below would
  // only put parts of it back.
  if (group->removed) return;
  if (!newQuests.empty()) onGroupActiveNewQuests(group, newQuests);
  if (groupDetail->pointEnabled || detail->removeOnClaimed) onGroupUpdated(group);
  // Raised after onQuestUpdated, whose writer left this quest out of its single paths and counts
  // on the removal to follow.
  if (detail->removeOnClaimed) onQuestRemoved(quest);
}

namespace {
// The point value must match exactly: with rewards at 30 and 60, asking for 50 finds nothing. The
// first match wins.
std::shared_ptr<PointReward> FindPointReward(const QuestGroup& group, int32_t point) {
  const auto detail = group.Detail();
  if (!detail) return nullptr;
  for (const auto& reward : detail->pointRewards)
    if (reward && reward->point == point) return reward;
  return nullptr;
}
}  // namespace

// Asks the same questions as ClaimPointReward but logs nothing, so it suits frequent calls. It
// does not look at a multiplier.
bool UserQuest::CanClaimPointReward(int32_t groupId, int32_t point) {
  const QuestGroupPtr group = FindGroup(groupId);
  return group && FindPointReward(*group, point) && group->point >= point && group->CanClaim(point);
}

bool UserQuest::ClaimPointReward(int32_t groupId, int32_t point, int32_t rewardMultiply) {
  const QuestGroupPtr group = FindGroup(groupId);
  const auto milestone = group ? FindPointReward(*group, point) : nullptr;
  if (!milestone) {
    platform::Log::Error("UserQuest: group " + std::to_string(groupId) + " has no point reward at " +
                         std::to_string(point));
    return false;
  }
  // An ordinary refusal, so it is not logged: at 40 points the reward at 50 exists but is not
  // reached yet.
  if (rewardMultiply < 1 || group->point < point || !group->CanClaim(point)) return false;
  const std::string source = "quest group " + std::to_string(groupId) + " point " + std::to_string(point);
  // The mark is handed over as a function so that RewardConsumer runs it as part of the claim.
  // Calling DoClaim here first would leave the point claimed even when the record fails.
  if (!RewardConsumer::Claim(*this, kStoreName, source, milestone->reward.get(), rewardMultiply,
                             [&] { group->DoClaim(point); })) {
    platform::Log::Error("UserQuest: " + source + " can not be claimed now: its reward can not be recorded");
    return false;
  }
  return true;
}

// Opens quests by id without asking CanCreateData, so quests that are not active on load can start
// this way. Ids of -1 and unknown ids are skipped. A quest that is already live is replaced by a
// fresh record. The caller raises onGroupActiveNewQuests with the result.
UserQuest::QuestList UserQuest::ActiveQuestInGroup(const QuestGroupPtr& group, const std::vector<QuestId>& questIds) {
  QuestList made;
  if (!group) return made;
  for (const QuestId& id : questIds) {
    const int32_t questId = id;
    if (questId == -1) continue;
    const auto detail = FindDetail(questId);
    if (!detail) continue;
    QuestPtr quest = std::static_pointer_cast<Quest>(CreateNew(detail));
    AddQuest(quest);
    made.push_back(quest);
  }
  if (!made.empty()) BaseUserData::Notify(RefreshScope(group->id));
  return made;
}

// A group is complete when no live quest in it is unclaimed, so an empty or inactive group counts
// as complete too. Completion then leads to a refill, a removal or neither, depending on the
// group.
bool UserQuest::UpdateGroupCompleted(const QuestGroupPtr& group) {
  if (!group) return false;
  bool completed = true;
  if (groups.Contains(group->id))
    for (const auto& quest : FindByGroup(group->id))
      if (quest && !quest->Claimed()) completed = false;
  group->completed = completed;

  if (completed) {
    // The completed state is sent out before the refill or removal changes the group. It also
    // marks the lists as shared, which OnGroupRemoved looks up.
    onGroupUpdated(group);
    group->Notify();
    if (group->IsRefreshOnCompleted()) {
      UpdateNewGroup(group);
      DirtyAndNotifyRefreshGroup(group);
    } else if (group->RemoveOnCompleted()) {
      // The group object stays in `groups` with this flag set, and RefreshGroupByTime leaves such
      // a group alone.
      group->removed = true;
      group->pointClaimeds.clear();
      RemoveQuestsOfGroup(group->id);
      onGroupRemoved(group);
    }
    dirty = true;
  }
  group->Notify();
  // Reads the field and not the local flag, since UpdateNewGroup resets the group in between and
  // the caller needs its present state.
  return group->completed;
}

// ---------------------------------------------------------------- activation and login

void UserQuest::ActiveNewGroups(const std::vector<QuestGroupId>& activeOnCompleteds) {
  if (activeOnCompleteds.empty()) return;
  // The task takes its own copy of the ids, because it can still be waiting when the caller's
  // vector is gone.
  ActiveNewGroupsTask(activeOnCompleteds).Forget();
}

platform::Task<void> UserQuest::ActiveNewGroupsTask(std::vector<QuestGroupId> ids) {
  // The copy keeps the flag itself alive after the store is destroyed. It is read after each wait,
  // before any member is used.
  const std::shared_ptr<bool> alive = alive_;
  QuestList loginQuests;
  for (const QuestGroupId& entry : ids) {
    const int32_t groupId = entry;
    const GroupDetailPtr detail = FindGroupDetail(groupId);
    if (!detail) {
      platform::Log::Error(Format("Can not active quest group id {0} because group id not exists!", groupId));
      continue;
    }
    if (FindGroup(groupId)) {
      platform::Log::Error(Format("Can not active quest group id {0} because group already active!", groupId));
      continue;
    }
    QuestGroupPtr group = CreateNewGroup(detail);
    // The group must be in the map before LoginDayQuests is asked, which returns nothing for an
    // unknown id.
    groups[groupId] = group;
    UpdateNewGroup(group);
    onGroupActived(group);
    if (group->IsRefreshOnTime()) {
      co_await RefreshGroupByTime(group);
      if (!*alive) co_return;
    }
    // Gathered after the wait, because a refresh that was due has replaced the quests made before
    // it.
    for (const auto& quest : LoginDayQuests(groupId)) loginQuests.push_back(quest);
  }
  // A quest that starts today counts today's login. Passing the list limits this to the quests
  // just made, so quests of other groups do not get a second day.
  DoActionOn(ActionDefinition::LoginDayAction(), 1, std::move(loginQuests));
}

void UserQuest::UpdateLogin() {
  QuestList loginQuests;
  for (const auto& detail : GroupDetails()) {
    if (!detail || detail->refreshConfig.type != QuestRefeshType::OnTime) continue;
    if (QuestGroupPtr group = FindGroup(detail->id)) {
      // Only brings the stored reset time up to date; a passed time waits for the next new day.
      AskResetTime(group, UserData::UserId()).Forget();
      continue;
    }
    // Timed groups that are not active on load wait until another group's completion opens them.
    if (!detail->activeOnLoad) continue;
    QuestGroupPtr group = CreateNewGroup(detail);
    groups[detail->id] = group;
    UpdateNewGroup(group);
    onGroupActived(group);
    // Starts the new group's reset time without holding up the login; the quests are usable at
    // once.
    UpdateRefreshTimeAndNotify(group);
    for (const auto& quest : LoginDayQuests(detail->id)) loginQuests.push_back(quest);
  }
  DoActionOn(ActionDefinition::LoginDayAction(), 1, std::move(loginQuests));
}

// Refreshes the groups strictly one at a time. The list of definitions lives in the coroutine for
// the whole loop, so it stays valid across the waits. `onCompleted` runs only if every group got
// through and the store still exists.
platform::Task<void> UserQuest::UpdateNewDayLogin(std::function<void()> onCompleted) {
  const std::shared_ptr<bool> alive = alive_;
  try {
    for (const auto& detail : GroupDetails()) {
      if (!detail || detail->refreshConfig.type != QuestRefeshType::OnTime) continue;
      // A group that is not active on load is refreshed only if something has already opened it;
      // otherwise GetOrCreateGroup would start it too early.
      if (!detail->activeOnLoad && !FindGroup(detail->id)) continue;
      QuestGroupPtr group = GetOrCreateGroup(detail);
      if (!group) continue;
      co_await RefreshGroupByTime(group);
      if (!*alive) co_return;
    }
  } catch (const std::exception& e) {
    // The groups left keep their quests until a later new day.
    platform::Log::Error(std::string("UserQuest: the new-day refresh stopped: ") + e.what());
    co_return;
  }
  if (onCompleted) onCompleted();
}

// ---------------------------------------------------------------- refresh

platform::Task<void> UserQuest::RefreshGroupByTime(QuestGroupPtr group) {
  if (!group || group->removed) co_return;
  const std::shared_ptr<bool> alive = alive_;
  const platform::DateTime due = co_await group->refreshTime.GetTime(UserData::UserId());
  if (!*alive) co_return;
  // A time equal to now counts as due. Due at 08:00:00 and read at 08:00:00, the group is
  // refilled; a second earlier its listeners are only notified.
  if (due <= platform::Calendar::Now()) {
    UpdateNewGroup(group);
    UpdateRefreshTimeAndNotify(group);
  } else {
    group->Notify();
  }
}

void UserQuest::UpdateRefreshTimeAndNotify(const QuestGroupPtr& group) {
  if (!group) return;
  UpdateRefreshTimeTask(group).Forget();
}

platform::Task<void> UserQuest::UpdateRefreshTimeTask(QuestGroupPtr group) {
  const std::shared_ptr<bool> alive = alive_;
  // Runs before the wait, so listeners get the refilled quests at once and not only when the reset
  // time is settled.
  DirtyAndNotifyRefreshGroup(group);
  const auto detail = group->Detail();
  std::optional<PeriodConfig> period;
  // Stays empty when the group has no definition; UpdateTime is then called without a period.
  if (detail) period = detail->refreshConfig.period;
  co_await group->refreshTime.UpdateTime(UserData::UserId(), period);
  if (!*alive) co_return;
  // Marked a second time, since the reset time changed after the first mark and a save may have
  // run during the wait.
  dirty = true;
  group->Notify();
}

void UserQuest::DirtyAndNotifyRefreshGroup(const QuestGroupPtr& group) {
  if (!group) return;
  dirty = true;
  // Both scopes are needed: the plain id reaches listeners of the group's state, the other those
  // that rebuild the list of quests.
  BaseUserData::Notify(std::to_string(group->id), RefreshScope(group->id));
  onGroupRefreshed(group);
}

}  // namespace zelko
