/*
 * Keeps the player's invite link, invite count and claimed invite rewards, and copies changes into
 * the cloud document. The static accessors work on the instance from Ins() and fall back to empty
 * results or do nothing without one. The setters raise events whose handlers, added in OnLoad when
 * remote storage is on, queue the writes; claimed rewards are queued directly.
 */
#include "player/UserSocialData.h"

#include <algorithm>

#include "core/config/GlobalConfig.h"
#include "player/GrantJournal.h"

namespace zelko {

namespace {
// Invite reward claims go through the grant journal, which finds this store by name.
[[maybe_unused]] const bool kGrantStore = (GrantJournal::RegisterStore(UserSocialData::kStoreName,
                                                                       []() -> BaseUserData* { return UserSocialData::Ins(); }),
                                           true);
}  // namespace

std::string UserSocialData::InviteLink() {
  auto* data = Ins();
  return data ? data->inviteLink : std::string();
}

void UserSocialData::set_InviteLink(const std::string& link) {
  auto* data = Ins();
  if (!data) return;
  data->inviteLink = link;
  data->dirty = true;
  data->OnInviteLinkUpdated.Invoke();
}

int32_t UserSocialData::InviteCount() {
  auto* data = Ins();
  return data ? data->inviteCount : 0;
}

// An unchanged count stops here, so setting 5 over 5 raises no event and queues no write.
void UserSocialData::set_InviteCount(int32_t count) {
  auto* data = Ins();
  if (!data || data->inviteCount == count) return;
  data->inviteCount = count;
  data->OnInviteCountUpdated.Invoke();
  data->DirtyAndNotify();
}

// True means only that this value is not among the claimed ones; inviteCount is not compared here.
bool UserSocialData::CanClaimInviteReward(int32_t inviteRequire) const {
  return std::find(InviteRewardIds.begin(), InviteRewardIds.end(), inviteRequire) == InviteRewardIds.end();
}

bool UserSocialData::Counted(const std::string& invitedId) const {
  return std::find(countedInvitedIds.begin(), countedInvitedIds.end(), invitedId) != countedInvitedIds.end();
}

// A repeated claim changes nothing, so the list holds a value once. The document gets the whole
// list, not just the new entry.
void UserSocialData::AddClaimedInviteRewards(int32_t inviteRequire) {
  if (!CanClaimInviteReward(inviteRequire)) return;
  InviteRewardIds.push_back(inviteRequire);
  DirtyAndNotify();
  if (auto* remote = FindRemoteData()) {
    remote->InviteRewardIds = InviteRewardIds;
    remote->AddRequest("InviteRewardIds", InviteRewardIds);
  }
}

void UserSocialData::OnLoad() {
  RemotableUserData::OnLoad();
  auto* config = GlobalConfig::Ins();
  if (!config || !config->StoreRemoteData()) return;
  OnInviteLinkUpdated.Add([this] {
    if (auto* remote = FindRemoteData()) {
      remote->InviteLink = inviteLink;
      remote->AddRequest("InviteLink", inviteLink);
    }
  });
  OnInviteCountUpdated.Add([this] {
    if (auto* remote = FindRemoteData()) {
      remote->InviteCount = inviteCount;
      remote->AddRequest("InviteCount", inviteCount);
    }
  });
}

// Assigns the fields directly, not through the setters, so values just read are not queued again.
// Without a link in the document the local one stays.
void UserSocialData::OnRemoteDataSync(FirestoreUserData* remoteData) {
  if (!remoteData) return;
  inviteLink = remoteData->InviteLink.value_or(inviteLink);
  inviteCount = remoteData->InviteCount;
}

void UserSocialData::OnRemoteDataCreated(FirestoreUserData* remoteData) {
  if (!remoteData) return;
  remoteData->InviteLink = inviteLink;
  remoteData->AddRequest("InviteLink", inviteLink);
  remoteData->AddRequest("InviteCount", inviteCount);
}

}  // namespace zelko
