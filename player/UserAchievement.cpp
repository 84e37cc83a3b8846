/*
 * Keeps the achievement records in step with their definitions, answers whether one can be
 * claimed, and carries out the claim. The base class drives the creation of records and groups
 * through the small overrides here, which look everything up in the achievement asset. Progress is
 * not stored: it is read from the player's stats each time. A claim is recorded in the grant
 * journal first, then marked on the record, then paid, and only after that are events raised and
 * observers told.
 */
#include "player/UserAchievement.h"


#include <algorithm>
#include <string>

#include "core/util/RecordJson.h"
#include "player/GrantJournal.h"
#include "player/RewardConsumer.h"
#include "player/UserData.h"
#include "player/UserQuest.h"

namespace zelko {

namespace {
// Claims of this store go through the grant journal, which finds it by name.
[[maybe_unused]] const bool kGrantStore = (GrantJournal::RegisterStore(UserAchievement::kStoreName, []() -> BaseUserData* { return UserAchievement::Ins(); }), true);
}  // namespace

ZELKO_JSON_DEFINE(Achievement)
ZELKO_JSON_DEFINE(AchievementGroup)

// ---------------------------------------------------------------- Achievement

Achievement::DetailPtr Achievement::GetDetail() const { return AchievementAsset::Ins()->Find(detailId); }

// Returns a reference, so the fallback for a record whose definition is gone has to be a static
// object.
const StatRequireDetail& Achievement::Require() const {
  static const StatRequireDetail kNone;
  const auto detail = Detail();
  return detail ? detail->require : kNone;
}

int32_t Achievement::Progress() const { return UserData::Stat(Require().statId).AsInt(); }

// Reaching the value is enough: with 10 required, a stat of 9 can not be claimed and 10 can. An
// earlier claim is not considered here, so callers check Claimed as well.
bool Achievement::CanClaim() const { return static_cast<int64_t>(Progress()) >= Require().value; }

int32_t Achievement::GroupId() const {
  const auto detail = Detail();
  return detail ? detail->groupId : -1;
}

// Observers are notified even when the value stays the same.
void Achievement::set_Active(bool value) {
  active = value;
  Notify();
}

void Achievement::set_Claimed(bool value) {
  claimed = value;
  Notify();
}

// Does nothing while there is no quest store, whose observer list carries these notifications.
void Achievement::Notify() const {
  if (UserQuest* quests = UserQuest::Ins()) quests->Notify(std::to_string(detailId));
}

void Achievement::Subscibe(IObserver* observer) const {
  if (UserQuest* quests = UserQuest::Ins()) quests->Subscribe(observer, std::to_string(detailId));
}

void Achievement::Unsubcribe(IObserver* observer) const {
  if (UserQuest* quests = UserQuest::Ins()) quests->Unsubscribe(observer);
}

AchievementGroup::DetailPtr AchievementGroup::GetDetail() const { return AchievementAsset::Ins()->FindGroup(id); }

// ---------------------------------------------------------------- UserAchievement

void UserAchievement::ToJson(nlohmann::json& out) const { WriteSaved(out, *this); }
void UserAchievement::FromJson(const nlohmann::json& in) { ReadSaved(in, *this); }

// The base class loads first, because each leftover payment changes and records this same store.
void UserAchievement::OnLoad() {
  BaseUserDataGroup::OnLoad();
  journal.PayLeftovers(*this, kStoreName);
}

bool UserAchievement::CanCreateData(const DataDetailPtr& detail, const GroupPtr&) {
  // An achievement removed on claim was paid: it does not come back unclaimed.
  return std::find(claimedRemoved.begin(), claimedRemoved.end(), detail->id) == claimedRemoved.end();
}

UserAchievement::DataPtr UserAchievement::CreateNew(const DataDetailPtr& detail) {
  return std::make_shared<Achievement>(*detail);
}

UserAchievement::DataDetailPtr UserAchievement::FindDetail(int32_t detailId) {
  return AchievementAsset::Ins()->Find(detailId);
}

std::vector<UserAchievement::DataDetailPtr> UserAchievement::FindDetailsByGroup(int32_t groupId) {
  return AchievementAsset::Ins()->FindByGroup(groupId);
}

UserAchievement::GroupPtr UserAchievement::CreateNewGroup(const GroupDetailPtr& groupDetail) {
  return std::make_shared<AchievementGroup>(*groupDetail);
}

UserAchievement::GroupDetailPtr UserAchievement::FindGroupDetail(int32_t groupId) {
  return AchievementAsset::Ins()->FindGroup(groupId);
}

UserAchievement::GroupDetailPtr UserAchievement::FindGroupDetail(const DataDetailPtr& detail) {
  return AchievementAsset::Ins()->FindGroup(detail->groupId);
}

std::vector<UserAchievement::GroupDetailPtr> UserAchievement::GroupDetails() { return AchievementAsset::Ins()->Groups(); }

// True at the first record that is reached but unclaimed. Active and Hide play no part.
bool UserAchievement::HaveAchievementReward(int32_t achievementGroupId) {
  for (const auto& achievement : FindByGroup(achievementGroupId))
    if (achievement && achievement->CanClaim() && !achievement->Claimed()) return true;
  return false;
}

// A null, unreached or already claimed achievement is ignored without an event, so a repeated call
// pays nothing more.
void UserAchievement::Claim(const AchievementPtr& achievement) {
  if (!achievement || !achievement->CanClaim() || achievement->Claimed()) return;
  const auto detail = achievement->Detail();
  // The claim, its reward and (for one removed on claim) the mark that keeps it from coming back are one
  // grant, recorded before anything changes.
  RewardGrant grant("achievement " + std::to_string(achievement->DetailId()), this, kStoreName);
  if (detail && detail->reward) RewardConsumer::AddReward(grant, *detail->reward, 1);
  // A claim without anything to give skips the journal, and the dirty flag at the end is what
  // marks it for saving. For one that pays, a failed Record returns while the record is still
  // unclaimed, so the player can try again.
  const bool pays = grant.Pays();
  if (pays && !grant.Record()) {
    platform::Log::Error("UserAchievement: achievement " + std::to_string(achievement->DetailId()) +
                         " can not be claimed now: its reward can not be recorded");
    return;
  }
  // The id is noted and the record marked before Pay, so that what the payment writes of this
  // store already contains the claim. The search keeps an id from being listed twice.
  const bool removes = detail && detail->removeOnClaimed;
  if (removes && std::find(claimedRemoved.begin(), claimedRemoved.end(), detail->id) == claimedRemoved.end())
    claimedRemoved.push_back(detail->id);
  achievement->set_Claimed(true);

  // Handlers get a null result when the achievement gave nothing. Otherwise it is the shared list,
  // which the next grant clears.
  ConsumedRewards* consumed = pays ? RewardConsumer::Pay(grant) : nullptr;
  onAchievementClaimed(achievement, consumed);

  // Removal waits until the claimed event is over, so its handlers still find the record in its
  // group.
  if (removes) {
    Remove(achievement);
    onAchievementRemoved(achievement);
  }
  // set_Claimed has already notified once, before the payment; this second call lets observers see
  // the state after payment and removal. The group's scope is notified on this store, not on the
  // quest store.
  achievement->Notify();
  BaseUserData::Notify(std::to_string(achievement->GroupId()));
  dirty = true;
}

}  // namespace zelko
