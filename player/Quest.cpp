/*
 * Works out what a quest requires, whether it can be claimed and what it pays, by combining the
 * saved count with the definition found by id. A requirement comes from several actions, from a
 * player stat or from a single action, checked in that order. A quest reaches its group through
 * UserQuest, and the group chooses between its layer's reward and the definition's. Progress
 * changes only touch the record, while claims also tell observers; when there is no UserQuest, the
 * notifying calls do nothing.
 */
#include "player/Quest.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/util/RecordJson.h"
#include "definitions/LayerDetail.h"
#include "player/UserQuest.h"

namespace zelko {

ZELKO_JSON_DEFINE(Progress)
ZELKO_JSON_DEFINE(Quest)
ZELKO_JSON_DEFINE(QuestGroup)

// ---------------------------------------------------------------- Quest

Quest::DetailPtr Quest::GetDetail() const { return QuestAsset::Ins()->Find(detailId); }

const QuestDetail& Quest::DetailOrEmpty() const {
  // A record whose definition is gone is dropped at load; until then it reads as a blank one.
  static const QuestDetail kNone;
  const auto detail = Detail();
  return detail ? *detail : kNone;
}

// Looks at the count only: a quest already claimed can still answer true, so Claimed has to be
// checked separately. With a count of 10 required, 9 fails and 10 passes; for a stat quest the
// definition's own comparison decides.
bool Quest::CanClaim() const {
  const QuestDetail& d = DetailOrEmpty();
  if (d.useMultiActions) return progress.value >= d.requires_.count;
  if (d.statRequire.statId != -1) return d.statRequire.Satify(progress.value);
  return progress.value >= d.require.count;
}

// Takes the same branches as CanClaim, with stat id -1 meaning no stat, so the two must be changed
// together or the target shown will not match the claim rule.
int64_t Quest::RequireValue() const {
  const QuestDetail& d = DetailOrEmpty();
  if (d.useMultiActions) return d.requires_.count;
  if (d.statRequire.statId != -1) return d.statRequire.value;
  return d.require.count;
}

int32_t Quest::GroupId() const { return DetailOrEmpty().groupId; }
const zelko::ActionRequire& Quest::ActionRequire() const { return DetailOrEmpty().require; }
const zelko::ActionRequires& Quest::ActionRequires() const { return DetailOrEmpty().requires_; }
bool Quest::IsUseMultiRequires() const { return DetailOrEmpty().useMultiActions; }
const StatRequireDetail& Quest::StatRequire() const { return DetailOrEmpty().statRequire; }

void Quest::set_Claimed(bool value) {
  claimed = value;
  Notify();
}

std::shared_ptr<zelko::QuestGroup> Quest::QuestGroup() const {
  if (group_) return group_;
  if (UserQuest* quests = UserQuest::Ins()) group_ = quests->FindGroup(GroupId());
  return group_;
}

// The first reward found is kept for the life of this record, so the group's layer has to be set
// before the first call. While there is no group or no reward, each call looks again.
std::shared_ptr<RewardDetail> Quest::Reward() const {
  if (reward_) return reward_;
  if (auto group = QuestGroup()) reward_ = group->GetReward(*this);
  return reward_;
}

// Only the multi-action flag is checked, so a stat quest is compared by its single action too.
bool Quest::ContainsAction(int32_t actionId) const {
  const QuestDetail& d = DetailOrEmpty();
  if (d.useMultiActions)
    return std::any_of(d.requires_.actions.begin(), d.requires_.actions.end(),
                       [&](const ActionDetail& a) { return a.id == actionId; });
  return d.require.action.id == actionId;
}

void Quest::Subscibe(IObserver* observer) const {
  if (UserQuest* quests = UserQuest::Ins()) quests->Subscribe(observer, std::to_string(detailId));
}

void Quest::Unsubcribe(IObserver* observer) const {
  if (UserQuest* quests = UserQuest::Ins()) quests->Unsubscribe(observer);
}

void Quest::Notify() const {
  if (UserQuest* quests = UserQuest::Ins()) quests->Notify(std::to_string(detailId));
}

// From a value of 4, adding 3 gives lastValue 4 and value 7.
void Quest::AddProgress(int64_t value) {
  progress.lastValue = progress.value;
  progress.value += value;
}

// An equal or lower value changes neither field, so lastValue still shows the last real step: at
// 5, an update to 8 gives 5 and 8, and a later update to 3 leaves both.
void Quest::UpdateProgress(int64_t value) {
  if (progress.value >= value) return;
  progress.lastValue = progress.value;
  progress.value = value;
}

// ---------------------------------------------------------------- QuestGroup

QuestGroup::QuestGroup(const QuestGroupDetail& groupDetail)
    : GroupObject(groupDetail), refreshTime(groupDetail.id) {}

QuestGroup::DetailPtr QuestGroup::GetDetail() const { return QuestAsset::Ins()->FindGroup(id); }

std::string QuestGroup::ToString() const {
  const auto detail = Detail();
  return detail ? detail->name : std::string();
}

bool QuestGroup::RemoveOnCompleted() const {
  const auto detail = Detail();
  return detail && detail->removeOnCompleted;
}

// A group whose definition is missing answers false here and in the two similar checks, so it
// counts as neither removable nor refreshing.
bool QuestGroup::IsRefreshOnCompleted() const {
  const auto detail = Detail();
  return detail && detail->refreshConfig.type == QuestRefeshType::OnCompleted;
}

bool QuestGroup::IsRefreshOnTime() const {
  const auto detail = Detail();
  return detail && detail->refreshConfig.type == QuestRefeshType::OnTime;
}

double QuestGroup::LastSeconds() const { return refreshTime.DiffSeconds(); }

void QuestGroup::Notify() const {
  if (UserQuest* quests = UserQuest::Ins()) quests->Notify(std::to_string(id));
}

// Tells only whether the milestone is still unrecorded; whether the group has enough points is for
// the caller to check.
bool QuestGroup::CanClaim(int32_t milestone) const {
  return std::find(pointClaimeds.begin(), pointClaimeds.end(), milestone) == pointClaimeds.end();
}

// A repeated claim returns early, so the list holds no duplicates and nobody is notified twice.
void QuestGroup::DoClaim(int32_t milestone) {
  if (!CanClaim(milestone)) return;
  pointClaimeds.push_back(milestone);
  UserQuest* quests = UserQuest::Ins();
  if (!quests) return;
  quests->dirty = true;
  Notify();
  // The event needs a shared pointer, which comes from UserQuest's lookup. A group object that is
  // no longer the registered one for its id raises no event.
  if (auto self = quests->FindGroup(id); self && self.get() == this) quests->onGroupUpdated(self);
}

// The definition's reward is the fallback; a matching entry in the group's layer replaces it as it
// stands, even when that entry's reward is null. The layer is looked up once and then kept until
// Reset.
std::shared_ptr<RewardDetail> QuestGroup::GetReward(const Quest& quest) {
  const auto detail = quest.Detail();
  std::shared_ptr<RewardDetail> reward = detail ? detail->reward : nullptr;
  if (layerId == -1) return reward;
  if (!groupLayer_) groupLayer_ = QuestAsset::Ins()->GetQuestGroupLayer(layerId, id);
  if (!groupLayer_) return reward;
  for (const auto& entry : groupLayer_->quests)
    if (entry && entry->questId == quest.DetailId()) return entry->reward;
  return reward;
}

void QuestGroup::AddPoint(int32_t value) {
  const int32_t last = point;
  // Summed in 64 bits so that the clamp sees the true result: 3 plus -5 becomes 0, and the largest
  // int32 plus 1 stays at the largest. The event is raised even when the clamp leaves the points
  // unchanged.
  const int64_t sum = static_cast<int64_t>(last) + value;
  point = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
  if (!onPointUpdated.Empty()) onPointUpdated(last, point);
}

void QuestGroup::Reset() {
  layerId = -1;
  // Must go together with layerId, otherwise GetReward would keep paying from the old layer once a
  // new id is set. The refresh time, the removed flag and removedQuests are left as they are.
  groupLayer_.reset();
  completed = false;
  point = 0;
  pointClaimeds.clear();
}

}  // namespace zelko
