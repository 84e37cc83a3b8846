/*
 * Handles both ends of an invite, plus sharing. On the invited side, the inviter's id from a
 * received link leads to a record in that inviter's Firestore list, and invitedBy is saved. On the
 * inviter's side, CheckRewardByInviteLink reads the list, counts new players, saves, picks a
 * reward to offer and deletes the records; ClaimInviteReward then pays the offer. S() carries the
 * offer, the records read and the recording flag between these calls until an engine reset.
 */
#include "online/GameSocial.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/config/FirebaseManager.h"
#include "core/config/ThirdPartyConfig.h"
#include "core/util/Singleton.h"
#include "core/util/UriExt.h"
#include "platform/Log.h"
#include "platform/ShareSheet.h"
#include "platform/firebase/Firestore.h"
#include "platform/firebase/WriteBatch.h"
#include "player/CoreHandler.h"
#include "player/RewardConsumer.h"
#include "player/UserData.h"
#include "player/UserSocialData.h"

namespace zelko {

namespace fb = platform::firebase;

namespace {

// What lives for the run.
struct Social {
  // The reward on offer, null when there is none: set by the reward check, dropped by the claim.
  std::shared_ptr<InviteReward> inviteReward;
  // The records of the last check, kept so that ClearRemoteInviteRewards knows which documents to
  // delete.
  std::optional<std::vector<RemoteInviteData>> remoteInviteRewards;
  // True while an invite is being written; it bars a second write before invitedBy is set.
  bool recording = false;
};

Social& S() {
  static Social social;
  ResetWithEngine<Social>([] { social = Social(); });
  return social;
}

// The value comes from outside and is not checked here; the caller must pass it through IsUserId
// before using it.
std::optional<std::string> InviterId() {
  const auto link = FirebaseManager::ReceivedDynamicLink();
  if (!link) return std::nullopt;
  try {
    return UriExt::Find(UriExt::DecodeQueryParameters(link->Url), GameSocial::inviteBy);
  } catch (const std::invalid_argument&) {
    return std::nullopt;  // a link without a query carries no invite
  }
}

// The id becomes a step of the document path, so callers check it with IsUserId first.
fb::CollectionReference ListOf(const std::string& userId) {
  return fb::FirebaseFirestore::Collection(GameSocial::InviteRewardsCollection)
      .Document(userId)
      .Collection(GameSocial::kListCollection);
}

platform::Task<void> RecordInvite(std::string inviter, std::string own) {
  // Clears the flag on every way out, so after a failed write, which leaves invitedBy empty, a
  // later link check can try again.
  struct Guard {
    ~Guard() { S().recording = false; }
  } guard;
  nlohmann::json record = nlohmann::json::object();
  record["InvitedId"] = own;
  try {
    co_await ListOf(inviter).AddAsync(std::move(record));
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("The invite could not be recorded: ") + e.what());
    co_return;
  }
  if (auto* social = UserSocialData::Ins()) {
    social->invitedBy = inviter;
    social->Save();
  }
}

// The last entry, in list order, whose requirement the count has reached.
std::shared_ptr<InviteReward> Reached(int32_t count) {
  const auto* asset = RewardAsset::Ins();
  if (!asset) return nullptr;
  std::shared_ptr<InviteReward> found;
  // With requirements 1, 3 and 10 and a count of 5, both 1 and 3 match and 3 is kept. Listed as 3,
  // 1 the result would be 1, so the asset's order decides.
  for (const auto& entry : asset->inviteRewards)
    if (entry && entry->require <= count) found = entry;
  return found;
}

// Catches its own failures because the caller does not wait for it. The batch is taken by value,
// so it lives as long as the coroutine.
platform::Task<void> CommitDelete(fb::WriteBatch batch) {
  try {
    co_await batch.CommitAsync();
  } catch (const std::exception& e) {
    // The records stay; their players are counted already, so the next check only deletes them.
    platform::Log::Error(std::string("The counted invites could not be deleted: ") + e.what());
  }
}

platform::Task<void> ShareTo(std::string content, std::string url, std::string target, bool log) {
  // Named first: a braced temporary inside a co_await expression is destroyed twice by some compilers.
  platform::SharedContent shared{std::move(content), std::move(url), std::move(target)};
  const platform::ShareResult result = co_await platform::ShareSheet::Share(std::move(shared));
  if (log) platform::Log::Info("OnShareCallback " + platform::ToString(result.outcome) + " " + result.chosenApp);
}

}  // namespace

std::shared_ptr<InviteReward> GameSocial::InviteReward() { return S().inviteReward; }

const std::optional<std::vector<RemoteInviteData>>& GameSocial::RemoteInviteRewards() {
  return S().remoteInviteRewards;
}

int32_t GameSocial::InviteCount() { return UserSocialData::InviteCount(); }

// Ids go into Firestore paths and into the invite link's query, so "/" or "&" must not pass:
// "ab/c" is refused. The explicit ranges keep the test to ASCII, whatever the locale.
bool GameSocial::IsUserId(const std::string& id) {
  if (id.empty() || id.size() > kMaxUserIdLength) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

void GameSocial::CheckInvitedByInviteLink() {
  const auto inviter = InviterId();
  if (!inviter) return;
  const auto* rewards = RewardAsset::Ins();
  if (!rewards || rewards->inviteRewards.empty()) {
    platform::Log::Warning("========> No Invite Rewards");
    return;
  }
  const std::string own = UserData::UserId();
  if (!IsUserId(*inviter)) {
    platform::Log::Error("Invite link names no usable inviter");
    return;
  }
  if (!IsUserId(own)) {
    platform::Log::Error("Invite link: this player has no user id to be recorded with");
    return;
  }
  if (*inviter == own) {
    platform::Log::Warning("Invite link: the player's own link is not an invite");
    return;
  }
  auto* social = UserSocialData::Ins();
  if (!social) return;
  // invitedBy is the saved mark of a finished recording, the flag covers one still under way;
  // together they allow one invite per player.
  if (!social->invitedBy.empty() || S().recording) {
    platform::Log::Info("Invite link: this player's invite is recorded already");
    return;
  }
  // Set before the coroutine starts: its guard clears the flag, and if it finished at once,
  // setting the flag afterwards would leave it stuck.
  S().recording = true;
  try {
    RecordInvite(*inviter, own).Forget();
  } catch (const std::exception& e) {
    // Covers a failure to start the coroutine, where no guard exists yet to clear the flag.
    S().recording = false;
    platform::Log::Error(e.what());
  }
}

platform::Task<void> GameSocial::CheckRewardByInviteLink() {
  // Invites reach this player through the own link, so without one the read is spared.
  if (UserSocialData::InviteLink().empty()) co_return;
  std::vector<RemoteInviteData> records = co_await GetRemoteInviteRewards();
  // Keeps all the records, also those skipped below, so that they are deleted too.
  S().remoteInviteRewards = records;
  auto* social = UserSocialData::Ins();
  if (!social) co_return;
  const std::string own = UserData::UserId();
  std::vector<std::string> added;
  for (const auto& record : records) {
    const std::string& id = record.InvitedId;
    // Skips unusable ids, the player's own, those counted earlier and repeats within this list.
    // For a, a, b with b already counted, only a is added and the count rises by 1.
    if (!IsUserId(id) || id == own || social->Counted(id) ||
        std::find(added.begin(), added.end(), id) != added.end())
      continue;
    added.push_back(id);
  }
  if (!added.empty()) {
    social->countedInvitedIds.insert(social->countedInvitedIds.end(), added.begin(), added.end());
    UserSocialData::set_InviteCount(social->inviteCount + static_cast<int32_t>(added.size()));
    // The count and who it counts are on disk before the records go.
    social->Save();
  }
  // Picked from the stored count, so a reward reached earlier and not claimed yet is offered again.
  if (auto reached = Reached(social->inviteCount); reached && social->CanClaimInviteReward(reached->require))
    S().inviteReward = reached;
  // Runs even when nothing was added, which clears records left behind by an earlier failed
  // delete.
  ClearRemoteInviteRewards();
}

platform::Task<std::vector<RemoteInviteData>> GameSocial::GetRemoteInviteRewards() {
  std::vector<RemoteInviteData> records;
  const std::string own = UserData::UserId();
  if (!IsUserId(own)) {
    platform::Log::Error("The invites can not be read: this player has no user id");
    co_return records;
  }
  try {
    const auto documents = co_await ListOf(own).GetSnapshotAsync();
    for (const auto& document : documents) {
      RemoteInviteData record;
      record.Id = document.Id();
      const auto invited = document.data.find("InvitedId");
      // Without a text "InvitedId" the field stays empty: the record is not counted, but its Id
      // still lets it be deleted.
      if (invited != document.data.end() && invited->is_string()) record.InvitedId = invited->get<std::string>();
      records.push_back(std::move(record));
    }
  } catch (const std::exception& e) {
    platform::Log::Error(e.what());
    // A failed read gives no records at all, so nothing is counted or deleted on a partial list.
    records.clear();
  }
  co_return records;
}

void GameSocial::ClearRemoteInviteRewards() {
  const auto& records = S().remoteInviteRewards;
  if (!records || records->empty()) return;
  const std::string own = UserData::UserId();
  if (!IsUserId(own)) return;
  auto batch = fb::FirebaseFirestore::StartBatch();
  for (const auto& record : *records)
    if (IsUserId(record.Id)) batch.Delete(ListOf(own).Document(record.Id));
  // With no usable record id there is nothing to commit.
  if (batch.Count() == 0) return;
  CommitDelete(std::move(batch)).Forget();
}

ConsumedRewards* GameSocial::ClaimInviteReward() {
  // A shared copy, so the reward outlives the reset of the offer below.
  const std::shared_ptr<zelko::InviteReward> reward = S().inviteReward;
  if (!reward) return nullptr;
  auto* social = UserSocialData::Ins();
  if (!social) return nullptr;
  const int32_t require = reward->require;
  if (!social->CanClaimInviteReward(require)) {
    // Already claimed or not claimable: the stale offer is withdrawn.
    S().inviteReward.reset();
    return nullptr;
  }
  // The claimed mark and the reward are one grant, recorded before anything changes.
  RewardGrant grant("invite reward " + std::to_string(require), social, UserSocialData::kStoreName);
  if (reward->rewardDetail) RewardConsumer::AddReward(grant, *reward->rewardDetail, 1);
  const bool pays = grant.Pays();
  // On failure neither the mark nor the offer has been touched, so the claim can be tried again.
  if (pays && !grant.Record()) {
    platform::Log::Error("The invite reward " + std::to_string(require) + " can not be claimed now: it can not be recorded");
    return nullptr;
  }
  social->AddClaimedInviteRewards(require);
  S().inviteReward.reset();
  // A reward that pays nothing is still marked as claimed and saved here. Null therefore does not
  // always mean that the claim failed.
  if (!pays) {
    social->Save();
    return nullptr;
  }
  return RewardConsumer::Pay(grant);
}

// The link is made once and then reused. If creation throws, nothing is stored and the next call
// starts afresh.
platform::Task<std::string> GameSocial::GetOrCreateInviteLink() {
  std::string link = UserSocialData::InviteLink();
  if (!link.empty()) co_return link;
  const std::string own = UserData::UserId();
  if (!IsUserId(own)) throw std::runtime_error("Can not create an invite link without a user id");
  const auto* config = ThirdPartyConfig::Ins();
  const std::string domain = config ? config->firbaseConfig.dynamicLinkDomain : std::string();
  const std::string prefix = config ? config->firbaseConfig.dynamicLinkPrefix : std::string();
  // The player u1 gives the domain followed by "/?", the inviteBy key and "=u1"; InviterId looks
  // up the same key on the receiving side.
  const std::string longLink = domain + "/?" + inviteBy + "=" + own;
  link = co_await FirebaseManager::CreateShortLinkAsync(longLink, prefix);
  UserSocialData::set_InviteLink(link);
  if (auto* social = UserSocialData::Ins()) social->Save();
  co_return link;
}

platform::Task<void> GameSocial::Share(std::string content, std::string url) {
  return ShareTo(std::move(content), std::move(url), "", false);
}

platform::Task<void> GameSocial::ShareViaMessenger(std::string content, std::string url) {
  return ShareTo(std::move(content), std::move(url), platform::ShareSheet::kMessenger, true);
}

bool GameSocial::HasMessenger() { return platform::ShareSheet::IsInstalled(platform::ShareSheet::kMessenger); }

namespace {
// The initialiser runs during static initialisation and hands the link check to CoreHandler as a
// function pointer; the bool exists only to make it run.
const bool kInstalled = [] {
  CoreHandler::services().checkInvitedByInviteLink = &GameSocial::CheckInvitedByInviteLink;
  return true;
}();
}  // namespace

}  // namespace zelko
