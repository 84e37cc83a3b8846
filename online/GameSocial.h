#pragma once
// Invites. A player's invite link is a short dynamic link whose long form carries the player's user id
// under "inviteby"; the player shares it through the share sheet. A player who opens the app through
// such a link leaves one record {InvitedId} in the inviter's area of the cloud database
// ("Invite-Rewards/<inviter>/List"), once. The inviter's app counts the records of players it has not
// counted yet into the invite count, deletes them, and picks the invite reward the count has reached;
// the claim grants it once, through the grant journal.
//
// The inviter id of a link names a cloud path: only a well-formed user id other than the player's own
// is taken. Each invited player counts once, so a record left by a failed delete, or a second record of
// the same player, is never counted again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definitions/RewardAsset.h"
#include "platform/Task.h"
#include "player/ConsumedRewards.h"

namespace zelko {

// One accepted invite as it is stored.
struct RemoteInviteData {
  // The document's id; not a stored field.
  std::string Id;
  std::string InvitedId;

  RemoteInviteData() = default;
  explicit RemoteInviteData(std::string invitedId) : InvitedId(std::move(invitedId)) {}
};

class GameSocial {
 public:
  static constexpr const char* inviteBy = "inviteby";
  static constexpr const char* InviteRewardsCollection = "Invite-Rewards";
  static constexpr const char* kListCollection = "List";
  // How long a user id may be.
  static constexpr size_t kMaxUserIdLength = 128;

  // The reward the last count check found reached and not claimed; none at start and once claimed.
  static std::shared_ptr<zelko::InviteReward> InviteReward();
  // The records the last count check read; none before the first.
  static const std::optional<std::vector<RemoteInviteData>>& RemoteInviteRewards();
  static int32_t InviteCount();

  // Letters, digits, '-' and '_', 1 to kMaxUserIdLength of them.
  static bool IsUserId(const std::string& id);

  // With an invite link received (by a player not recorded as invited yet), starts the write of this
  // player's record under the inviter. The write runs on by itself; the player is marked invited once
  // it has landed. Errors are logged.
  static void CheckInvitedByInviteLink();
  // With an invite link of the player's own: counts the new records, deletes those read, and picks the
  // reward reached by the count. Started, not awaited, by its caller.
  static platform::Task<void> CheckRewardByInviteLink();
  // The records under the player; empty (and an error logged) when they can not be read.
  static platform::Task<std::vector<RemoteInviteData>> GetRemoteInviteRewards();
  // Deletes the records the last check read, in one batch; runs on by itself.
  static void ClearRemoteInviteRewards();
  // Grants the picked reward once and marks it claimed; none (and nothing granted) when no reward is
  // picked, it is claimed already, or the grant can not be recorded now (it stays picked).
  static ConsumedRewards* ClaimInviteReward();
  // The player's invite link, made (and kept) on the first call. Fails with the short-link service's
  // error, or without a user id.
  static platform::Task<std::string> GetOrCreateInviteLink();
  // Opens the share sheet with the text and the link; completes when the sheet answers.
  static platform::Task<void> Share(std::string content, std::string url);
  // The same with Facebook Messenger as the only target.
  static platform::Task<void> ShareViaMessenger(std::string content, std::string url);
  static bool HasMessenger();
};

}  // namespace zelko
