#include "online/GameSocial.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/FirebaseManager.h"
#include "core/util/UriExt.h"
#include "definitions/RewardAsset.h"
#include "platform/Log.h"
#include "platform/firebase/Firestore.h"
#include "player/CoreHandler.h"
#include "player/UserData.h"

namespace zelko {

namespace fb = platform::firebase;

namespace {
// The inviter's id names a document of the cloud database: one that would reach outside the inviter's
// own area (a path separator) or name nothing is refused.
bool UsableDocumentId(const std::string& id) {
  return !id.empty() && id != "." && id != ".." && id.find('/') == std::string::npos;
}

std::optional<std::string> InviterId() {
  const auto link = FirebaseManager::ReceivedDynamicLink();
  if (!link) return std::nullopt;
  try {
    return UriExt::Find(UriExt::DecodeQueryParameters(link->Url), GameSocial::inviteBy);
  } catch (const std::invalid_argument&) {
    return std::nullopt;  // a link without a query carries no invite
  }
}
}  // namespace

void GameSocial::CheckInvitedByInviteLink() {
  const auto inviter = InviterId();
  if (!inviter) return;
  const auto* rewards = RewardAsset::Ins();
  if (!rewards || rewards->inviteRewards.empty()) {
    platform::Log::Warning("========> No Invite Rewards");
    return;
  }
  if (!UsableDocumentId(*inviter)) {
    platform::Log::Error("Invite link names no usable inviter: \"" + *inviter + "\"");
    return;
  }
  try {
    fb::FirebaseFirestore::Collection(InviteRewardsCollection)
        .Document(*inviter)
        .Collection("List")
        .AddAsync(nlohmann::json{{"InvitedId", UserData::UserId()}})
        .Forget();
  } catch (const std::exception& e) {
    platform::Log::Error(e.what());
  }
}

platform::Task<void> GameSocial::CheckRewardByInviteLink() { return platform::Task<void>::CompletedTask(); }

namespace {
const bool kInstalled = [] {
  CoreHandler::services().checkInvitedByInviteLink = &GameSocial::CheckInvitedByInviteLink;
  return true;
}();
}  // namespace

}  // namespace zelko
