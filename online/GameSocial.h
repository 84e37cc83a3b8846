#pragma once
// Invites. A player opened through another player's invite link (its query carries the inviter's user
// id under "inviteby") leaves a record in the inviter's area of the cloud database.
#include "platform/Task.h"

namespace zelko {

class GameSocial {
 public:
  static constexpr const char* inviteBy = "inviteby";
  static constexpr const char* InviteRewardsCollection = "Invite-Rewards";

  // With an invite link received, adds {InvitedId: own user id} to "Invite-Rewards/<inviter>/List".
  // The write runs on by itself; errors are logged and swallowed.
  static void CheckInvitedByInviteLink();
  // Started, not awaited, by its caller. Counting invites is not built yet: nothing is read or granted.
  static platform::Task<void> CheckRewardByInviteLink();
};

}  // namespace zelko
