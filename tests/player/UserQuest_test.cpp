/*
 * Tests the life of quests and quest groups: creation at load, progress from actions and stats,
 * claims with rewards and points, and refills on completion or by day. A test fills the fixture's
 * design lists, calls WriteDesign to put them in force, and then drives UserQuest; Live and
 * LiveIds read the current quests. Record collects events as strings, so an expected list also
 * fixes the order in which things happen. After each Restart the design is written again before
 * the quests are read.
 */
#include "player/UserQuest.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "player/CoreHandler.h"
#include "player/GrantJournal.h"
#include "player/QuestFixture.h"
#include "player/UserData.h"

namespace quest_test {
namespace {

using zelko::ActionData;
using zelko::QuestGroupType;

constexpr int32_t kUseCurrency = ActionDefinition::kUseCurrency;
constexpr int32_t kLoginDay = ActionDefinition::kLoginDay;
constexpr int32_t kPlay = 777;  // an authored action

// ---------------------------------------------------------------- records

TEST(QuestRecord, ProgressCountsAndRisesOnlyByStat) {
  zelko::Quest quest;
  quest.progress.value = 7;
  // A stat value below the current progress is ignored: 5 against 7 changes neither the value nor
  // the previous value.
  quest.UpdateProgress(5);
  EXPECT_EQ(quest.progress, (zelko::Progress{7, 0}));
  // Adding may lower the value, unlike a stat update: 7 - 3 gives 4, and 7 becomes the previous
  // value.
  quest.AddProgress(-3);
  EXPECT_EQ(quest.progress, (zelko::Progress{4, 7}));
  // 9 is above 4, so this update is taken and 4 moves to the previous value.
  quest.UpdateProgress(9);
  EXPECT_EQ(quest.progress, (zelko::Progress{9, 4}));
}

class QuestRecords : public QuestTest {};

TEST_F(QuestRecords, ClaimTestAndTargetFollowMultiActionsThenStatThenSingleAction) {
  auto multi = MakeQuest(1, 5, kPlay, 9);
  // This quest carries three goals at once: 3 for the multi-action count, 50 for the stat and 9
  // for the single action. RequireValue must choose the 3.
  multi->useMultiActions = true;
  multi->requires_.count = 3;
  multi->requires_.actions.resize(1);
  multi->statRequire.statId = cloud_test::ids::kLevel;
  multi->statRequire.value = 50;
  auto stat = MakeQuest(2, 5, kPlay, 9);
  stat->statRequire.statId = cloud_test::ids::kLevel;
  stat->statRequire.value = 4;
  auto single = MakeQuest(3, 5, kPlay, 2);
  quests.groups = {MakeGroup(5)};
  quests.datas = {multi, stat, single};
  WriteDesign();

  // The stat watcher sets the stat quests to Level (1) at once.
  EXPECT_EQ(Live(1)->Progress().value, 1);
  EXPECT_EQ(Live(1)->RequireValue(), 3);
  // A stat goal comes before the single action's count, so the answer is 4 and not 9.
  EXPECT_EQ(Live(2)->RequireValue(), 4);
  EXPECT_EQ(Live(3)->RequireValue(), 2);
  // Level 3 meets the multi-action count of 3 but not the stat goal of 4, which separates the
  // first two quests.
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(3));
  EXPECT_TRUE(Live(1)->CanClaim());  // 3 >= requires.count, whatever the stat goal
  EXPECT_FALSE(Live(2)->CanClaim());
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(4));
  EXPECT_TRUE(Live(2)->CanClaim());
  EXPECT_EQ(Live(2)->Progress().value, 4);
  // No action has been done, so the quest without a stat goal has not moved with the level.
  EXPECT_FALSE(Live(3)->CanClaim());
}

TEST_F(QuestRecords, PointsNeverGoBelowZero) {
  quests.groups = {MakeGroup(5)};
  WriteDesign();
  auto group = Quests().FindGroup(5);
  group->point = 4;
  std::vector<std::pair<int, int>> seen;
  auto c = group->onPointUpdated.Connect([&](int32_t last, int32_t now) { seen.emplace_back(last, now); });
  // 4 - 10 would be -6. The stored value stops at 0, and the event reports the stored value, not
  // the raw sum.
  group->AddPoint(-10);
  EXPECT_EQ(group->point, 0);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 0}}));
}

TEST_F(QuestRecords, LoadCreatesEligibleQuestsOfUntimedGroupsOnly) {
  auto later = MakeQuest(11, 5, kPlay);
  later->activeOnLoad = false;
  auto hidden = MakeGroup(6);
  hidden->activeOnLoad = false;
  // Covers the ways a group can start: open at load, hidden, refreshed by time and refreshed on
  // completion. Of these, the first and the last get quests at load.
  quests.groups = {MakeGroup(5), hidden, MakeGroup(7, QuestRefeshType::OnTime), MakeGroup(8, QuestRefeshType::OnCompleted)};
  quests.datas = {MakeQuest(10, 5, kPlay), later, MakeQuest(12, 5, kPlay), MakeQuest(20, 6, kPlay),
                  MakeQuest(30, 7, kPlay), MakeQuest(40, 8, kPlay)};
  WriteDesign();
  EXPECT_EQ(LiveIds(5), (Strings{"10", "12"}));
  EXPECT_EQ(Quests().FindGroup(6), nullptr);
  EXPECT_EQ(Quests().FindGroup(7), nullptr);  // timed groups wait for a login
  EXPECT_EQ(LiveIds(8), (Strings{"40"}));
  // The two queries differ for a group without a record: HaveReward throws, while HavePointReward
  // answers false. Callers of the first must know that the group is active.
  EXPECT_THROW(Quests().HaveReward(7), platform::NullReferenceException);
  EXPECT_FALSE(Quests().HavePointReward(7));
}

TEST_F(QuestRecords, SlotGroupDrawsOneQuestPerSlotInSlotOrder) {
  auto group = MakeGroup(5, QuestRefeshType::OnCompleted);
  group->type = QuestGroupType::Slot;
  auto a = MakeQuest(1, 5, kPlay), b = MakeQuest(2, 5, kPlay), c = MakeQuest(3, 5, kPlay);
  // Quests 1 and 3 compete for slot 2, while quest 2 is alone in slot 1 and so is in each draw.
  a->slot = 2;
  b->slot = 1;
  c->slot = 2;
  quests.groups = {group};
  quests.datas = {a, b, c};
  WriteDesign();
  std::set<std::string> firsts;
  // With an even draw, the chance that 40 rounds show the same slot-2 quest is 2 to the power of
  // -39, so the check after the loop does not fail by bad luck.
  for (int round = 0; round < 40; ++round) {
    Quests().UpdateNewGroup(Quests().FindGroup(5));
    const Strings ids = LiveIds(5);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(ids[0] == "1" || ids[0] == "3");
    EXPECT_EQ(ids[1], "2");
    firsts.insert(ids[0]);
  }
  EXPECT_EQ(firsts.size(), 2u);  // both slot-2 quests come up
}

TEST_F(QuestRecords, ListGroupKeepsEveryShowAlwaysQuestBeyondItsMaximum) {
  auto group = MakeGroup(5, QuestRefeshType::OnCompleted);
  // The maximum is 2 but three quests are marked showAlways, and the marked ones win: the group
  // ends up with three quests and takes no others.
  group->refreshConfig.maxQuest = 2;
  quests.groups = {group};
  for (int id = 1; id <= 5; ++id) {
    auto q = MakeQuest(id, 5, kPlay);
    q->showAlways = id <= 3;
    quests.datas.push_back(q);
  }
  WriteDesign();
  Quests().UpdateNewGroup(Quests().FindGroup(5));
  EXPECT_EQ(LiveIds(5), (Strings{"1", "2", "3"}));

  // Now quest 1 alone is marked. It takes the first place and the other place is drawn from the
  // rest, which is why just the count and the first id are checked.
  quests.datas[2]->showAlways = false;
  quests.datas[1]->showAlways = false;
  // The live group still comes from the old definitions, so the changed design is loaded through a
  // restart.
  Restart();
  WriteDesign();
  Quests().UpdateNewGroup(Quests().FindGroup(5));
  const Strings ids = LiveIds(5);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], "1");
}

TEST_F(QuestRecords, ALayerEntryWithoutTheQuestGivesTheDefinitionsReward) {
  quests.groups = {MakeGroup(5)};
  quests.datas = {MakeQuest(1, 5, kPlay)};
  WriteDesign();
  auto group = Quests().FindGroup(5);
  // Set on the live record by hand. The lookup finds no layer reward for the quest and falls back
  // to its definition.
  group->layerId = 3;  // no such layer
  EXPECT_EQ(group->GetReward(*Live(1)), Live(1)->Detail()->reward);
}

// ---------------------------------------------------------------- game actions

struct MatchCase {
  const char* name;
  int32_t content;  // first parameter of the requirement
  // Progress after 250 units of currency 3 have been spent.
  int64_t expected;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is shown by name
// instead of as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class ActionMatch : public QuestTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(ActionMatch, UseCurrencyAdvancesByTheSpentAmount) {
  // The goal lies well above the 250 spent, so the quest stays unfinished in each case.
  auto quest = MakeQuest(1, 5, kUseCurrency, 1000);
  RequireArg1(*quest, GetParam().content);
  quests.groups = {MakeGroup(5)};
  quests.datas = {quest};
  WriteDesign();
  // Cleared so that the flag checked below must come from the action and not from creating the
  // quests.
  Quests().dirty = false;
  zelko::CoreHandler::DoAction(ActionDefinition::UseCurrencyAction(3), 250);
  EXPECT_EQ(Live(1)->Progress().value, GetParam().expected);
  EXPECT_TRUE(Quests().dirty);  // a candidate was looked at, matched or not
}

// -1 in the requirement accepts any currency. Currency 4 does not match the spent currency 3, so
// its progress stays 0.
INSTANTIATE_TEST_SUITE_P(Quests, ActionMatch,
                         ::testing::Values(MatchCase{"SameCurrency", 3, 250}, MatchCase{"AnyCurrency", -1, 250},
                                           MatchCase{"OtherCurrency", 4, 0}));

TEST_F(QuestTest, AnActionNoQuestTakesReachesTheObserversWithoutScope) {
  auto quest = MakeQuest(1, 5, kUseCurrency);
  // The quest wants currency 4, so the first action with currency 3 finds no taker and the second
  // one does.
  RequireArg1(*quest, 4);
  quests.groups = {MakeGroup(5)};
  quests.datas = {quest};
  WriteDesign();
  Record();
  cloud_test::Probe anyScope, group5;
  Quests().Subscribe(&anyScope);
  // One probe listens without a scope and the other to group 5 alone, to tell the two kinds of
  // notification apart.
  Quests().Subscribe(&group5, "5");
  anyScope.count = group5.count = 0;
  UserQuest::DoAction(ActionDefinition::UseCurrencyAction(3), 1);
  EXPECT_EQ(anyScope.count, 1);
  EXPECT_EQ(group5.count, 0);
  EXPECT_TRUE(events.empty());
  UserQuest::DoAction(ActionDefinition::UseCurrencyAction(4), 1);
  // Still 1: an action that a quest takes is reported to its group's scope and not to the observer
  // without one.
  EXPECT_EQ(anyScope.count, 1);
  EXPECT_EQ(group5.count, 1);
  EXPECT_EQ(events, (Strings{"questUpdated 1"}));
  // Both probes are locals, so they must be unsubscribed before they go out of scope.
  Quests().Unsubscribe(&anyScope);
  Quests().Unsubscribe(&group5);
}

TEST_F(QuestTest, AutoClaimGivesPointsButNoReward) {
  auto group = MakeGroup(5);
  // Auto-claim needs this flag on the group and pointEnabled on the quest. Quest 2 lacks the
  // second and stays unclaimed at the same progress.
  group->pointAutoClaimed = true;
  auto quest = MakeQuest(1, 5, kPlay, 5);
  quest->pointEnabled = true;
  quest->point = 7;
  quests.groups = {group};
  quests.datas = {quest, MakeQuest(2, 5, kPlay, 5)};
  WriteDesign();
  // Both quests start one step short of their goal of 5, so the single action below finishes them
  // together.
  Live(1)->progress.value = 4;
  Live(2)->progress.value = 4;
  Record();
  const double before = Balance();
  UserQuest::DoAction(ActionData(kPlay));
  EXPECT_TRUE(Live(1)->Claimed());
  EXPECT_FALSE(Live(2)->Claimed());  // its definition has no points
  EXPECT_EQ(Quests().FindGroup(5)->point, 7);
  // The points are added during the action, so the group's update comes before the combined quest
  // update.
  EXPECT_EQ(events, (Strings{"updated 5", "questUpdated 1 2"}));
  // Claimed already: a manual claim does nothing.
  UserQuest::DoClaim(Live(1));
  // The auto-claim paid no coins, and the manual claim is refused, so the balance has not moved at
  // all.
  EXPECT_EQ(Balance(), before);
  EXPECT_EQ(Live(1)->Progress().value, 5);
}

TEST_F(QuestTest, AGivenListIsUsedWhole) {
  quests.groups = {MakeGroup(5)};
  quests.datas = {MakeQuest(1, 5, kPlay), MakeQuest(2, 5, kPlay)};
  WriteDesign();
  Live(1)->claimed = true;
  // The quests ask for another action and quest 1 is claimed, yet both advance by 3. A list passed
  // in skips the matching and the claimed check, so the caller has to choose the quests.
  UserQuest::DoAction(ActionDefinition::LoginDayAction(), 3, UserQuest::QuestList{Live(1), Live(2)});
  EXPECT_EQ(Live(1)->Progress().value, 3);
  EXPECT_EQ(Live(2)->Progress().value, 3);
}

// ---------------------------------------------------------------- claims

class QuestClaims : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    // Adds the group-completion action to the same event list, so its place among the quest events
    // can be checked.
    gameActions = zelko::CoreHandler::OnGameActionEvent().Connect([this](const ActionData& a) {
      if (a.id == ActionDefinition::kCompleteQuestInGroup) events.push_back("complete " + std::to_string(a.arg1));
    });
  }
  platform::Connection gameActions;
};

TEST_F(QuestClaims, AClaimRunsItsStepsInOrder) {
  auto group = MakeGroup(5);
  group->pointEnabled = true;
  auto quest = MakeQuest(1, 5, kPlay);
  quest->removeOnClaimed = true;
  quest->point = 4;
  // One valid follow-up and two ids without a quest; the latter must be passed over without
  // stopping the claim.
  quest->activeOnCompleteds = {QuestId(5, 2), QuestId(-1), QuestId(99)};
  auto followUp = MakeQuest(2, 5, kPlay);
  // Kept out of the load, so its appearance proves that the claim opened it.
  followUp->activeOnLoad = false;
  // Counts the group's completed quests.
  auto counter = MakeQuest(3, 5, ActionDefinition::kCompleteQuestInGroup, 5);
  quests.groups = {group};
  quests.datas = {quest, followUp, counter};
  WriteDesign();
  Record();
  UserQuest::DoAction(ActionData(kPlay));
  // Drops the update caused by the action, leaving the events of the claim alone.
  events.clear();
  const double before = Balance();

  // The claim first reports the completion, which advances quest 3, then announces the claimed
  // quest, opens quest 2, adds the points and last removes quest 1. Listeners on the early steps
  // can therefore still find the claimed quest.
  UserQuest::DoClaim(Live(1));
  // The quests hear "Complete Quest In Group" before the other listeners of the action bus.
  EXPECT_EQ(events, (Strings{"questUpdated 3", "complete 5", "questUpdated 1", "newQuests 5 2", "updated 5",
                             "questRemoved 1"}));
  EXPECT_EQ(Live(1), nullptr);
  // The new quest is added at the end, after the counter that was there from the start.
  EXPECT_EQ(LiveIds(5), (Strings{"3", "2"}));
  EXPECT_EQ(Quests().FindGroup(5)->removedQuests, (std::vector<int32_t>{1}));
  EXPECT_EQ(Quests().FindGroup(5)->point, 4);
  EXPECT_EQ(Live(3)->Progress().value, 1);
  // The 10 is the reward that MakeQuest gives a quest.
  EXPECT_EQ(Balance(), before + 10);

  // A quest removed on claim stays out of later load-time fills.
  Restart();
  // There was no explicit Save, so this also relies on the claim having saved. Quest 1 would be
  // eligible at load, but its id in removedQuests keeps it out.
  WriteDesign();
  EXPECT_EQ(LiveIds(5), (Strings{"3", "2"}));
}

// One row of the claim table: the group's point settings, the multiplier passed to DoClaim, and
// the coins and points expected from it.
struct RewardCase {
  const char* name;
  bool pointEnabled;
  bool pointRewardOnly;
  int32_t multiply;
  double paid;
  int32_t points;
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class ClaimReward : public QuestTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(ClaimReward, PaysUnlessPointsAreTheOnlyReward) {
  const auto& c = GetParam();
  auto group = MakeGroup(5);
  group->pointEnabled = c.pointEnabled;
  group->pointRewardOnly = c.pointRewardOnly;
  auto quest = MakeQuest(1, 5, kPlay);
  quest->point = 3;
  quests.groups = {group};
  // The second quest stays unclaimed, so the group is not completed and the claimed quest can
  // still be inspected.
  quests.datas = {quest, MakeQuest(2, 5, kPlay)};
  WriteDesign();
  UserQuest::DoAction(ActionData(kPlay));
  const double before = Balance();
  UserQuest::DoClaim(Live(1), c.multiply);
  EXPECT_TRUE(Live(1)->Claimed());
  EXPECT_EQ(Balance() - before, c.paid);
  EXPECT_EQ(Quests().FindGroup(5)->point, c.points);
}

// The base reward is 10 coins and 3 points. Multiplier 2 gives 20 coins but still 3 points, so
// points are not multiplied. Multiplier 0 pays nothing and yet the quest ends up claimed. Without
// pointEnabled the quest's 3 points are not counted.
INSTANTIATE_TEST_SUITE_P(Quests, ClaimReward,
                         ::testing::Values(RewardCase{"NoPoints", false, false, 1, 10, 0},
                                           RewardCase{"PointsAndReward", true, false, 2, 20, 3},
                                           RewardCase{"PointsOnly", true, true, 1, 0, 3},
                                           RewardCase{"NoMultiplier", false, false, 0, 0, 0}));

TEST_F(QuestClaims, AnUnfinishedQuestCanNotBeClaimed) {
  quests.groups = {MakeGroup(5)};
  // The goal is 2 and no action is done, so the claim must be refused without an event.
  quests.datas = {MakeQuest(1, 5, kPlay, 2)};
  WriteDesign();
  Record();
  UserQuest::DoClaim(Live(1));
  EXPECT_FALSE(Live(1)->Claimed());
  EXPECT_TRUE(events.empty());
}

TEST_F(QuestClaims, TheLastClaimRemovesAGroupMarkedSo) {
  auto group = MakeGroup(5);
  group->removeOnCompleted = true;
  group->pointEnabled = true;
  group->activeOnCompleteds = {QuestGroupId(6)};
  auto next = MakeGroup(6);
  next->activeOnLoad = false;
  // Needs a login, which lets the test see that a group opened in mid-session is credited with
  // today's login.
  auto login = MakeQuest(60, 6, kLoginDay);
  quests.groups = {group, next};
  quests.datas = {MakeQuest(1, 5, kPlay), login};
  WriteDesign();
  UserQuest::DoAction(ActionData(kPlay));
  // A claimed milestone is set by hand, to show that removing the group clears the list.
  Quests().FindGroup(5)->pointClaimeds = {10};
  Record();
  // Quest 1 is the group's only quest, so its claim completes the group. The group is removed
  // before the follow-up opens, and the login is counted last, once quest 60 exists.
  UserQuest::DoClaim(Live(1));
  EXPECT_EQ(events, (Strings{"complete 5", "questUpdated 1", "updated 5", "removed 5", "actived 6", "questUpdated 60"}));
  // The record stays in place after the removal, emptied and flagged. The flag is what stops the
  // next load from filling the group again.
  auto removed = Quests().FindGroup(5);
  EXPECT_TRUE(removed->removed);
  EXPECT_TRUE(removed->pointClaimeds.empty());
  EXPECT_TRUE(LiveIds(5).empty());
  // The follow-up group counts the login at once.
  EXPECT_EQ(LiveIds(6), (Strings{"60"}));
  EXPECT_EQ(Live(60)->Progress().value, 1);

  // A removed group stays removed across a restart.
  Quests().Save();
  Restart();
  WriteDesign();
  // Quest 1 is eligible at load, so without the saved flag the group would be created afresh here.
  EXPECT_TRUE(Quests().FindGroup(5)->removed);
  EXPECT_TRUE(LiveIds(5).empty());
}

TEST_F(QuestClaims, AGroupRefreshedOnCompletionRefillsAndOpensNoFollowUp) {
  auto group = MakeGroup(5, QuestRefeshType::OnCompleted);
  group->pointEnabled = true;
  // The follow-up is set, but a group that refreshes on completion starts over instead of handing
  // on, so group 6 must stay closed.
  group->activeOnCompleteds = {QuestGroupId(6)};
  auto quest = MakeQuest(1, 5, kPlay);
  quest->point = 5;
  quests.groups = {group, MakeGroup(6)};
  quests.datas = {quest};
  quests.groups[1]->activeOnLoad = false;
  WriteDesign();
  UserQuest::DoAction(ActionData(kPlay));
  Record();
  // The group is updated twice: once for the claim's points and once after the refresh.
  UserQuest::DoClaim(Live(1));
  EXPECT_EQ(events, (Strings{"complete 5", "questUpdated 1", "updated 5", "refreshed 5", "updated 5"}));
  EXPECT_EQ(Quests().FindGroup(6), nullptr);
  EXPECT_FALSE(Live(1)->Claimed());  // a fresh quest
  // The claim brought 5 points; the refill sets them back to 0 together with the completed flag,
  // so the new round starts empty.
  EXPECT_EQ(Quests().FindGroup(5)->point, 0);
  EXPECT_FALSE(Quests().FindGroup(5)->completed);
}

TEST_F(QuestClaims, MilestonesOpenAtTheirPointsAndAreRecordedOnce) {
  auto group = MakeGroup(5);
  group->pointEnabled = true;
  for (int at : {10, 20}) {
    auto milestone = std::make_shared<zelko::PointReward>();
    milestone->point = at;
    group->pointRewards.push_back(milestone);
  }
  quests.groups = {group};
  WriteDesign();
  auto g = Quests().FindGroup(5);
  // 15 points open the milestone at 10 but not the one at 20.
  g->point = 15;
  EXPECT_TRUE(Quests().HavePointReward(5));
  Record();
  g->DoClaim(10);
  // The second claim of the same milestone adds no key and raises no event.
  g->DoClaim(10);
  EXPECT_EQ(events, (Strings{"updated 5"}));
  EXPECT_EQ(g->ClaimedKeys(), (std::vector<int32_t>{10}));
  // With 10 claimed and 20 not reached at 15 points, nothing is left to collect until the points
  // rise to 20.
  EXPECT_FALSE(Quests().HavePointReward(5));
  g->point = 20;
  EXPECT_TRUE(Quests().HavePointReward(5));
}

TEST_F(QuestTest, FollowUpGroupsThatDoNotExistOrAreActiveAreLogged) {
  quests.groups = {MakeGroup(5)};
  WriteDesign();
  test_support::LogCapture log;
  // The repeated id is logged twice, so entries are handled one by one and a bad one does not stop
  // the rest.
  Quests().ActiveNewGroups({7, 7});
  Quests().ActiveNewGroups({5});
  EXPECT_EQ(log.errors(), (Strings{"Can not active quest group id 7 because group id not exists!",
                                   "Can not active quest group id 7 because group id not exists!",
                                   "Can not active quest group id 5 because group already active!"}));
}

// ---------------------------------------------------------------- stat watchers

size_t Watchers(int32_t statId) {
  // Handlers are grouped under the stat id written as text. A missing key counts as no watcher,
  // the same as an empty group.
  const auto& handlers = zelko::UserData::Ins()->provider.HandlerMaps();
  const auto it = handlers.find(std::to_string(statId));
  return it == handlers.end() ? 0 : it->second.size();
}

TEST_F(QuestTest, AStatWatcherEndsWithItsQuest) {
  auto group = MakeGroup(5, QuestRefeshType::OnCompleted);
  auto stat = MakeQuest(1, 5, kPlay);
  stat->statRequire.statId = cloud_test::ids::kLevel;
  stat->statRequire.value = 3;
  stat->removeOnClaimed = true;
  quests.groups = {group};
  // Quest 2 is never finished, so the later claim of quest 1 does not complete the group and set
  // off its refill.
  quests.datas = {stat, MakeQuest(2, 5, kPlay)};
  WriteDesign();
  // A weak pointer, because a shared one held by the test would itself keep the old record alive.
  std::weak_ptr<zelko::Quest> first = Live(1);
  ASSERT_EQ(Watchers(cloud_test::ids::kLevel), 1u);

  // Replaced by a refill: the old record stops following the stat and goes.
  Quests().UpdateNewGroup(Quests().FindGroup(5));
  EXPECT_TRUE(first.expired());
  // The refill creates a new quest 1 with its own watcher. The count stays at 1 because the old
  // watcher is gone; a leftover would make it 2.
  EXPECT_EQ(Watchers(cloud_test::ids::kLevel), 1u);

  // Reaches the goal of 3, which makes the new record claimable for the next step.
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(3));
  EXPECT_EQ(Live(1)->Progress().value, 3);
  // Removed on claim: no watcher is left behind, and the stat goes on changing safely.
  UserQuest::DoClaim(Live(1));
  EXPECT_EQ(Live(1), nullptr);
  EXPECT_EQ(Watchers(cloud_test::ids::kLevel), 0u);
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(8));
}

TEST_F(QuestTest, QuestsReadFromTheSaveFollowTheirStat) {
  auto stat = MakeQuest(1, 5, kPlay);
  stat->statRequire.statId = cloud_test::ids::kLevel;
  stat->statRequire.value = 30;
  quests.groups = {MakeGroup(5)};
  quests.datas = {stat};
  WriteDesign();
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(4));
  // The stat and the quests are saved separately, and both must be on disk for the restart to find
  // them in step.
  zelko::UserData::Ins()->Save();
  Quests().Save();
  Restart();
  WriteDesign();
  EXPECT_EQ(Live(1)->Progress().value, 4);
  // The first check could pass on saved progress alone. This change shows that a quest read from
  // the save is watching its stat again.
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(6));
  EXPECT_EQ(Live(1)->Progress().value, 6);
}

// ---------------------------------------------------------------- claims and saves

TEST_F(QuestClaims, AClaimIsOnDiskWithItsRewardAtOnce) {
  quests.groups = {MakeGroup(5)};
  quests.datas = {MakeQuest(1, 5, kPlay), MakeQuest(2, 5, kPlay)};
  WriteDesign();
  UserQuest::DoAction(ActionData(kPlay));
  // Saves the finished but unclaimed quests. What the restart finds beyond that was written by the
  // claim itself.
  Quests().Save();
  const double before = Balance();
  UserQuest::DoClaim(Live(1));
  // The app dies before any periodic save.
  Restart();
  WriteDesign();
  EXPECT_TRUE(Live(1)->Claimed());
  EXPECT_EQ(Balance(), before + 10);
  // The claim is on disk, so claiming again after the restart pays nothing.
  UserQuest::DoClaim(Live(1));
  EXPECT_EQ(Balance(), before + 10);
}

TEST_F(QuestClaims, AGrantCutShortIsPaidOnceAtTheNextStart) {
  quests.groups = {MakeGroup(5)};
  quests.datas = {MakeQuest(1, 5, kPlay), MakeQuest(2, 5, kPlay)};
  WriteDesign();
  UserQuest::DoAction(ActionData(kPlay));
  const double before = Balance();
  // Puts the balance taken as the starting point on disk, so the restart returns to it.
  zelko::UserCurrency::Ins()->Save();
  // A listener saves the quests between the claim and its payment, then the app dies in the grant.
  auto saver = Quests().onQuestUpdated.Connect([](const UserQuest::QuestList&) { UserQuest::Ins()->Save(); });
  // Throws from inside the payment, when the claim has been recorded and saved by the listener
  // above but the grant is not finished.
  auto crash = zelko::UserCurrency::Ins()->OnCurrencyAdded.Connect(
      [](zelko::Currency&, zelko::UnitApplyType) { throw std::runtime_error("killed"); });
  EXPECT_THROW(UserQuest::DoClaim(Live(1)), std::runtime_error);
  // Removed so that the payment made later in the test does not throw as well.
  crash.Disconnect();

  Restart();
  WriteDesign();
  test_support::LogCapture log;
  // Claimed but not yet paid: the quest cannot be claimed again, so the journal is now the only
  // way to the reward.
  EXPECT_TRUE(Live(1)->Claimed());
  zelko::GrantJournal::ApplyOpen();  // what the start-up does once the player's data is in
  EXPECT_TRUE(log.Contains("finishing quest 1"));
  EXPECT_EQ(Balance(), before + 10);
  // The entry is closed once paid, so a later start does not pay it again.
  EXPECT_FALSE(Quests().journal.Owes());
  Restart();
  WriteDesign();
  // The balance survives a further restart, so the finished payment was written to disk too.
  EXPECT_EQ(Balance(), before + 10);
}

// ---------------------------------------------------------------- timed groups

class TimedQuests : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    auto daily = MakeGroup(5, QuestRefeshType::OnTime);
    // The group is renewed each day. Its login quest shows whether a login was counted, and its
    // kPlay quest, with a goal of 5, carries progress that a refill would wipe.
    daily->refreshConfig.period.type = zelko::PeriodType::Day;
    daily->refreshConfig.period.duration = 1;
    quests.groups = {daily};
    quests.datas = {MakeQuest(1, 5, kLoginDay), MakeQuest(2, 5, kPlay, 5)};
    WriteDesign();
  }
  // Hours of virtual device time.
  static void Hours(double hours) { platform::Application::Advance(hours * 3600, 600); }
};

TEST_F(TimedQuests, ASameDayLoginActivatesTheGroupUntilMidnight) {
  Record();
  // A timed group is not created at load, so this first login pass activates it, fills it and then
  // counts the login.
  Quests().UpdateLogin();
  EXPECT_EQ(events, (Strings{"actived 5", "refreshed 5", "questUpdated 1"}));
  EXPECT_EQ(Live(1)->Progress().value, 1);
  const auto group = Quests().FindGroup(5);
  // 10:00 local: the period ends at the next midnight.
  EXPECT_EQ(group->refreshTime.LocalTime(), platform::DateTime(2024, 5, 2, 0, 0, 0, platform::DateTimeKind::Local));
  // From 10:00 to midnight is 14 hours, or 50400 seconds.
  EXPECT_DOUBLE_EQ(group->LastSeconds(), 14 * 3600.0);
  // Again the same day: nothing is refilled.
  events.clear();
  Quests().UpdateLogin();
  // The login is not counted a second time either, since quest 1 raises no update.
  EXPECT_EQ(events, Strings{});
}

TEST_F(TimedQuests, ANewDayRefillsDueGroupsThenCountsTheLogin) {
  Quests().UpdateLogin();
  UserQuest::DoAction(ActionData(kPlay), 3);
  // Weak, so that the test can see the refill release the old quest.
  std::weak_ptr<zelko::Quest> old = Live(2);

  // Before midnight the group keeps its quests; its scope is told.
  cloud_test::Probe group5;
  Quests().Subscribe(&group5, "5");
  group5.count = 0;
  int completed = 0;
  auto task = Quests().UpdateNewDayLogin([&] { ++completed; });
  // With the group not yet due, the pass finishes within the call and has already run the callback
  // once.
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(group5.count, 1);
  EXPECT_EQ(Live(2)->Progress().value, 3);

  // 10:00 plus 14.5 hours is 00:30 on the next day, half an hour past the reset time.
  Hours(14.5);  // past midnight
  Record();
  // The callback counts the login after the refill. Counted before it, the progress would land on
  // the old quest 1 and be lost with it.
  Quests().UpdateNewDayLogin([&] { zelko::CoreHandler::DoAction(ActionDefinition::LoginDayAction()); }).Forget();
  EXPECT_EQ(events, (Strings{"refreshed 5", "questUpdated 1"}));
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(Live(2)->Progress().value, 0);
  EXPECT_EQ(Live(1)->Progress().value, 1);
  // The reset time moves on to the following midnight, one period after the old one.
  EXPECT_EQ(Quests().FindGroup(5)->refreshTime.LocalTime(),
            platform::DateTime(2024, 5, 3, 0, 0, 0, platform::DateTimeKind::Local));
  Quests().Unsubscribe(&group5);
}

TEST_F(TimedQuests, ARestartMidGroupKeepsProgressClaimsAndResetTime) {
  Quests().UpdateLogin();
  UserQuest::DoAction(ActionData(kPlay), 2);
  UserQuest::DoClaim(Live(1));
  // Read before the restart, to check that the saved reset time is kept and not worked out again.
  const auto due = Quests().FindGroup(5)->refreshTime.LocalTime();
  Quests().Save();
  // 10:00 plus 2 hours is noon on the same day, so the login after the restart must not refill the
  // group.
  Hours(2);
  Restart();
  WriteDesign();
  Quests().UpdateLogin();
  EXPECT_TRUE(Live(1)->Claimed());
  EXPECT_EQ(Live(2)->Progress().value, 2);
  EXPECT_EQ(Quests().FindGroup(5)->refreshTime.LocalTime(), due);
  // A restart the next day refreshes it at the login pass.
  Hours(13);
  // Noon plus 13 hours is 01:00 on the next day, so the saved reset time has passed while the
  // group was not loaded.
  Restart();
  WriteDesign();
  // The empty callback counts no login, so what is seen below comes from the refill alone.
  Quests().UpdateNewDayLogin([] {}).Forget();
  EXPECT_FALSE(Live(1)->Claimed());
  EXPECT_EQ(Live(2)->Progress().value, 0);
}

TEST_F(TimedQuests, AFollowUpTimedGroupIsFilledAndCountsTheLogin) {
  auto first = MakeGroup(4);
  first->activeOnCompleteds = {QuestGroupId(5)};
  // Inserted at the front, which moves the daily group from index 0 to index 1 for the next line.
  quests.groups.insert(quests.groups.begin(), first);
  // Keeps the login pass from being its way in: the daily group is opened here by completing group
  // 4.
  quests.groups[1]->activeOnLoad = false;
  quests.datas.push_back(MakeQuest(40, 4, kPlay));
  WriteDesign();
  UserQuest::DoAction(ActionData(kPlay));
  Record();
  UserQuest::DoClaim(Live(40));
  // The timed follow-up goes through the same steps as at a login: activated, filled, then
  // credited with the login. Filling has to come before counting, because quest 1 does not exist
  // until then.
  EXPECT_EQ(events, (Strings{"questUpdated 40", "updated 4", "actived 5", "refreshed 5", "questUpdated 1"}));
  EXPECT_EQ(Live(1)->Progress().value, 1);
}

}  // namespace
}  // namespace quest_test
