/*
 * Tests how season tracks record the levels a player has reached and claimed on a normal and a
 * premium reward line. The fixture writes two tracks into the design; the tests then reach levels,
 * open the premium line and claim through UserProgress, and read the result from the track's four
 * id lists. A reached level enters a claimable list, and a claim moves it to the claimed list of
 * the same line. The later tests switch remote storage on and check what is merged from the
 * connected document and what is queued for it.
 */
#include "player/UserProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/SeasonDesign.h"

namespace cloud_test {
namespace {

using zelko::ProgressDetail;
using zelko::StatProgressGroup;
using zelko::UserProgress;
using Ids = std::vector<int32_t>;

constexpr int32_t kTrack = 500, kOther = 501;
// Level ids of the track: normal and premium reward, both; normal only; premium only.
constexpr int32_t kL1 = 601, kL2 = 602, kL3 = 603, kL4 = 604, kForeign = 699;

// Zero coins stand for a line without a reward: Level(kL3, 3, 0) can be marked on the normal line
// but not on the premium one.
std::shared_ptr<ProgressDetail> Level(int32_t id, int normal, int premium) {
  auto level = std::make_shared<ProgressDetail>("L" + std::to_string(id));
  level->id = id;
  // The group id is kTrack for the foreign level too, although SetUp puts that level into the
  // other track.
  level->groupId = kTrack;
  level->reward = Coins(normal);
  level->premiumReward = Coins(premium);
  return level;
}

class UserProgressTest : public SeasonTest {
 protected:
  void SetUp() override {
    SeasonTest::SetUp();
    zelko::StatProgressAsset asset;
    auto track = std::make_shared<zelko::StatProgressGroupDetail>();
    track->id = kTrack;
    track->statId = ids::kRank;
    track->progresses = {Level(kL1, 1, 10), Level(kL2, 2, 20), Level(kL3, 3, 0), Level(kL4, 0, 40)};
    auto other = std::make_shared<zelko::StatProgressGroupDetail>();
    other->id = kOther;
    // This level exists in the design but not in kTrack, so a refusal is due to membership and not
    // to an unknown level.
    other->progresses = {Level(kForeign, 5, 5)};
    asset.groups = {track, other};
    Write("StatProgressAsset", asset);
  }
  void TearDown() override {
    // The probe is a member of the fixture, so it has to leave the subject before the fixture is
    // destroyed. The check covers a test that ends without an instance.
    if (UserProgress::Ins()) UserProgress::Ins()->Unsubscribe(&probe_);
    SeasonTest::TearDown();
  }

  static UserProgress& Progress() { return *UserProgress::Ins(); }
  // Fetches the level from the loaded design by id. The id must be one of the constants above,
  // because the track is dereferenced unchecked.
  static std::shared_ptr<ProgressDetail> L(int32_t id) {
    const auto track = zelko::StatProgressAsset::Ins()->FindGroup(id == kForeign ? kOther : kTrack);
    return track->Find(id);
  }
  // Looks the record up again on each call, so it stays usable after Restart, when a reference
  // kept from before would not be. The track must have a record.
  static StatProgressGroup& Track() { return *Progress().FindGroup(kTrack); }
  // Counts notifications of the track's scope and the three events.
  void Watch() {
    Progress().Subscribe(&probe_, std::to_string(kTrack));
    // Zeroed after subscribing, so that a test counts from here whatever the subscription itself
    // delivered.
    probe_.count = 0;
    // Call Watch once per test, after the preparing steps: handlers are added, not replaced, so a
    // second call would double these counts.
    Progress().onUnlocked.Add([this](StatProgressGroup&) { ++unlocked_; });
    Progress().onPremiumUnlocked.Add([this](StatProgressGroup&) { ++premiumUnlocked_; });
    Progress().onClaimed.Add([this](StatProgressGroup&, bool premium) { claimed_.push_back(premium); });
  }

  Probe probe_;
  int unlocked_ = 0, premiumUnlocked_ = 0;
  std::vector<bool> claimed_;
};

TEST_F(UserProgressTest, EveryTrackGetsARecordAndVanishedTracksGo) {
  EXPECT_EQ(Progress().groups.size(), 2u);
  EXPECT_FALSE(Track().PaidPremium());
  EXPECT_EQ(Progress().FindGroup(77), nullptr);
  // Puts in a record for a track the design does not define. It is saved, so its absence after the
  // restart shows that loading drops it, while the defined kOther keeps its record.
  Progress().groups[77] = std::make_shared<StatProgressGroup>();
  Progress().groups[77]->id = 77;
  Progress().Save();
  Restart();
  EXPECT_EQ(Progress().FindGroup(77), nullptr);
  EXPECT_NE(Progress().FindGroup(kOther), nullptr);
}

TEST_F(UserProgressTest, ReachedLevelsAreMarkedOnTheLinesThatHaveAReward) {
  Watch();
  // Four levels are reported but three notifications and three unlock events follow, since level 4
  // gives nothing to mark and so tells nobody.
  for (int32_t id : {kL1, kL2, kL3, kL4}) Progress().UnlockProgress(kTrack, L(id));
  // Level 4 has only a premium reward and the premium line is closed: nothing to mark.
  EXPECT_EQ(Track().canClaims, (Ids{kL1, kL2, kL3}));
  EXPECT_TRUE(Track().premiumCanClaims.empty());
  EXPECT_EQ(probe_.count, 3);
  EXPECT_EQ(unlocked_, 3);

  // Reported again: nothing changes, nobody is told.
  Progress().UnlockProgress(kTrack, L(kL2));
  // The refused calls cover a level from another track, a null level and an unknown track id. Each
  // must return without touching the lists or the counts.
  Progress().UnlockProgress(kTrack, L(kForeign));  // not a level of this track
  Progress().UnlockProgress(kTrack, nullptr);
  Progress().UnlockProgress(77, L(kL1));
  EXPECT_EQ(Track().canClaims, (Ids{kL1, kL2, kL3}));
  EXPECT_EQ(probe_.count, 3);
  EXPECT_EQ(unlocked_, 3);
}

TEST_F(UserProgressTest, OpeningThePremiumLineMarksTheReachedLevelsInOneStep) {
  // The levels are reached before Watch, so their normal marks do not enter the counts below.
  for (int32_t id : {kL1, kL2, kL3}) Progress().UnlockProgress(kTrack, L(id));
  Watch();
  // What the watcher does when the premium stat becomes 1.
  ASSERT_TRUE(Progress().UnlockPremium(kTrack));
  // The last argument selects the premium line. The batch marks two levels but raises one unlock
  // event; with the one notification from opening the line, the probe ends at 2.
  Progress().UnlockProgresses(kTrack, {L(kL1), L(kL2), L(kL3)}, true);
  EXPECT_TRUE(Track().PaidPremium());
  // Level 3 has no premium reward.
  EXPECT_EQ(Track().premiumCanClaims, (Ids{kL1, kL2}));
  EXPECT_EQ(premiumUnlocked_, 1);
  EXPECT_EQ(unlocked_, 1);
  EXPECT_EQ(probe_.count, 2);

  // Opening an open line returns false, and repeating the batch finds both levels marked, so
  // neither raises an event.
  EXPECT_FALSE(Progress().UnlockPremium(kTrack));
  Progress().UnlockProgresses(kTrack, {L(kL1), L(kL2)}, true);
  EXPECT_EQ(premiumUnlocked_, 1);
  EXPECT_EQ(unlocked_, 1);

  // From now on a reached level is marked on both lines; level 4 only on the premium one.
  Progress().UnlockProgress(kTrack, L(kL4));
  EXPECT_EQ(Track().canClaims, (Ids{kL1, kL2, kL3}));
  // New ids go to the end, so level 4 follows 1 and 2 here, while the normal list is unchanged
  // because its normal reward is zero.
  EXPECT_EQ(Track().premiumCanClaims, (Ids{kL1, kL2, kL4}));
}

TEST_F(UserProgressTest, APremiumReportWhileTheLineIsClosedIsIgnored) {
  // The normal line does not take the level instead: the list checked at the end holds level 1
  // just once, from the second call.
  Progress().UnlockProgresses(kTrack, {L(kL1)}, true);
  EXPECT_TRUE(Track().premiumCanClaims.empty());
  Progress().UnlockProgresses(kTrack, {L(kL1), L(kL4)}, false);  // the normal line is open
  EXPECT_EQ(Track().canClaims, (Ids{kL1}));
}

TEST_F(UserProgressTest, AClaimMovesTheLevelGrantsOnceAndThenTellsTheObservers) {
  Progress().UnlockPremium(kTrack);
  Progress().UnlockProgress(kTrack, L(kL2));
  Watch();
  // Starts at a value no balance here has, so a probe that was never told would fail the check
  // below.
  double balanceWhenTold = -1;
  // The lambda refers to a local of this test, so the probe must not be told after the body ends.
  // TearDown unsubscribes it as its first step.
  probe_.onNotify = [&] { balanceWhenTold = CoinBalance(); };

  Progress().ClaimReward(kTrack, L(kL2), true);
  // Level 2 pays 20 on the premium line, so 70 means a starting balance of 50. The normal claim
  // further down adds 2 and gives 72.
  EXPECT_EQ(CoinBalance(), 70);
  EXPECT_EQ(balanceWhenTold, 70) << "granted before the observers hear of the claim";
  EXPECT_TRUE(Track().premiumCanClaims.empty());
  EXPECT_EQ(Track().premiumClaimeds, (Ids{kL2}));
  // The lines are claimed separately: the premium claim leaves the level claimable on the normal
  // line.
  EXPECT_EQ(Track().canClaims, (Ids{kL2}));
  EXPECT_EQ(claimed_, (std::vector<bool>{true}));

  // Claimed already, or never claimable: false, nothing granted, nobody told.
  EXPECT_FALSE(Track().ClaimReward(L(kL2), true));
  Progress().ClaimReward(kTrack, L(kL2), true);
  Progress().ClaimReward(kTrack, L(kL1), false);
  Progress().ClaimReward(kTrack, nullptr, false);
  EXPECT_EQ(CoinBalance(), 70);
  EXPECT_EQ(claimed_.size(), 1u);
  EXPECT_EQ(probe_.count, 1);

  Progress().ClaimReward(kTrack, L(kL2), false);
  EXPECT_EQ(CoinBalance(), 72);
  EXPECT_EQ(Track().claimeds, (Ids{kL2}));
  EXPECT_EQ(claimed_, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Track().CanClaimReward(L(kL2), false));
}

TEST_F(UserProgressTest, BothLinesSurviveARestart) {
  Progress().UnlockPremium(kTrack);
  // With the premium line open, the normal list becomes 1, 2 and the premium list 1, 2, 4.
  // Claiming 1 on the normal line and 4 on the premium line leaves a different value in each of
  // the four lists, so a mix-up on loading would show.
  for (int32_t id : {kL1, kL2, kL4}) Progress().UnlockProgress(kTrack, L(id));
  Progress().ClaimReward(kTrack, L(kL1), false);
  Progress().ClaimReward(kTrack, L(kL4), true);
  Progress().Save();
  Restart();
  EXPECT_TRUE(Track().PaidPremium());
  EXPECT_EQ(Track().canClaims, (Ids{kL2}));
  EXPECT_EQ(Track().claimeds, (Ids{kL1}));
  EXPECT_EQ(Track().premiumCanClaims, (Ids{kL1, kL2}));
  EXPECT_EQ(Track().premiumClaimeds, (Ids{kL4}));
}

// --- the cloud mirror ---

class UserProgressCloud : public UserProgressTest {
 protected:
  std::shared_ptr<zelko::FirestoreUserData> Connect() { return ConnectTo(Progress()); }
};

TEST_F(UserProgressCloud, TheCreatedDocumentHoldsEveryTrackSoTheNextSyncChangesNothing) {
  // Switched on before Connect, so that connecting creates the document from the local state built
  // below.
  UseRemoteStorage();
  Progress().UnlockPremium(kTrack);
  for (int32_t id : {kL1, kL2}) Progress().UnlockProgress(kTrack, L(id));
  Progress().ClaimReward(kTrack, L(kL1), true);
  const auto doc = Connect();
  ASSERT_TRUE(doc->Progresses);
  // The second entry is kOther, which is in the document although nothing was reached in it.
  ASSERT_EQ(doc->Progresses->size(), 2u);
  const auto& entry = doc->Progresses->at(std::to_string(kTrack));
  EXPECT_TRUE(entry.PremiumUnlocked);
  EXPECT_EQ(entry.CanClaims, (Ids{kL1, kL2}));
  EXPECT_EQ(entry.PremiumCanClaims, (Ids{kL2}));
  EXPECT_EQ(entry.PremiumClaimeds, (Ids{kL1}));
  // A new document is written as one whole field, not as the per-list paths used for later
  // changes.
  EXPECT_TRUE(doc->requests.count("Progresses"));
  // Lets the queued write reach the store before the restart, because the next Connect reads the
  // document from there.
  zelko::remotedata::RemoteDataManager::Update();

  Restart();  // the claim was written when it was made; the rest comes from the document
  ASSERT_EQ(Track().premiumClaimeds, (Ids{kL1}));
  Connect();
  EXPECT_TRUE(Track().PaidPremium());
  EXPECT_EQ(Track().canClaims, (Ids{kL1, kL2}));
  EXPECT_EQ(Track().premiumCanClaims, (Ids{kL2}));
  EXPECT_EQ(Track().premiumClaimeds, (Ids{kL1}));
  // The data counts as unsaved after the sync, even though the lists are the same as before.
  EXPECT_TRUE(Progress().dirty);
}

TEST_F(UserProgressCloud, ASyncTakesTheDocumentsListsButNeverClosesThePremiumLine) {
  UseRemoteStorage();
  zelko::RemoteProgressGroup entry;
  // PremiumUnlocked is left unset here, which makes the document disagree with the line opened
  // locally below.
  entry.Id = kTrack;
  entry.CanClaims = {kL3};
  entry.Claimeds = {kL1, kL2};
  store_->documents["Users/u1"] = nlohmann::json{
      {"Progresses", {{std::to_string(kTrack), zelko::json_io::Write(entry)}, {"77", {{"Id", 77}}}}}};
  // Local state that conflicts with the document: an open premium line and level 4 claimable on
  // it.
  Progress().UnlockPremium(kTrack);
  Progress().UnlockProgress(kTrack, L(kL4));
  Connect();
  EXPECT_TRUE(Track().PaidPremium());
  EXPECT_EQ(Track().canClaims, (Ids{kL3}));
  EXPECT_EQ(Track().claimeds, (Ids{kL1, kL2}));
  // Level 4 was claimable here before the sync. The document's empty list replaces it, so lists
  // are taken over and not merged, and just the open line survives.
  EXPECT_TRUE(Track().premiumCanClaims.empty());
  // A track known to the document but not to the design gets no record.
  EXPECT_EQ(Progress().FindGroup(77), nullptr);
}

TEST_F(UserProgressCloud, ChangesQueueTheListsOfTheirLine) {
  UseRemoteStorage();
  const auto doc = Connect();
  // Drops what connecting queued, so that the map holds the writes of one step at a time.
  doc->requests.clear();
  const std::string path = "Progresses." + std::to_string(kTrack);

  Progress().UnlockProgress(kTrack, L(kL1));
  // Both lists of a line are written together, the empty one included, since a claim moves an id
  // from one to the other.
  EXPECT_EQ(doc->requests, (Updates{{path + ".CanClaims", Ids{kL1}}, {path + ".Claimeds", Ids{}}}));
  doc->requests.clear();

  Progress().UnlockPremium(kTrack);
  EXPECT_EQ(doc->requests, (Updates{{path + ".PremiumUnlocked", true},
                                    {path + ".PremiumCanClaims", Ids{}},
                                    {path + ".PremiumClaimeds", Ids{}}}));
  doc->requests.clear();

  Progress().UnlockProgresses(kTrack, {L(kL1)}, true);
  EXPECT_EQ(doc->requests.size(), 4u) << "both lines once the premium line is open";
  doc->requests.clear();

  Progress().ClaimReward(kTrack, L(kL1), true);
  // A premium claim leaves the normal lists out of the write, even though the premium line is
  // open.
  EXPECT_EQ(doc->requests, (Updates{{path + ".PremiumCanClaims", Ids{}}, {path + ".PremiumClaimeds", Ids{kL1}}}));
  // The document object in memory is kept in step with the queued writes.
  EXPECT_EQ(doc->Progresses->at(std::to_string(kTrack)).PremiumClaimeds, (Ids{kL1}));
}

}  // namespace
}  // namespace cloud_test
