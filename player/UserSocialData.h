#pragma once
// The player's invite state: the invite link, how many players joined through it, and the invite
// rewards already claimed (by their invite-count requirement). The invite service sets and reads it.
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
  // Not saved.
  platform::Event<> OnInviteLinkUpdated;
  platform::Event<> OnInviteCountUpdated;

  // Saved.
  std::string inviteLink;
  int32_t inviteCount = 0;
  std::vector<int32_t> InviteRewardIds;

  static UserSocialData* Ins() { return LocalData::Get<UserSocialData>(); }

  // On the instance; "" and 0 when there is none.
  static std::string InviteLink();
  // Stores the link and raises OnInviteLinkUpdated, also when it did not change.
  static void set_InviteLink(const std::string& link);
  static int32_t InviteCount();
  // Nothing when equal to the current count.
  static void set_InviteCount(int32_t count);

  bool CanClaimInviteReward(int32_t inviteRequire) const;
  void AddClaimedInviteRewards(int32_t inviteRequire);

  ZELKO_SAVED_FIELDS(RemotableUserData, inviteLink, inviteCount, InviteRewardIds)

 protected:
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;
};

}  // namespace zelko
