#pragma once
// The player's invite state: the invite link, how many players joined through it (and which, so no
// one counts twice), the invite rewards already claimed (by their invite-count requirement), and whose
// invite brought this player in. The invite service sets and reads it; claims go through the grant
// journal, which finds this store as kStoreName.
// It is cloud-capable like the other parts, but the boot never connects it to the cloud document, so
// its data stays in the local save file.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "player/FirestoreUserData.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"

namespace zelko {

class UserSocialData : public RemotableUserData<FirestoreUserData> {
 public:
  static constexpr const char* kStoreName = "UserSocialData";

  // Not saved.
  platform::Event<> OnInviteLinkUpdated;
  platform::Event<> OnInviteCountUpdated;

  // Saved.
  std::string inviteLink;
  int32_t inviteCount = 0;
  std::vector<int32_t> InviteRewardIds;
  // The user ids of the players counted into inviteCount.
  std::vector<std::string> countedInvitedIds;
  // The inviter whose link this player's invite was recorded for; "" while none was.
  std::string invitedBy;

  static UserSocialData* Ins() { return LocalData::Get<UserSocialData>(); }

  // On the instance; "" and 0 when there is none.
  static std::string InviteLink();
  // Stores the link and raises OnInviteLinkUpdated, also when it did not change.
  static void set_InviteLink(const std::string& link);
  static int32_t InviteCount();
  // Nothing when equal to the current count.
  static void set_InviteCount(int32_t count);

  bool CanClaimInviteReward(int32_t inviteRequire) const;
  bool Counted(const std::string& invitedId) const;
  void AddClaimedInviteRewards(int32_t inviteRequire);

  ZELKO_SAVED_FIELDS(RemotableUserData, inviteLink, inviteCount, InviteRewardIds, countedInvitedIds, invitedBy)

 protected:
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;
};

}  // namespace zelko
