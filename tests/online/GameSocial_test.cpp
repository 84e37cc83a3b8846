/*
 * Follows an invite from the link to the payment, against a local cloud. The invited player's app
 * takes the inviter's id from the link that opened it and adds a record to that inviter's list;
 * the inviter's app counts the records, deletes them, picks a reward and pays it on a claim.
 * Application::Reset stands for a new start of the app: saved files stay, while the picked reward
 * is lost. The player's id has to be set again after it, and the inviter needs a stored link
 * before a check counts anything.
 */
#include "online/GameSocial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/config/FirebaseManager.h"
#include "core/config/ThirdPartyConfig.h"
#include "definitions/RewardAsset.h"
#include "platform/Files.h"
#include "platform/ShareSheet.h"
#include "platform/firebase/DynamicLinks.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/Firestore.h"
#include "player/CoreHandler.h"
#include "player/GrantJournal.h"
#include "player/PlayerCloudTest.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserSocialData.h"
#include "support/LoopbackServer.h"

namespace game_social_test {
namespace {

namespace fb = platform::firebase;
using zelko::GameSocial;
using zelko::UserSocialData;

constexpr const char* kDomain = "https://lumeravox.page.link";

// The app opened through a link, as the core handler's Init meets it during the boot. Requirements
// 1, 2, 3, ... (or those given), each paying its requirement times 100 Cash.
class GameSocialTest : public cloud_test::PlayerCloudTest {
 protected:
  // A count of 2 writes the requirements 1 and 2. A count of 0 writes an asset with an empty
  // reward list, which is the case of an app without invite rewards.
  void WriteInviteRewards(int count) {
    std::vector<int> needs;
    for (int i = 0; i < count; ++i) needs.push_back(i + 1);
    WriteInviteRewards(needs);
  }
  // A single requirement has to be passed as std::vector<int>{3}: a bare {3} would choose the int
  // overload and write 1, 2 and 3.
  void WriteInviteRewards(const std::vector<int>& needs) {
    zelko::RewardAsset asset;
    for (int need : needs) {
      auto reward = std::make_shared<zelko::InviteReward>();
      reward->require = need;
      reward->rewardDetail = std::make_shared<zelko::RewardDetail>("Invites " + std::to_string(need));
      auto cash = std::make_shared<zelko::CurrencyReward>();
      cash->contentId = cloud_test::ids::kCash;
      // Both ends of the range are equal, so the amount is fixed: requirement 3 pays 300. The
      // claims can therefore be checked against exact balances.
      cash->amount = ::Range(static_cast<float>(need * 100), static_cast<float>(need * 100));
      reward->rewardDetail->currencies.push_back(cash);
      asset.inviteRewards.push_back(reward);
    }
    Write("RewardAsset", asset);
  }
  // The link is handed over before Firebase starts and is waited for, since the invite check reads
  // the received link. The player's id comes last; it is the one that gets recorded as invited. A
  // failed ASSERT leaves only this helper, so the id would then stay unset while the test runs on.
  void OpenWith(const std::string& url, const std::string& own = "me") {
    fb::DynamicLinks::OpenWithLink(url);
    zelko::FirebaseManager::Init();
    ASSERT_TRUE(test_support::StepUntil([] { return zelko::FirebaseManager::ReceivedDynamicLink().has_value(); }));
    zelko::UserData::set_UserId(own);
  }
  // The records lie at Invite-Rewards, the inviter's id, List. The id is one part of that path,
  // which is why an id with a slash in it matters in the tests below.
  fb::CollectionReference List(const std::string& inviter) {
    return fb::FirebaseFirestore::Collection("Invite-Rewards").Document(inviter).Collection("List");
  }
  // The records under the inviter, by their InvitedId.
  std::vector<std::string> Invited(const std::string& inviter) {
    auto task = List(inviter).GetSnapshotAsync();
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    std::vector<std::string> out;
    // A record without an InvitedId gives an empty string, so the size of the result is still the
    // number of records.
    for (const auto& doc : task.Result()) out.push_back(doc.data.value("InvitedId", ""));
    return out;
  }
  // Lets the started writes land.
  void Settle() { Advance(0.5, 0.05); }
  // Runs the inviter's check to its end and then gives half a second in steps of 0.05, so that
  // writes and deletes are in the cloud before the test looks there.
  void Count() {
    auto task = GameSocial::CheckRewardByInviteLink();
    ASSERT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    Settle();
  }
  // What a friend's app writes when it opens through the link.
  void FriendJoins(const std::string& inviter, const std::string& friendId) {
    // AddAsync makes a new document for each call, so calling this twice for one friend leaves two
    // records with the same InvitedId.
    nlohmann::json record = nlohmann::json::object();
    record["InvitedId"] = friendId;
    auto task = List(inviter).AddAsync(std::move(record));
    ASSERT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
  }
  // Another device: its own files, the same cloud. The local cloud moves along with the player.
  void SwitchDevice(const std::filesystem::path& folder) {
    // The app's state is dropped and the database closed before its file is copied, so the copy is
    // not taken from a database in use.
    platform::Application::Reset();
    fb::FirebaseFirestore::Close();
    // Read before the data path changes; afterwards the same call would give the new device's
    // folder. Overwriting the copy matters on the way back, when the first device still holds an
    // older state of the cloud.
    const auto from = platform::Files::PersistentDataPath() / "firestore.db";
    std::filesystem::create_directories(folder);
    if (std::filesystem::exists(from))
      std::filesystem::copy_file(from, folder / "firestore.db", std::filesystem::copy_options::overwrite_existing);
    platform::Files::SetPersistentDataPath(folder);
  }
  void WriteLinkSettings() {
    Write("ThirdPartyConfig", nlohmann::json{{"firbaseConfig", {{"dynamicLinkDomain", kDomain}, {"dynamicLinkPrefix", kDomain}}}});
  }
  // A missing Cash currency gives -1, which keeps it apart from a balance of 0.
  double Cash() {
    const auto cash = zelko::UserCurrency::Get(cloud_test::ids::kCash);
    return cash ? cash->Value() : -1;
  }
  // Stores a link directly, without a short link request. The tests that use it need the inviter
  // to have a link and never open this one.
  void GiveLink(const std::string& own) {
    zelko::UserData::set_UserId(own);
    UserSocialData::set_InviteLink(std::string(kDomain) + "/own");
  }

  test_support::LogCapture log_;
  test_support::TempDir otherDevice_;
};

TEST_F(GameSocialTest, TheBootRecordsTheInviteUnderTheInviterOnceWhateverTimesTheLinkOpensTheApp) {
  WriteInviteRewards(2);
  OpenWith(std::string(kDomain) + "/?inviteby=inviter1");
  // The boot runs the invite check itself, so this first record is written without a direct call
  // to GameSocial.
  zelko::CoreHandler::Ins()->Init();
  Settle();
  EXPECT_EQ(Invited("inviter1"), (std::vector<std::string>{"me"}));
  // The same link checked again in the same start must add no second record.
  GameSocial::CheckInvitedByInviteLink();
  Settle();
  // A later start through the same link.
  platform::Application::Reset();
  // Reset dropped the received link, so it is handed in again. The inviter is remembered in the
  // saved data, and the list still holds the one record.
  OpenWith(std::string(kDomain) + "/?inviteby=inviter1");
  GameSocial::CheckInvitedByInviteLink();
  Settle();
  EXPECT_EQ(Invited("inviter1"), (std::vector<std::string>{"me"}));
  // (The boot's other design data is missing here and logged as such.)
  for (const auto& error : log_.errors())
    if (error.find("Asset") == std::string::npos) ADD_FAILURE() << error;
}

TEST_F(GameSocialTest, AFailedRecordWriteIsTriedAgainAtTheNextStart) {
  WriteInviteRewards(1);
  // Only the first write fails, so the second check below can succeed with the same link.
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::DocumentSet, "unavailable", 1);
  OpenWith(std::string(kDomain) + "/?inviteby=inviter1");
  GameSocial::CheckInvitedByInviteLink();
  Settle();
  EXPECT_TRUE(Invited("inviter1").empty());
  EXPECT_TRUE(log_.Contains("The invite could not be recorded"));
  // The inviter is remembered only after the record was written. Were it stored before, the second
  // check would take the invite as done and the inviter would lose it.
  EXPECT_TRUE(UserSocialData::Ins()->invitedBy.empty());
  GameSocial::CheckInvitedByInviteLink();
  Settle();
  EXPECT_EQ(Invited("inviter1"), (std::vector<std::string>{"me"}));
  EXPECT_EQ(UserSocialData::Ins()->invitedBy, "inviter1");
}

TEST_F(GameSocialTest, NothingIsWrittenWithoutAnInviteOrRewardsOrForAnInviterThatIsNoUserIdOrThePlayersOwn) {
  struct Case {
    std::string url;
    int rewards;
    const char* logged;  // "" for silence
  };
  const std::string d = kDomain;
  // Links without an inviteby part are passed over in silence. Every other case logs its reason:
  // no rewards, an id with a slash that would lead to another place in the cloud, "..", nothing at
  // all, 200 letters, and "me", the id that OpenWith sets.
  for (const Case& c : {Case{d + "/promo", 2, ""}, Case{d + "/?utm=x", 2, ""},
                        Case{d + "/?inviteby=inviter1", 0, "========> No Invite Rewards"},
                        Case{d + "/?inviteby=inviter1/List/forged", 2, "no usable inviter"},
                        Case{d + "/?inviteby=..", 2, "no usable inviter"}, Case{d + "/?inviteby=", 2, "no usable inviter"},
                        Case{d + "/?inviteby=" + std::string(200, 'a'), 2, "no usable inviter"},
                        Case{d + "/?inviteby=me", 2, "own link"}}) {
    // The trace is cut to 80 characters, which keeps the link with 200 letters readable in a
    // failure message.
    SCOPED_TRACE(c.url.substr(0, 80));
    // Each case is a start of its own, with an empty log and its own reward list, so that nothing
    // from the case before decides the result.
    platform::Application::Reset();
    log_.Clear();
    WriteInviteRewards(c.rewards);
    OpenWith(c.url);
    GameSocial::CheckInvitedByInviteLink();
    Settle();
    EXPECT_TRUE(Invited("inviter1").empty());
    EXPECT_TRUE(Invited("me").empty());
    // Looks at the first character, which is the terminating zero for "". The silent cases search
    // for "nvite" so that both "Invite" and "invite" are found.
    if (*c.logged)
      EXPECT_TRUE(log_.Contains(c.logged));
    else
      EXPECT_FALSE(log_.Contains("nvite"));
  }
}

TEST_F(GameSocialTest, TheInviteLinkIsMadeOnceAndOpensTheAppWithTheInvitersId) {
  WriteLinkSettings();
  zelko::UserData::set_UserId("inviter1");
  auto made = GameSocial::GetOrCreateInviteLink();
  ASSERT_TRUE(test_support::StepUntil([&] { return made.IsCompleted(); }));
  const std::string link = made.Result();
  // rfind with position 0 can only match at the start, so this checks that the link begins with
  // the domain.
  EXPECT_EQ(link.rfind("https://lumeravox.page.link/", 0), 0u) << link;
  EXPECT_EQ(UserSocialData::InviteLink(), link);
  // The number of requests is remembered after the first link and compared after the second call,
  // which has to answer from the stored link.
  const int requests = fb::FirebaseFaults::Calls(fb::FirebaseOperation::ShortLink);
  auto again = GameSocial::GetOrCreateInviteLink();
  ASSERT_TRUE(test_support::StepUntil([&] { return again.IsCompleted(); }));
  EXPECT_EQ(again.Result(), link);
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::ShortLink), requests) << "no second request";

  // A friend's app opens through it with the long link.
  SwitchDevice(otherDevice_.path());
  WriteInviteRewards(1);
  OpenWith(link, "friend1");
  // The app receives the long link behind the short one, and in it the id the inviter had when the
  // link was made.
  EXPECT_EQ(zelko::FirebaseManager::ReceivedDynamicLink()->Url, std::string(kDomain) + "/?inviteby=inviter1");
}

TEST_F(GameSocialTest, AFailedShortLinkStoresNoLink) {
  WriteLinkSettings();
  zelko::UserData::set_UserId("inviter1");
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::ShortLink, "unavailable");
  auto made = GameSocial::GetOrCreateInviteLink();
  ASSERT_TRUE(test_support::StepUntil([&] { return made.IsCompleted(); }));
  // The failure reaches the caller through the task. A stored link is returned without a request,
  // so storing nothing is what leaves room for another try.
  EXPECT_TRUE(made.IsFaulted());
  EXPECT_TRUE(UserSocialData::InviteLink().empty());
}

// Invites reach a reward of requirement N with N invites; the count check picks the highest reached.
TEST_F(GameSocialTest, InvitesAreCountedDeletedAndReachTheRewardOfTheirRequirement) {
  WriteInviteRewards(std::vector<int>{1, 3, 5});
  // Without a link of the player's own, nothing is counted; the records wait.
  zelko::UserData::set_UserId("inviter1");
  FriendJoins("inviter1", "friend1");
  Count();
  EXPECT_EQ(GameSocial::InviteCount(), 0);
  EXPECT_EQ(Invited("inviter1").size(), 1u);

  GiveLink("inviter1");
  // Two invites from earlier checks are set by hand. With the waiting record of friend1 and the
  // two new ones the sum is 2 + 3 = 5, which reaches 1, 3 and 5, and the highest is picked.
  UserSocialData::set_InviteCount(2);
  for (const char* f : {"friend2", "friend3"}) FriendJoins("inviter1", f);
  Count();
  EXPECT_EQ(GameSocial::InviteCount(), 5);
  EXPECT_TRUE(Invited("inviter1").empty()) << "the counted records are deleted";
  ASSERT_TRUE(GameSocial::InviteReward());
  EXPECT_EQ(GameSocial::InviteReward()->require, 5);

  // With no record the count stays.
  Count();
  // An empty list adds 0 to the saved count; the count is not rebuilt from the records, which are
  // gone by now.
  EXPECT_EQ(GameSocial::InviteCount(), 5);
}

TEST_F(GameSocialTest, ARewardReachedAndNotClaimedIsOfferedAgainAtTheNextStartAndNoneBelowTheFirst) {
  WriteInviteRewards(std::vector<int>{2, 4});
  GiveLink("inviter1");
  FriendJoins("inviter1", "friend1");
  Count();
  EXPECT_EQ(GameSocial::InviteCount(), 1);
  // One invite is below the lowest requirement of 2. The second invite reaches it exactly, so a
  // requirement counts as reached when the count equals it.
  EXPECT_FALSE(GameSocial::InviteReward()) << "no requirement reached yet";
  FriendJoins("inviter1", "friend2");
  Count();
  ASSERT_TRUE(GameSocial::InviteReward());
  EXPECT_EQ(GameSocial::InviteReward()->require, 2);
  platform::Application::Reset();
  GiveLink("inviter1");
  // The picked reward is not saved, only the count and the claims are, so a new start offers
  // nothing until a check has run.
  EXPECT_FALSE(GameSocial::InviteReward());
  FriendJoins("inviter1", "friend3");
  Count();
  ASSERT_TRUE(GameSocial::InviteReward());
  // The saved 2 and the new record make 3, still below 4, so the unclaimed reward of 2 is picked
  // again.
  EXPECT_EQ(GameSocial::InviteReward()->require, 2);
}

TEST_F(GameSocialTest, AClaimGrantsOnceAcrossStartsAndMarksTheRewardClaimed) {
  WriteInviteRewards(std::vector<int>{1, 3});
  GiveLink("inviter1");
  // No check has run in this start, so no reward is picked and the claim gives null without a
  // grant.
  EXPECT_EQ(GameSocial::ClaimInviteReward(), nullptr) << "no reward picked";
  FriendJoins("inviter1", "friend1");
  Count();
  const double before = Cash();
  ASSERT_NE(GameSocial::ClaimInviteReward(), nullptr);
  EXPECT_DOUBLE_EQ(Cash(), before + 100);
  // The claim is marked by its requirement, 1 here. The mark has to be saved along with the cash,
  // since the next start relies on it to hold the reward back.
  EXPECT_FALSE(UserSocialData::Ins()->CanClaimInviteReward(1));
  EXPECT_EQ(GameSocial::ClaimInviteReward(), nullptr) << "a second claim grants nothing";
  EXPECT_DOUBLE_EQ(Cash(), before + 100);
  // A finished claim leaves no entry open in the grant journal.
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());

  // The next start: the mark and the cash are in the files; the claimed reward is not offered again.
  platform::Application::Reset();
  GiveLink("inviter1");
  FriendJoins("inviter1", "friend2");
  Count();
  EXPECT_DOUBLE_EQ(Cash(), before + 100);
  EXPECT_FALSE(GameSocial::InviteReward()) << "2 invites reach 1 only, claimed";
  EXPECT_EQ(GameSocial::ClaimInviteReward(), nullptr);
  FriendJoins("inviter1", "friend3");
  Count();
  ASSERT_NE(GameSocial::ClaimInviteReward(), nullptr);
  // The third invite reaches requirement 3, which pays 300. With the 100 from before the restart
  // that makes 400.
  EXPECT_DOUBLE_EQ(Cash(), before + 400);
}

TEST_F(GameSocialTest, RecordsLeftByAFailedDeleteOrASecondRecordOfOnePlayerAreNotCountedAgain) {
  WriteInviteRewards(std::vector<int>{1, 3});
  GiveLink("inviter1");
  for (const char* f : {"friend1", "friend2", "friend2"}) FriendJoins("inviter1", f);
  // The records are counted, but the one commit that should delete them fails, so all three remain
  // in the cloud.
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::BatchCommit, "unavailable", 1);
  Count();
  // friend2 has two records and counts once: 3 records, 2 players.
  EXPECT_EQ(GameSocial::InviteCount(), 2);
  EXPECT_EQ(Invited("inviter1").size(), 3u) << "the delete failed";
  EXPECT_TRUE(log_.Contains("could not be deleted"));
  platform::Application::Reset();
  GiveLink("inviter1");
  Count();
  // The players already counted are remembered across the start. The records left behind are
  // recognised, add nothing, and are deleted by this check.
  EXPECT_EQ(GameSocial::InviteCount(), 2) << "counted once";
  EXPECT_TRUE(Invited("inviter1").empty()) << "deleted this time";
  // Records that name nobody, or the player, count for nothing.
  for (const char* f : {"", "inviter1", "a/b"}) FriendJoins("inviter1", f);
  Count();
  // Records with an empty id, the inviter's own id or an id with a slash are deleted like the
  // others but leave the count at 2.
  EXPECT_EQ(GameSocial::InviteCount(), 2);
  EXPECT_TRUE(Invited("inviter1").empty());
}

// The inviter and the invited player on their own devices, one cloud between them.
TEST_F(GameSocialTest, AFriendOpeningTheLinkOnAnotherDeviceCountsForTheInviterAndPaysOnce) {
  WriteLinkSettings();
  WriteInviteRewards(std::vector<int>{1});
  // Kept for the way back, since SwitchDevice replaces the data path.
  const auto inviterDevice = platform::Files::PersistentDataPath();
  zelko::UserData::set_UserId("inviter1");
  auto made = GameSocial::GetOrCreateInviteLink();
  ASSERT_TRUE(test_support::StepUntil([&] { return made.IsCompleted(); }));
  const std::string link = made.Result();
  auto shared = GameSocial::Share("Play with me!", link);
  ASSERT_TRUE(test_support::StepUntil([&] { return shared.IsCompleted(); }));
  ASSERT_EQ(platform::ShareSheet::Shared().size(), 1u);
  EXPECT_EQ(platform::ShareSheet::Shared()[0].url, link);

  SwitchDevice(otherDevice_.path());
  OpenWith(link, "friend1");
  GameSocial::CheckInvitedByInviteLink();
  Settle();
  // This is the friend's device, whose own saved data now names the inviter. The record itself
  // went into the local cloud file.
  EXPECT_EQ(UserSocialData::Ins()->invitedBy, "inviter1");

  // Going back copies the friend's cloud file over the inviter's older one, and that brings the
  // new record along.
  SwitchDevice(inviterDevice);
  zelko::UserData::set_UserId("inviter1");
  // The link comes from the inviter's own files, which stayed in their folder. Without it the
  // check would leave the record uncounted.
  EXPECT_EQ(UserSocialData::InviteLink(), link);
  Count();
  EXPECT_EQ(GameSocial::InviteCount(), 1);
  const double before = Cash();
  ASSERT_NE(GameSocial::ClaimInviteReward(), nullptr);
  EXPECT_EQ(GameSocial::ClaimInviteReward(), nullptr);
  // One invite reaches requirement 1, which pays 100; the second claim above added nothing.
  EXPECT_DOUBLE_EQ(Cash(), before + 100);
}

TEST_F(GameSocialTest, SharingThroughMessengerLogsItsOutcomeAndFailsWithoutTheApp) {
  EXPECT_FALSE(GameSocial::HasMessenger());
  auto none = GameSocial::ShareViaMessenger("Play with me!", "https://x.page.link/a");
  // Without the app the task still completes, so a caller waiting for it is not left hanging. The
  // failure shows in the log, and nothing reaches the share sheet.
  ASSERT_TRUE(test_support::StepUntil([&] { return none.IsCompleted(); }));
  EXPECT_TRUE(log_.Contains("OnShareCallback Failed"));
  EXPECT_TRUE(platform::ShareSheet::Shared().empty());
  // HasMessenger follows the list of installed apps at the time of the call, so the answer changes
  // without a restart.
  platform::ShareSheet::SetInstalledApps({platform::ShareSheet::kMessenger});
  EXPECT_TRUE(GameSocial::HasMessenger());
  auto sent = GameSocial::ShareViaMessenger("Play with me!", "https://x.page.link/a");
  ASSERT_TRUE(test_support::StepUntil([&] { return sent.IsCompleted(); }));
  // The outcome is logged with the target that took the share, here the Messenger name from the
  // share sheet.
  EXPECT_TRUE(log_.Contains(std::string("OnShareCallback Shared ") + platform::ShareSheet::kMessenger));
  ASSERT_EQ(platform::ShareSheet::Shared().size(), 1u);
  EXPECT_EQ(platform::ShareSheet::Shared()[0].target, platform::ShareSheet::kMessenger);
}

}  // namespace
}  // namespace game_social_test
