/*
 * Keeps, for each stat progress track, which levels can be claimed and which have been, on a
 * normal and a premium line. A reached level enters a line's claimable list, and a claim moves it
 * to the claimed list and grants its bundle. StatProgressGroup holds these rules for one track;
 * UserProgress finds the track, and only when something changed marks the store dirty, notifies
 * and raises an event. With remote storage on, handlers attached at load turn those events into
 * field updates of the cloud document. A sync runs the other way and overwrites the local lists.
 */
#include "player/UserProgress.h"

#include <algorithm>

#include "core/config/GlobalConfig.h"
#include "core/util/RecordJson.h"
#include "player/GrantJournal.h"
#include "player/RewardConsumer.h"

namespace zelko {

namespace {
// Lets the grant journal reach this store by name; registered during static initialisation, with a
// function that fetches the store.
[[maybe_unused]] const bool kGrantStore = (GrantJournal::RegisterStore(UserProgress::kStoreName, []() -> BaseUserData* { return UserProgress::Ins(); }), true);
}  // namespace
namespace {

bool Contains(const std::vector<int32_t>& list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Returns a reference into the level, so the result must not outlive it.
const std::shared_ptr<RewardDetail>& Bundle(const ProgressDetail& level, bool premium) {
  return premium ? level.premiumReward : level.reward;
}

// A missing bundle and an empty one both count as no reward, which keeps such a level out of the
// claimable list.
bool HoldsReward(const std::shared_ptr<RewardDetail>& bundle) { return bundle && !bundle->rewards().empty(); }

RemoteProgressGroup MakeRemote(const StatProgressGroup& record) {
  RemoteProgressGroup entry;
  entry.Id = record.id;
  entry.PremiumUnlocked = record.premiumUnlocked;
  entry.CanClaims = record.canClaims;
  entry.Claimeds = record.claimeds;
  entry.PremiumCanClaims = record.premiumCanClaims;
  entry.PremiumClaimeds = record.premiumClaimeds;
  return entry;
}

}  // namespace

// --- one track ---

std::shared_ptr<StatProgressGroupDetail> StatProgressGroup::Detail() {
  if (!_detail) _detail = StatProgressAsset::Ins()->FindGroup(id);
  return _detail;
}

bool StatProgressGroup::UpdateRewardCanClaim(const LevelPtr& level) {
  const auto detail = Detail();
  if (!level || !detail) return false;
  const auto& levels = detail->progresses;
  // Levels are matched by id, not by pointer, and a level of another track is refused before any
  // list changes.
  const bool ofTrack = std::any_of(levels.begin(), levels.end(), [&](const LevelPtr& l) { return l && l->id == level->id; });
  if (!ofTrack) return false;
  // Both lines are worked out before being combined. Written as one "or" expression, a success on
  // the normal line would skip the premium one.
  const bool normal = UpdateRewardCanClaim(level, false);
  const bool premium = premiumUnlocked && UpdateRewardCanClaim(level, true);
  return normal || premium;
}

bool StatProgressGroup::UpdateRewardCanClaim(const LevelPtr& level, bool premium) {
  if (!level || !HoldsReward(Bundle(*level, premium))) return false;
  auto& canClaim = CanClaimList(premium);
  // Makes repeated reports harmless: a level already waiting or already claimed is not added
  // again, and the result is false, so no event follows.
  if (Contains(canClaim, level->id) || Contains(ClaimedList(premium), level->id)) return false;
  canClaim.push_back(level->id);
  return true;
}

bool StatProgressGroup::CanClaimReward(const LevelPtr& level, bool premium) const {
  return level && Contains(premium ? premiumCanClaims : canClaims, level->id);
}

bool StatProgressGroup::ClaimReward(const LevelPtr& level, bool premium, BaseUserData* owner) {
  if (!level) return false;
  auto& canClaim = CanClaimList(premium);
  auto& claimed = ClaimedList(premium);
  if (Contains(claimed, level->id) || !Contains(canClaim, level->id)) return false;
  // With 3 and 4 claimable and 1 claimed, claiming 3 leaves 4 claimable and 1, 3 claimed. Both
  // lists are captured by reference, so this changes the record itself.
  const auto mark = [&] {
    std::erase(canClaim, level->id);
    claimed.push_back(level->id);
  };
  const auto& bundle = Bundle(*level, premium);
  // Without an owner there is no journal entry: the level is marked first, then the bundle is
  // consumed. A level without a bundle is still marked and reported as claimed.
  if (!owner) {
    mark();
    if (bundle) RewardConsumer::ConsumeReward(*bundle, 1);
    return true;
  }
  // Kept by the store that owns the track: the claim and its reward are one grant of the journal.
  const std::string source = std::string(premium ? "premium " : "") + "level " + std::to_string(level->id) +
                             " of track " + std::to_string(id);
  // The source text reads, for example, "premium level 3 of track 2", or "level 3 of track 2" on
  // the normal line.
  return RewardConsumer::Claim(*owner, UserProgress::kStoreName, source, bundle.get(), 1, mark);
}

bool StatProgressGroup::UnlockPremium() {
  if (premiumUnlocked) return false;
  premiumUnlocked = true;
  return true;
}

ZELKO_JSON_DEFINE(StatProgressGroup)

// --- the tracks ---

std::shared_ptr<StatProgressGroup> UserProgress::FindGroup(int32_t groupId) const {
  const auto it = groups.find(groupId);
  return it == groups.end() ? nullptr : it->second;
}

// The scope observers are notified under is the track id written as text.
void UserProgress::DirtyAndNotify(int32_t groupId) { DirtyAndNotify(std::to_string(groupId)); }

void UserProgress::UnlockProgress(int32_t groupId, const LevelPtr& level) {
  const auto record = FindGroup(groupId);
  if (!record || !level || !record->UpdateRewardCanClaim(level)) return;
  DirtyAndNotify(groupId);
  onUnlocked.Invoke(*record);
}

void UserProgress::UnlockProgresses(int32_t groupId, const std::vector<LevelPtr>& levels, bool premium) {
  const auto record = FindGroup(groupId);
  // A closed premium line takes no levels, whereas the normal line needs no such check.
  if (!record || (premium && !record->premiumUnlocked)) return;
  bool added = false;
  // The call stands before the "or" so that it runs for each level; the other way round, the loop
  // would stop adding after the first success. Observers then hear once for the whole batch.
  for (const auto& level : levels) added = record->UpdateRewardCanClaim(level, premium) || added;
  if (!added) return;
  DirtyAndNotify(groupId);
  onUnlocked.Invoke(*record);
}

bool UserProgress::UnlockPremium(int32_t groupId) {
  const auto record = FindGroup(groupId);
  if (!record || !record->UnlockPremium()) return false;
  DirtyAndNotify(groupId);
  onPremiumUnlocked.Invoke(*record);
  return true;
}

void UserProgress::ClaimReward(int32_t groupId, const LevelPtr& level, bool premium) {
  const auto record = FindGroup(groupId);
  if (!record || !level || !record->ClaimReward(level, premium, this)) return;
  DirtyAndNotify(groupId);
  onClaimed.Invoke(*record, premium);
}

void UserProgress::OnLoad() {
  RemotableUserData::OnLoad();
  const auto* asset = StatProgressAsset::Ins();
  // Drops records whose track definition is gone, and null records, which later code would
  // dereference.
  std::erase_if(groups, [&](const auto& entry) { return !entry.second || !asset->FindGroup(entry.first); });
  // Tracks defined since the last save get an empty record; existing records keep their lists.
  for (const auto& track : asset->groups)
    if (track && !groups.count(track->id)) groups[track->id] = std::make_shared<StatProgressGroup>(*track);

  if (GlobalConfig::Ins()->StoreRemoteData()) {
    onPremiumUnlocked.Add([this](StatProgressGroup& record) { OnPremiumUnlockedRemote(record); });
    onClaimed.Add([this](StatProgressGroup& record, bool premium) { OnClaimedRemote(record, premium); });
    onUnlocked.Add([this](StatProgressGroup& record) { OnUnlockedRemote(record); });
  }
}

// --- cloud document ---

std::string UserProgress::Path(const StatProgressGroup& record) { return "Progresses." + std::to_string(record.id); }

// The pointer leads into the document's own map and is valid only until that map is replaced, as
// OnRemoteDataCreated does. Use it at once and do not store it.
RemoteProgressGroup* UserProgress::RemoteEntry(const StatProgressGroup& record) const {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc || !doc->Progresses) return nullptr;
  const auto it = doc->Progresses->find(std::to_string(record.id));
  return it == doc->Progresses->end() ? nullptr : &it->second;
}

void UserProgress::UpdateRemoteLine(const StatProgressGroup& record, RemoteProgressGroup& entry, bool premium) const {
  auto& canClaims = premium ? entry.PremiumCanClaims : entry.CanClaims;
  auto& claimeds = premium ? entry.PremiumClaimeds : entry.Claimeds;
  canClaims = premium ? record.premiumCanClaims : record.canClaims;
  claimeds = premium ? record.premiumClaimeds : record.claimeds;
  // "Progresses.<id>.CanClaims", or ".PremiumCanClaims" for the premium line.
  const std::string prefix = Path(record) + (premium ? ".Premium" : ".");
  // Not checked for null: callers pass an entry obtained from RemoteEntry, which exists only when
  // there is a document.
  FirestoreUserData* doc = FindRemoteData();
  doc->AddRequest(prefix + "CanClaims", canClaims);
  doc->AddRequest(prefix + "Claimeds", claimeds);
}

void UserProgress::OnUnlockedRemote(StatProgressGroup& record) {
  RemoteProgressGroup* entry = RemoteEntry(record);
  if (!entry) return;
  // The event does not say which line changed, so the normal line is sent each time and the
  // premium line whenever it is open.
  UpdateRemoteLine(record, *entry, false);
  if (record.premiumUnlocked) UpdateRemoteLine(record, *entry, true);
}

void UserProgress::OnClaimedRemote(StatProgressGroup& record, bool premium) {
  RemoteProgressGroup* entry = RemoteEntry(record);
  if (!entry) return;
  UpdateRemoteLine(record, *entry, premium);
}

void UserProgress::OnPremiumUnlockedRemote(StatProgressGroup& record) {
  RemoteProgressGroup* entry = RemoteEntry(record);
  if (!entry) return;
  entry->PremiumUnlocked = true;
  // Queues the flag by its own path, for example "Progresses.7.PremiumUnlocked", leaving the rest
  // of the entry alone. The premium lists follow.
  FindRemoteData()->AddRequest(Path(record) + ".PremiumUnlocked", true);
  UpdateRemoteLine(record, *entry, true);
}

void UserProgress::OnRemoteDataCreated(FirestoreUserData* doc) {
  if (!doc) return;
  std::map<std::string, RemoteProgressGroup> entries;
  for (const auto& [id, record] : groups) entries[std::to_string(id)] = MakeRemote(*record);
  // The whole map is replaced and queued as one value, unlike the single-field updates above.
  doc->Progresses = entries;
  doc->AddRequest("Progresses", json_io::Write(*doc->Progresses));
}

void UserProgress::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc) return;
  if (!doc->Progresses) {
    OnRemoteDataCreated(doc);
    return;
  }
  for (const auto& [key, entry] : *doc->Progresses) {
    const auto record = FindGroup(entry.Id);
    // Entries without a local record are skipped, and a track the document lacks keeps its local
    // lists.
    if (!record) continue;
    // Once open, the premium line stays open.
    if (entry.PremiumUnlocked) record->premiumUnlocked = true;
    // The lists are replaced, not merged: a level claimable only locally is gone after the sync.
    record->canClaims = entry.CanClaims;
    record->claimeds = entry.Claimeds;
    record->premiumCanClaims = entry.PremiumCanClaims;
    record->premiumClaimeds = entry.PremiumClaimeds;
  }
  // Marks the store dirty without raising the track events, so the remote handlers do not send the
  // same values back.
  dirty = true;
}

}  // namespace zelko
