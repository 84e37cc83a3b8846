// What the core handler's Init wires beyond the login cycle: the stat progress tracks following their
// stats, the collect queue fed by the player's gains, and the tutorial reached through the action bus;
// with the tutorial and invite records that the tutorial system and the invite service keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "definitions/StatProgressAsset.h"
#include "platform/Application.h"
#include "player/CoreHandler.h"
#include "player/QuestFixture.h"
#include "player/SeasonDesign.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserProgress.h"
#include "player/UserSocialData.h"
#include "player/UserTutorial.h"
#include "ui/widgets/CollectingManager.h"

namespace core_wiring_test {
namespace {

using quest_test::MakeGroup;
using quest_test::MakeQuest;
using zelko::ActionData;
using zelko::ActionDefinition;
using zelko::CoreHandler;
using zelko::ProgressDetail;
using zelko::StatProgressGroupDetail;
using zelko::StatProgressType;
using zelko::UserData;
using zelko::UserProgress;
using zelko::UserSocialData;
using zelko::UserTutorial;
using Ids = std::vector<int32_t>;
namespace ids = cloud_test::ids;

// Level stat Rank, progress stat Trophy; the active track follows Pass, premium by League.
constexpr int32_t kPassive = 700, kActive = 701;

// The id joins track and level, so level 2 of track 700 is 7002, and the expected claims are built
// by the same formula. Keep statValue to one digit: level 10 of track 700 would be 7010, which
// falls in the range of track 701.
std::shared_ptr<ProgressDetail> Level(int32_t track, int32_t statValue, int32_t requireValue, bool downgradable = true) {
  auto level = std::make_shared<ProgressDetail>("L" + std::to_string(statValue));
  level->id = track * 10 + statValue;
  level->groupId = track;
  level->statValue = statValue;
  level->requireValue = requireValue;
  level->downgradable = downgradable;
  level->reward = cloud_test::Coins(1);
  level->premiumReward = cloud_test::Coins(2);
  return level;
}

// Accumulation and the premium stat keep their defaults here; a test that needs them sets them on
// the result.
std::shared_ptr<StatProgressGroupDetail> Track(int32_t id, StatProgressType type, int32_t statId, int32_t progressId) {
  auto track = std::make_shared<StatProgressGroupDetail>();
  track->id = id;
  track->type = type;
  track->statId = statId;
  track->progressId = progressId;
  return track;
}

// Booting is left to each test instead of SetUp, because the track or quest data has to be written
// before the core handler is initialised.
class CoreWiringTest : public quest_test::QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    WriteProperties(cloud_test::SeasonProperties());
  }
  void TearDown() override {
    // Handlers capture locals of the test body by reference, so they are dropped before the engine
    // is taken down.
    connections.clear();
    QuestTest::TearDown();
  }
  CoreHandler& Boot() {
    WriteDesign();
    auto* core = CoreHandler::Ins();
    core->Init();
    return *core;
  }
  static int Stat(int32_t id) { return UserData::Stat(id).AsInt(); }
  // A track without a record reads as an empty list, so a caller cannot tell it from a record with
  // no claims.
  static Ids CanClaims(int32_t track, bool premium = false) {
    const auto record = UserProgress::Ins()->FindGroup(track);
    return record ? (premium ? record->premiumCanClaims : record->canClaims) : Ids{};
  }
  // A periodic save, then a new process.
  void SaveAndRestart() {
    // Runs 25 virtual seconds in steps of 0.5. Without them, changes made since the last save
    // would be lost in the restart.
    Advance(25, 0.5);
    Restart();
  }
};

TEST_F(CoreWiringTest, ANonAccumulatingTrackClimbsOneLevelPerRunAndSpendsTheRequirement) {
  zelko::StatProgressAsset tracks;
  auto track = Track(kPassive, StatProgressType::Passive, ids::kRank, ids::kTrophy);
  track->progresses = {Level(kPassive, 1, 0), Level(kPassive, 2, 100), Level(kPassive, 3, 100)};
  tracks.groups = {track};
  Write("StatProgressAsset", tracks);
  // Set before the boot, so the watcher finds the track already at level 1.
  UserData::SetStat(ids::kRank, 1);
  Boot();

  UserData::SetStat(ids::kTrophy, 100);  // equal is not enough
  EXPECT_EQ(Stat(ids::kRank), 1);
  EXPECT_EQ(Stat(ids::kTrophy), 100);
  // 250 is above 100, so Rank goes to 2 and 150 is left; 150 is above 100 again, so Rank goes to 3
  // and 50 is left. One set can climb several levels because spending the requirement changes the
  // stat and the track is looked at again.
  UserData::SetStat(ids::kTrophy, 250);
  EXPECT_EQ(Stat(ids::kRank), 3);
  EXPECT_EQ(Stat(ids::kTrophy), 50);
  // Only climbed levels leave a claim; level 1 was set by hand and is absent.
  EXPECT_EQ(CanClaims(kPassive), (Ids{kPassive * 10 + 2, kPassive * 10 + 3}));
}

TEST_F(CoreWiringTest, AnAccumulatingTrackFollowsTheTotalUpAndDown) {
  struct Case {
    const char* name;
    bool downgradable;
    int trophyAfterDrop;
    int rankAfterDrop;
  };
  for (const Case& c : {Case{"downgradable: the level drops", true, 50, 1},
                        Case{"kept: the progress is raised back", false, 100, 2}}) {
    SCOPED_TRACE(c.name);
    zelko::StatProgressAsset tracks;
    auto track = Track(kPassive, StatProgressType::Passive, ids::kRank, ids::kTrophy);
    track->accumulatable = true;
    // The requirements are totals here, so level 3 needs 250 in all, not 250 on top of level 2.
    // The downgradable flag that matters is the one on level 2, the level about to be lost.
    track->progresses = {Level(kPassive, 1, 0), Level(kPassive, 2, 100, c.downgradable), Level(kPassive, 3, 250)};
    tracks.groups = {track};
    Write("StatProgressAsset", tracks);
    // A restart keeps the saved files, so they are deleted first; otherwise the second case would
    // begin with the rank and claims of the first.
    zelko::LocalData::DeleteAll();
    Restart();
    UserData::SetStat(ids::kTrophy, 120);
    Boot();  // the watcher runs at once with the stats as they are
    // 120 reaches the 100 of level 2 but not the 250 of level 3.
    EXPECT_EQ(Stat(ids::kRank), 2);
    EXPECT_EQ(CanClaims(kPassive), (Ids{kPassive * 10 + 2}));

    // 50 is below the 100 of level 2. If that level may be lost, Trophy stays at 50 and Rank falls
    // to 1; if not, Trophy is lifted to 100 and Rank stays at 2.
    UserData::SetStat(ids::kTrophy, 50);
    EXPECT_EQ(Stat(ids::kTrophy), c.trophyAfterDrop);
    EXPECT_EQ(Stat(ids::kRank), c.rankAfterDrop);
    // 300 passes 250, so both cases end at level 3, one climbing from level 1 and the other from
    // level 2.
    UserData::SetStat(ids::kTrophy, 300);
    EXPECT_EQ(Stat(ids::kRank), 3);
  }
}

TEST_F(CoreWiringTest, AnActiveTrackUnlocksTheLevelReachedAndItsPremiumLineWithThePremiumStat) {
  zelko::StatProgressAsset tracks;
  // The track follows Pass itself, so there is no separate progress stat and -1 is given in its
  // place.
  auto track = Track(kActive, StatProgressType::Active, ids::kPass, -1);
  track->premiumStatId = ids::kLeague;
  track->progresses = {Level(kActive, 1, 10), Level(kActive, 2, 20), Level(kActive, 3, 30)};
  tracks.groups = {track};
  Write("StatProgressAsset", tracks);
  Boot();
  EXPECT_TRUE(CanClaims(kActive).empty());

  UserData::SetStat(ids::kPass, 25);
  // 25 passes the requirements 10 and 20 but not 30. The jump makes only the highest level reached
  // claimable, so level 1 is not in the list.
  EXPECT_EQ(CanClaims(kActive), (Ids{kActive * 10 + 2}));
  EXPECT_TRUE(CanClaims(kActive, true).empty());
  UserData::SetStat(ids::kLeague, 2);  // only 1 opens the premium line
  EXPECT_FALSE(UserProgress::Ins()->FindGroup(kActive)->premiumUnlocked);
  UserData::SetStat(ids::kLeague, 1);
  // Opening the premium line covers the levels already reached, so both 1 and 2 appear although
  // the free line holds only 2.
  EXPECT_EQ(CanClaims(kActive, true), (Ids{kActive * 10 + 1, kActive * 10 + 2}));
}

TEST_F(CoreWiringTest, GainsQueueCollectRequestsAndOneCurrencyMerges) {
  Boot();
  auto* collecting = zelko::CollectingManager::Ins();
  EXPECT_TRUE(collecting->AllowCollect());
  cloud_test::Probe probe;
  collecting->Subcribe(&probe, zelko::CollectType::Currency);
  EXPECT_EQ(probe.count, 1);  // told at once

  auto coin = zelko::UserCurrency::Get(ids::kCoin);
  coin->AddValue(30);
  coin->AddValue(-10);  // a spend queues nothing
  coin->AddValue(12);
  zelko::UserCurrency::Get(ids::kCash)->AddValue(5);
  // One call on subscribing, then one for each of the three gains: 30, 12 and 5.
  EXPECT_EQ(probe.count, 4);

  const auto pending = collecting->Find(zelko::CollectType::Currency, false);
  ASSERT_TRUE(pending);
  // The two coin gains share one request, and cash has its own.
  ASSERT_EQ(pending->size(), 2u);
  // True takes the request out of the queue and false only looks, which is why coins are gone
  // below while cash can be found again.
  const auto coins = collecting->FindCurrency(ids::kCoin, true);
  ASSERT_TRUE(coins);
  EXPECT_EQ(coins->amount, 42);
  EXPECT_EQ(collecting->FindCurrency(ids::kCash, false)->amount, 5);
  EXPECT_FALSE(collecting->FindCurrency(ids::kCoin, false));

  // Ignoring a currency stops new gains from being queued but leaves the waiting request alone, so
  // cash stays at 5 instead of reaching 10.
  collecting->AddIgnoredCurrency(ids::kCash);
  zelko::UserCurrency::Get(ids::kCash)->AddValue(5);
  EXPECT_EQ(collecting->FindCurrency(ids::kCash, false)->amount, 5);
  // The probe is a local, so it must be unsubscribed before it goes out of scope.
  collecting->Unsubcribe(&probe);
}

TEST_F(CoreWiringTest, TheActionBusReachesTheTutorialWhoseEndIsRecordedAndReachesTheQuests) {
  constexpr int32_t kPlay = 777, kTutorial = 7;
  auto quest = MakeQuest(1, 10, ActionDefinition::kCompleteTutorial);
  quests.groups = {MakeGroup(10)};
  quests.datas = {quest};
  Boot();
  // A tutorial that waits for the authored action, as the tutorial system does.
  std::vector<int32_t> completed;
  connections.push_back(UserTutorial::Ins()->OnTutorialCompleted.Connect([&](int32_t id) { completed.push_back(id); }));
  // Plays the part of the tutorial system. It runs inside DoAction and raises a second action from
  // there, which comes back to this same handler; that inner call leaves at the id check, so there
  // is no endless loop.
  connections.push_back(CoreHandler::OnGameActionEvent().Connect([&](const ActionData& action) {
    if (action.id != kPlay || UserTutorial::Ins()->IsTutorialPlayed(kTutorial)) return;
    UserTutorial::Ins()->SetCurrentStep(kTutorial, 2);
    UserTutorial::Ins()->OnTutorialEnd(kTutorial);
    // The quest counts this action, so the end of the tutorial has to be passed on as one.
    CoreHandler::DoAction(ActionDefinition::CompleteTutorial(TutorialId(kTutorial)), 1);
  }));
  CoreHandler::DoAction(ActionData(kPlay), 1);
  UserTutorial::Ins()->OnTutorialEnd(kTutorial);  // finished already: nothing
  EXPECT_EQ(completed, (Ids{kTutorial}));
  EXPECT_EQ(UserTutorial::Ins()->tutorialPlayeds, (Ids{kTutorial}));
  EXPECT_EQ(Live(1)->progress.value, 1);
  EXPECT_TRUE(Live(1)->CanClaim());

  // The handlers belong to the singletons that the restart replaces, so they are released first.
  connections.clear();
  SaveAndRestart();
  auto* tutorial = UserTutorial::Ins();
  EXPECT_TRUE(tutorial->IsTutorialPlayed(kTutorial));
  EXPECT_EQ(tutorial->GetCurrentStep(kTutorial), 2);
  // Tutorial 8 never had a step recorded, and -1 stands for that.
  EXPECT_EQ(tutorial->GetCurrentStep(8), -1);
  tutorial->ResetTutorial(kTutorial);
  EXPECT_FALSE(tutorial->IsTutorialPlayed(kTutorial));
  EXPECT_EQ(tutorial->GetCurrentStep(kTutorial), 2);  // the step stays
}

TEST_F(CoreWiringTest, TutorialsGoToTheDocumentOnceAndTheDocumentWinsAtTheNextRead) {
  UseRemoteStorage();
  RegisterFactory();
  Boot();
  // Made before the load, so it is in place when the document arrives.
  UserTutorial::Ins()->CreateRemoteUpdater();
  LoadDocument();  // created: the empty list is queued
  // Lets the sends caused by creating the document go out, so that after the clear only the
  // tutorial ends below are counted.
  Advance(0.6, 0.1);
  store_->sent.clear();

  UserTutorial::Ins()->OnTutorialEnd(3);
  UserTutorial::Ins()->OnTutorialEnd(3);
  UserTutorial::Ins()->OnTutorialEnd(4);
  Advance(0.6, 0.1);  // the tick sends what was queued
  ASSERT_EQ(store_->sent.size(), 1u);
  // The whole list is sent, not just the latest entry, and the repeated 3 appears once.
  EXPECT_EQ(store_->sent[0].at("TutorialPlayeds"), nlohmann::json::array({3, 4}));

  // The document, changed elsewhere, lacks 3: after the next start 3 counts as not played.
  store_->documents["Users/u1"]["TutorialPlayeds"] = nlohmann::json::array({4});
  SaveAndRestart();
  // The restart starts the engine over, so both the factory and the updater have to be set up
  // again before the load.
  RegisterFactory();
  UserTutorial::Ins()->CreateRemoteUpdater();
  LoadDocument();
  // The device had saved 3 and 4, but the loaded document replaces that list instead of being
  // merged with it.
  EXPECT_EQ(UserTutorial::Ins()->tutorialPlayeds, (Ids{4}));
  EXPECT_FALSE(UserTutorial::Ins()->IsTutorialPlayed(3));
}

TEST_F(CoreWiringTest, InviteDataIsRecordedOnTheDeviceAndSurvivesARestart) {
  auto* social = UserSocialData::Ins();
  int links = 0, counts = 0;
  connections.push_back(social->OnInviteLinkUpdated.Connect([&] { ++links; }));
  connections.push_back(social->OnInviteCountUpdated.Connect([&] { ++counts; }));
  cloud_test::Probe probe;
  social->Subscribe(&probe);
  // Subscribing may already have told the probe, so later counts are measured from here.
  const int told = probe.count;

  UserSocialData::set_InviteCount(0);  // unchanged: nothing
  EXPECT_EQ(counts, 0);
  EXPECT_FALSE(social->dirty);
  UserSocialData::set_InviteLink("");  // unchanged, yet raised and marked
  EXPECT_EQ(links, 1);
  EXPECT_TRUE(social->dirty);

  UserSocialData::set_InviteLink("https://lumeravox.page.link/abc");
  UserSocialData::set_InviteCount(3);
  // The invite count is 3, yet 5 can be claimed: the answer turns on what has been claimed, not on
  // the count.
  EXPECT_TRUE(social->CanClaimInviteReward(5));
  social->AddClaimedInviteRewards(5);
  social->AddClaimedInviteRewards(5);
  EXPECT_FALSE(social->CanClaimInviteReward(5));
  // Both link sets raised the event, the empty one included, while setting the count to 0 over 0
  // raised nothing.
  EXPECT_EQ(links, 2);
  EXPECT_EQ(counts, 1);
  EXPECT_EQ(probe.count - told, 2);  // the count and the one new claim
  social->Unsubscribe(&probe);
  connections.clear();

  // The singletons start over here, so the checks below ask for the instance again instead of
  // using the old pointer.
  SaveAndRestart();
  EXPECT_EQ(UserSocialData::InviteLink(), "https://lumeravox.page.link/abc");
  EXPECT_EQ(UserSocialData::InviteCount(), 3);
  EXPECT_FALSE(UserSocialData::Ins()->CanClaimInviteReward(5));
  EXPECT_TRUE(UserSocialData::Ins()->CanClaimInviteReward(3));
}

}  // namespace
}  // namespace core_wiring_test
