// The quest screens, the achievement screen and the quest progress drawer, driven by clicks on small
// layouts built by each test over the player tests' design data.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/audio/SoundPlayer.h"
#include "core/util/TickInterval.h"
#include "core/util/UICountDownTime.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/Application.h"
#include "platform/ui/FlowDrawer.h"
#include "platform/ui/ProgressIndicator.h"
#include "player/GrantJournal.h"
#include "player/UserAchievement.h"
#include "player/UserData.h"
#include "support/KillHarness.h"
#include "ui/PlayerWidgetFixture.h"
#include "ui/quests/UIAchievement.h"
#include "ui/quests/UIQuest.h"
#include "ui/quests/UIQuestGroup.h"
#include "ui/quests/UIQuestPointProgress.h"
#include "ui/screens/QuestProgressDrawer.h"
#include "ui/widgets/UIProgress.h"

namespace widget_test {
namespace {

using platform::GameObject;
using platform::Ref;
using zelko::ActionData;
using zelko::QuestProgressDrawer;
using zelko::UIAchievement;
using zelko::UIAchievementGroup;
using zelko::UIQuest;
using zelko::UIQuestGroup;
using zelko::UIQuestPointProgress;
using zelko::UIQuestPointReward;
using zelko::UserAchievement;
using zelko::UserQuest;

// The one action id behind the quests made by Worth, so DoAction without a list advances all of
// them at once. Tests that need different progress per quest pass a QuestList naming those to
// advance.
constexpr int32_t kPlay = 777;
constexpr int32_t kGroup = 10;

// Counts its plays instead of playing.
// Notes the moment of each play instead of playing.
class CountingSfx : public zelko::SoundPlayer {
 public:
  // Virtual times in seconds, in the order of the plays. The size gives the number of plays, and
  // the flight test subtracts the moment of the claim to get each landing delay.
  std::vector<double> plays;
  void Play() override { plays.push_back(platform::Time::timeAsDouble()); }
};

// The point value is both the threshold and the key: RewardAt and ClaimPointReward find a
// milestone by it, so no two milestones of one group may share a value.
std::shared_ptr<zelko::PointReward> Milestone(int32_t point, int coins) {
  auto milestone = std::make_shared<zelko::PointReward>();
  milestone->point = point;
  milestone->reward = quest_test::Coins(coins);
  return milestone;
}

// Tests first write a design, then build the screen over it, advance quests through UserQuest and
// read the result back from the wired widgets. The order matters because the views are filled from
// the design when the layout is activated.
class QuestScreenTest : public PlayerWidgetTest {
 protected:
  // A group with points: milestones at 3 and 6 points paying 20 and 40 coins.
  void PointGroup(std::vector<std::shared_ptr<zelko::QuestDetail>> datas) {
    // Replaces whatever groups and quests an earlier call left in the fixture, then writes the
    // design, so it has to run before a screen is built. The drawer tests reuse it just for its
    // quests.
    auto group = quest_test::MakeGroup(kGroup);
    group->pointEnabled = true;
    group->pointRewards = {Milestone(3, 20), Milestone(6, 40)};
    quests.groups = {group};
    quests.datas = std::move(datas);
    WriteDesign();
  }
  static std::shared_ptr<zelko::QuestDetail> Worth(int32_t id, int32_t count, int32_t points) {
    // The quest's own reward comes from MakeQuest and is 10 coins: one claim takes the starting
    // balance of 50 to 60. `count` is how many plays finish it.
    auto quest = quest_test::MakeQuest(id, kGroup, kPlay, count);
    quest->displayName = "Quest " + std::to_string(id);
    quest->description = "Play " + std::to_string(count);
    // A worth of 0 turns points off altogether, so claiming such a quest moves no bar and sends no
    // icons flying.
    quest->pointEnabled = points > 0;
    quest->point = points;
    return quest;
  }

  // The group screen: a row template under "Rows", the point bar with a milestone template, the point
  // icon and its sound. Enabled once everything is wired, as a scene comes up.
  UIQuestGroup* BuildGroup(bool sorting = false) {
    auto* root = Node("Quests");
    root->SetActive(false);
    auto* screen = root->AddComponent<UIQuestGroup>();
    screen->groupId = kGroup;
    screen->statusSorting = sorting;
    auto* rows = Node("Rows", root);
    screen->questContainer = Ref<GameObject>(rows);
    // One row is enough for any number of quests: the screen makes further rows from this
    // template, which is why rows are looked up with RowOf and not kept from here.
    auto* row = Node("Row", rows)->AddComponent<UIQuest>();
    row->nameText = Ref<platform::Text>(Label("Name", row->gameObject()));
    row->descriptionText = Ref<platform::Text>(Label("Description", row->gameObject()));
    auto* points = Label("Points", row->gameObject());
    // Moves the label well away from the point icon at (300, 400), so that a flight has a real
    // distance to cover and its start and end can be told apart.
    platform::RectTransform::Of(points->gameObject())->set_anchoredPosition({-300, 0});
    row->pointRewardText = Ref<platform::Text>(points);
    row->claimButton = Ref<platform::Button>(Press("Claim", row->gameObject()));
    row->claimedNode = Ref<GameObject>(Node("Claimed", row->gameObject()));
    row->inProgressNode = Ref<GameObject>(Node("InProgress", row->gameObject()));
    auto* count = row->gameObject()->AddComponent<UIProgress>();
    count->progressText = Ref<platform::Text>(Label("Count", row->gameObject()));
    row->progress = Ref<UIProgress>(count);

    auto* barObject = Node("Bar", root);
    auto* bar = barObject->AddComponent<UIQuestPointProgress>();
    bar->progressText = Ref<platform::Text>(Label("Total", barObject));
    bar->progressor = Ref<platform::ProgressIndicator>(barObject->AddComponent<platform::ProgressIndicator>());
    auto* rewards = Node("Rewards", barObject);
    // Milestones are spread over this width in proportion to their points, and the expected x
    // positions in the point reward test are worked out from it.
    platform::RectTransform::Of(rewards)->set_sizeDelta({600, 40});
    bar->rewardContainer = Ref<GameObject>(rewards);
    auto* reward = Node("Reward", rewards)->AddComponent<UIQuestPointReward>();
    reward->pointText = Ref<platform::Text>(Label("Point", reward->gameObject()));
    reward->lockNode = Ref<GameObject>(Node("Lock", reward->gameObject()));
    reward->canClaimNode = Ref<GameObject>(Node("CanClaim", reward->gameObject()));
    reward->claimedNode = Ref<GameObject>(Node("Claimed", reward->gameObject()));
    auto* button = Press("Button", reward->gameObject());
    // The order of these two children matters: the point reward test reads the image as child 0
    // and the label as child 1 when it checks their alpha.
    Picture("Image", button->gameObject());
    Label("Label", button->gameObject());
    reward->button = Ref<platform::Button>(button);
    reward->notifyObj = Ref<GameObject>(Node("Badge", reward->gameObject()));
    screen->pointProgress = Ref<UIQuestPointProgress>(bar);

    auto* icon = Picture("PointIcon", root);
    platform::RectTransform::Of(icon->gameObject())->set_anchoredPosition({300, 400});
    // A scale other than 1 shows that flying copies take theirs from the icon: half of 2 gives the
    // 1 that the flight test expects.
    icon->transform().localScale = {2, 2, 1};
    screen->pointImage = Ref<platform::Image>(icon);
    sfx_ = Node("Sfx", root)->AddComponent<CountingSfx>();
    screen->pointSfx = Ref<zelko::SoundPlayer>(sfx_);

    // Activation has to come after all the wiring above, and before the loop below, which needs
    // the milestone views that the bar creates from its template.
    root->SetActive(true);
    // The layout binds each reward's button to its ClaimReward.
    for (const auto& ref : bar->listContainer.UIList) {
      // Copied by value for the handler, because the loop variable refers into the list while the
      // handler lives on after this function. The null check inside covers a view that is gone by
      // the time of a click.
      const Ref<UIQuestPointReward> view = ref;
      connections.push_back(view->button->onClick.Connect([view] {
        if (UIQuestPointReward* r = view.get()) r->ClaimReward();
      }));
    }
    Frames(1);  // the rows start
    return screen;
  }
  // Searches by quest id, so the result does not depend on sorting. Empty references and rows
  // without a quest are passed over, and an id without a row gives null for the test to assert on.
  static UIQuest* RowOf(UIQuestGroup* screen, int32_t questId) {
    for (const auto& ref : screen->listContainer.UIList)
      if (UIQuest* row = ref.get(); row && row->Quest() && row->Quest()->DetailId() == questId) return row;
    return nullptr;
  }
  // Looks the view up by its point threshold and not by its index in the list; null when the bar
  // has no such milestone.
  static UIQuestPointReward* RewardAt(UIQuestGroup* screen, int32_t point) {
    for (const auto& ref : screen->pointProgress->listContainer.UIList)
      if (UIQuestPointReward* view = ref.get(); view && view->Reward() && view->Reward()->point == point) return view;
    return nullptr;
  }
  // Reads the node's own flag and ignores inactive parents. An unwired reference counts as hidden,
  // so a negative check on a node that BuildGroup never set would pass without proving anything.
  static bool Shown(const Ref<GameObject>& node) { return node.get() && node->activeSelf(); }
  // Copies of the point icon flying under the screen.
  static std::vector<GameObject*> Flying(UIQuestGroup* screen) {
    // Looks only at direct children of the screen. The "(Clone)" in the prefix keeps the icon
    // itself out, matching the start allows for a longer name, and inactive copies count as
    // landed.
    std::vector<GameObject*> out;
    for (int i = 0; i < screen->transform().childCount(); ++i) {
      GameObject* child = screen->transform().GetChild(i)->gameObject();
      if (child->name().rfind("PointIcon(Clone)", 0) == 0 && child->activeSelf()) out.push_back(child);
    }
    return out;
  }

  // Belongs to the scene, not to the fixture. Null until BuildGroup runs, and replaced by each
  // further call.
  CountingSfx* sfx_ = nullptr;
};

TEST_F(QuestScreenTest, AQuestRowClaimsOnceThroughItsButtonWhenDone) {
  PointGroup({Worth(1, 2, 0), Worth(2, 5, 0)});
  UIQuestGroup* screen = BuildGroup();
  UIQuest* row = RowOf(screen, 1);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(RowOf(screen, 2), nullptr);
  EXPECT_EQ(row->nameText->text(), "Quest 1");
  EXPECT_EQ(row->descriptionText->text(), "Play 2");
  EXPECT_EQ(row->progress->progressText->text(), "0 / 2");
  EXPECT_FALSE(row->claimButton->interactable());
  EXPECT_TRUE(Shown(row->inProgressNode));
  EXPECT_FALSE(row->claimButton->Click()) << "not done yet";

  // Without a list the action reaches both quests: quest 1 goes to 2 of 2 and is done, quest 2
  // only to 2 of 5.
  UserQuest::DoAction(ActionData(kPlay), 2);
  EXPECT_EQ(row->progress->progressText->text(), "2 / 2");
  EXPECT_TRUE(row->claimButton->interactable());
  EXPECT_FALSE(Shown(row->inProgressNode));
  std::vector<UIQuest*> told;
  connections.push_back(screen->onQuestClaimed.Connect([&](UIQuest* claimed) { told.push_back(claimed); }));
  // No frame is stepped between the click and the checks below, so the event, the claimed mark,
  // the payment and the redrawn row must all happen within the click itself.
  ASSERT_TRUE(row->claimButton->Click());
  EXPECT_EQ(told, std::vector<UIQuest*>{row});
  EXPECT_EQ(screen->questClaimed.get(), row);
  EXPECT_TRUE(Live(1)->Claimed());
  EXPECT_DOUBLE_EQ(Balance(), 60);
  EXPECT_TRUE(Shown(row->claimedNode));
  EXPECT_FALSE(row->claimButton->interactable());
  // Calls the claim directly, past the disabled button, to show that the guard against a second
  // payment does not rest on the button's state.
  row->DoClaim();
  EXPECT_DOUBLE_EQ(Balance(), 60) << "paid once";
}

TEST_F(QuestScreenTest, StatusSortingPutsWaitingClaimsFirstThenTheFurthestThenClaimed) {
  // A done, B at 40 %, C claimed, D at 70 %.
  PointGroup({Worth(1, 1, 0), Worth(2, 10, 0), Worth(3, 1, 0), Worth(4, 10, 0)});
  // The list keeps the shared action from advancing all four quests. After these lines the
  // progress is 1 of 1, 4 of 10, 1 of 1 and 7 of 10, all set before the screen is built and sorts
  // its rows.
  UserQuest::DoAction(ActionData(kPlay), 1, UserQuest::QuestList{Live(1), Live(3)});
  UserQuest::DoClaim(Live(3));
  UserQuest::DoAction(ActionData(kPlay), 4, UserQuest::QuestList{Live(2)});
  UserQuest::DoAction(ActionData(kPlay), 7, UserQuest::QuestList{Live(4)});
  UIQuestGroup* screen = BuildGroup(true);
  // Takes the order from the children of the container, since that is the order the rows are laid
  // out in. Children without a UIQuest are skipped.
  std::vector<int32_t> order;
  for (int i = 0; i < screen->questContainer->transform().childCount(); ++i)
    if (auto* row = screen->questContainer->transform().GetChild(i)->gameObject()->GetComponent<UIQuest>())
      order.push_back(row->Quest()->DetailId());
  // The design order was 1, 2, 3, 4. Quest 1 waits for its claim, quest 4 at 0.7 goes ahead of
  // quest 2 at 0.4, and the claimed quest 3 drops to the end.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 4, 2, 3}));
}

TEST_F(QuestScreenTest, PointRewardsAreClaimedOnlyOnceTheirPointsAreReached) {
  // Worth 3 and 2 points, together 5: past the milestone at 3 and one short of the one at 6, so a
  // single state covers both an open and a locked reward.
  PointGroup({Worth(1, 1, 3), Worth(2, 1, 2)});
  UIQuestGroup* screen = BuildGroup();
  UIQuestPointReward* three = RewardAt(screen, 3);
  UIQuestPointReward* six = RewardAt(screen, 6);
  ASSERT_TRUE(three && six);
  // Placed along the bar: 3 of 6 is the middle of the 600-wide container (-300 to 300).
  EXPECT_FLOAT_EQ(platform::RectTransform::Of(three->gameObject())->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(platform::RectTransform::Of(six->gameObject())->anchoredPosition().x, 300);
  EXPECT_EQ(screen->pointProgress->progressText->text(), "0/6");
  EXPECT_TRUE(Shown(three->lockNode));

  UserQuest::DoAction(ActionData(kPlay));
  ASSERT_TRUE(RowOf(screen, 1)->claimButton->Click());
  ASSERT_TRUE(RowOf(screen, 2)->claimButton->Click());
  // 50 to start with plus 10 for each of the two quests. Reaching the first milestone pays nothing
  // until it is claimed.
  EXPECT_DOUBLE_EQ(Balance(), 70);
  EXPECT_EQ(screen->pointProgress->progressText->text(), "5/6");
  EXPECT_FLOAT_EQ(screen->pointProgress->progressor->maxValue(), 6);
  EXPECT_TRUE(Shown(three->canClaimNode));
  EXPECT_TRUE(three->button->interactable());
  EXPECT_TRUE(Shown(six->lockNode));
  EXPECT_FALSE(six->button->interactable());

  // Below its points, whatever asks: the button, the bound claim, the bar itself.
  EXPECT_FALSE(six->button->Click());
  six->ClaimReward();
  screen->pointProgress->OnRewardClicked(six);
  six->canClaimed = true;
  six->unlocked = true;  // stale markers do not open it either
  six->ClaimReward();
  EXPECT_DOUBLE_EQ(Balance(), 70);
  // CanClaim tells only that the milestone has not been claimed yet; it is true here with 5 of 6
  // points. The points are checked by ClaimPointReward, which refuses on the next line.
  EXPECT_TRUE(Live(1)->QuestGroup()->CanClaim(6));
  EXPECT_FALSE(UserQuest::Ins()->ClaimPointReward(kGroup, 6));
  // The badge stays on while a milestone is unclaimed, even one still short of its points, and
  // goes off with the claim, as checked for the other reward below.
  EXPECT_TRUE(Shown(six->notifyObj));

  // At its points: paid once, then shown claimed at half alpha.
  ASSERT_TRUE(three->button->Click());
  // 70 plus the 20 coins of the first milestone.
  EXPECT_DOUBLE_EQ(Balance(), 90);
  EXPECT_FALSE(Live(1)->QuestGroup()->CanClaim(3));
  EXPECT_TRUE(Shown(three->claimedNode));
  EXPECT_FALSE(Shown(three->notifyObj));
  EXPECT_FALSE(three->button->interactable());
  // Forces the view's flag back and then goes past the button in two ways, so a second payment
  // could be stopped only by the group's own record of the claim.
  three->canClaimed = true;
  three->ClaimReward();
  screen->pointProgress->OnRewardClicked(three);
  EXPECT_DOUBLE_EQ(Balance(), 90) << "paid once";
  // Twelve frames of 1/60 s, 0.2 s in all, give the change of alpha time to finish before it is
  // read.
  Frames(12);
  EXPECT_FLOAT_EQ(three->button->transform().GetChild(0)->gameObject()->GetComponent<platform::Image>()->color().a, 0.5f);
  EXPECT_FLOAT_EQ(three->button->transform().GetChild(1)->gameObject()->GetComponent<platform::Text>()->color().a, 0.5f);
}

TEST_F(QuestScreenTest, AClaimsPointsFlyFromItsRowToThePointIconStaggered) {
  PointGroup({Worth(1, 1, 3), Worth(2, 1, 0)});
  UIQuestGroup* screen = BuildGroup();
  UserQuest::DoAction(ActionData(kPlay));
  UIQuest* row = RowOf(screen, 1);
  // Both ends of the flight are read before the click, so the comparisons below do not depend on
  // what the claim does to the row.
  const platform::Vector3 from = row->pointRewardText->transform().position();
  const platform::Vector3 to = screen->pointImage->transform().position();
  ASSERT_TRUE(row->claimButton->Click());
  std::vector<GameObject*> points = Flying(screen);
  // One copy for each point of the quest's worth of 3, all present at once even though they leave
  // one after another.
  ASSERT_EQ(points.size(), 3u);
  for (GameObject* point : points) {
    EXPECT_EQ(point->transform().position(), from);
    EXPECT_FLOAT_EQ(point->transform().localScale.x, 1) << "half the icon's scale";
  }
  // The first leaves at once and lands 0.6 s later, the next ones 0.1 s apart, each with its sound.
  const double claimedAt = platform::Time::timeAsDouble();
  // At 0.15 s the first copy is a quarter of the way through its 0.6 s, the second has just left
  // at 0.1 s and the third has not started.
  Advance(0.15, 0.01);
  EXPECT_EQ(Flying(screen).size(), 3u);
  const auto far = [&](GameObject* point) { return (point->transform().position() - to).magnitude(); };
  EXPECT_LT(far(points[0]), (from - to).magnitude()) << "on its way";
  EXPECT_GT(far(points[0]), 0.1f);
  EXPECT_EQ(points[2]->transform().position(), from) << "still waiting for its 0.2 s";
  // Brings the time to 0.57 s, just before the first landing at 0.6 s, so all three copies must
  // still exist.
  Advance(0.42, 0.01);
  EXPECT_EQ(Flying(screen).size(), 3u);
  EXPECT_LT(far(points[0]), 0.1f * (from - to).magnitude()) << "nearly at the star";
  // Goes well past the last landing, at 0.2 + 0.6 = 0.8 s. The plays are then expected at 0.6, 0.7
  // and 0.8 s after the claim, with a tolerance a little over two of these 0.01 s steps.
  Advance(1, 0.01);
  EXPECT_TRUE(Flying(screen).empty());
  ASSERT_EQ(sfx_->plays.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(sfx_->plays[i] - claimedAt, 0.6 + 0.1 * static_cast<double>(i), 0.025) << "point " << i;

  // A claim worth no points, and points given by other means, fly nothing.
  ASSERT_TRUE(RowOf(screen, 2)->claimButton->Click());
  // The screen still names the last claimed row here. Clearing it makes the two points arrive with
  // no row for them to fly from.
  screen->questClaimed = nullptr;
  Live(1)->QuestGroup()->AddPoint(2);
  EXPECT_TRUE(Flying(screen).empty());
}

TEST_F(QuestScreenTest, ATimedGroupShowsItsRefreshCountdownGoingDownInVirtualTime) {
  auto daily = quest_test::MakeGroup(kGroup, zelko::QuestRefeshType::OnTime);
  // Writes its own design and a smaller layout than BuildGroup, since this group refreshes by time
  // and needs a countdown but no points.
  quests.groups = {daily};
  quests.datas = {Worth(1, 1, 0)};
  WriteDesign();
  UserQuest::Ins()->UpdateLogin();  // activates the group until local midnight, 14 h away
  auto* root = Node("Quests");
  root->SetActive(false);
  auto* screen = root->AddComponent<UIQuestGroup>();
  screen->groupId = kGroup;
  screen->questContainer = Ref<GameObject>(Node("Rows", root));
  Node("Row", screen->questContainer.get())->AddComponent<UIQuest>();
  auto* timer = Node("Refresh", root);
  timer->AddComponent<zelko::TickInterval>();
  auto* countdown = timer->AddComponent<zelko::UICountDownTime>();
  countdown->timeText = Ref<platform::Text>(timer->AddComponent<platform::Text>());
  screen->refeshTimeText = Ref<zelko::UICountDownTime>(countdown);
  root->SetActive(true);
  Frames(2);
  EXPECT_TRUE(timer->activeSelf());
  EXPECT_NEAR(countdown->Seconds(), 14 * 3600.0, 1);
  const std::string first = countdown->timeText->text();
  EXPECT_NE(first.find("14"), std::string::npos) << first;
  // Half-second steps over 90 s: the countdown should fall from 50400 to about 50310 s, and the
  // tolerance of 1.5 s leaves room for the coarse steps and the frames already run.
  Advance(90, 0.5);
  EXPECT_NEAR(countdown->Seconds(), 14 * 3600.0 - 90, 1.5);
  EXPECT_NE(countdown->timeText->text(), first);
  EXPECT_NE(screen->TickInterval(), nullptr);
}

TEST_F(QuestScreenTest, AnUntimedGroupHidesTheCountdownAndAMissingGroupShowsNoRows) {
  PointGroup({Worth(1, 1, 0)});
  auto* root = Node("Quests");
  root->SetActive(false);
  auto* screen = root->AddComponent<UIQuestGroup>();
  // The design holds only group 10, so this id finds nothing. The row template must then be
  // hidden, or its unfilled contents would stay on screen.
  screen->groupId = 99;
  screen->questContainer = Ref<GameObject>(Node("Rows", root));
  auto* row = Node("Row", screen->questContainer.get())->AddComponent<UIQuest>();
  auto* timer = Node("Refresh", root);
  timer->AddComponent<zelko::TickInterval>();
  screen->refeshTimeText = Ref<zelko::UICountDownTime>(timer->AddComponent<zelko::UICountDownTime>());
  root->SetActive(true);
  Frames(1);
  EXPECT_FALSE(row->gameObject()->activeSelf());
  EXPECT_FALSE(timer->activeSelf());
}

// ---------------------------------------------------------------- exactly once across kills

class QuestPointKillTest : public QuestScreenTest {
 protected:
  // Must stay declared before milestones_, whose initializer reads it: members are initialized in
  // the order of their declaration.
  const int rounds_ = test_support::KillRounds(20);
  // At least three milestones per round and never fewer than 60, so that later rounds still have
  // something left to claim: 20 rounds give 60, 40 give 120.
  const int milestones_ = std::max(60, rounds_ * 3);

  void SetUp() override {
    QuestScreenTest::SetUp();
    // Start sets the same value again after each Restart, so the child runs and the final check
    // work with one setting.
    platform::SaveStore::SetKeyIterations(16);
    Design();
  }
  void Design() {
    auto group = quest_test::MakeGroup(kGroup);
    group->pointEnabled = true;
    for (int32_t p = 1; p <= milestones_; ++p) group->pointRewards.push_back(Milestone(p, 10));
    // Worth as many points as the highest milestone, so claiming this single quest opens all of
    // them at once.
    auto quest = Worth(1, 1, milestones_);
    // An empty reward, so that the quest's own claim pays nothing and all coins gained in this
    // test come from milestones.
    quest->reward = std::make_shared<zelko::RewardDetail>("none");
    quests.groups = {group};
    quests.datas = {quest};
    WriteDesign();
  }
  void Start() {
    // The order matters: the restart drops the old state, the design is written anew, and only
    // then are grants left open in the journal by a killed run carried through. The children and
    // the final check both begin this way.
    Restart();
    platform::SaveStore::SetKeyIterations(16);
    Design();
    zelko::GrantJournal::ApplyOpen();
  }
};

TEST_F(QuestPointKillTest, EachPointRewardClickedIsPaidOnceWhateverMomentTheAppIsKilled) {
  // Seeded afresh on each run, so the kills fall at different moments from one run of the test to
  // the next.
  std::mt19937 random(std::random_device{}());
  // Runs in a child that may be killed at any statement. What it achieved reaches the parent only
  // through the save and the reported lines.
  const auto claimOn = [this](test_support::ChildReport& report) {
    Start();
    // Node places objects under canvas_ by default, so the restarted scene needs a new canvas
    // before BuildGroup can be used.
    canvas_ = GameObject::Create("Canvas");
    platform::RectTransform::Of(canvas_);
    canvas_->AddComponent<platform::Canvas>();
    // Only a run that finds the quest unclaimed does this. Later rounds start with the points
    // already earned and saved.
    if (!Live(1)->Claimed()) {
      UserQuest::DoAction(ActionData(kPlay));
      UserQuest::DoClaim(Live(1));
    }
    UIQuestGroup* screen = BuildGroup();
    report.Line("ready");
    for (int32_t p = 1; p <= milestones_; ++p) {
      UIQuestPointReward* view = RewardAt(screen, p);
      // Milestones claimed in earlier rounds have a disabled button and are skipped, so each round
      // carries on where the last one was cut off.
      if (!view || !view->button->interactable()) continue;
      view->button->Click();
      // Reported only after the click has returned, so a reported claim must survive the kill. A
      // kill between the two lines leaves a claim that was made but not reported, which the final
      // check accepts.
      report.Line("claimed " + std::to_string(p));
    }
    report.Line("done");
  };
  std::set<std::string> reported;
  int kills = 0;
  for (int round = 0; round < rounds_; ++round) {
    const auto run = test_support::RunChild(claimOn, 0.3, random);
    kills += run.killed ? 1 : 0;
    for (const auto& line : run.lines)
      if (line.rfind("claimed ", 0) == 0) reported.insert(line);
    // "done" means that the child went through all milestones, so further rounds would find
    // nothing to click. Tested before the failure below because a finished child may also have
    // ended by itself.
    if (!run.lines.empty() && run.lines.back() == "done") break;
    if (!run.killed) ADD_FAILURE() << "a child ended by itself, code " << run.exitCode;
  }
  Start();
  const auto group = UserQuest::Ins()->FindGroup(kGroup);
  ASSERT_NE(group, nullptr);
  int claimed = 0;
  for (int32_t p = 1; p <= milestones_; ++p) {
    // CanClaim turns false once a milestone is claimed. For one still open, no child may have
    // reported it as claimed, as that claim would have been lost.
    if (!group->CanClaim(p)) ++claimed;
    else EXPECT_EQ(reported.count("claimed " + std::to_string(p)), 0u) << "milestone " << p << " lost its claim";
  }
  // Takes off the 50 coins the player starts with; the quest itself added none.
  const double paid = Balance() - 50;
  std::cout << "[ kills    ] " << kills << " kills, " << claimed << " point rewards claimed\n";
  EXPECT_GT(claimed, 0);
  // With 60 claimed the gain must be exactly 600 coins: a lost payment would leave it lower and a
  // double one higher.
  EXPECT_EQ(paid, claimed * 10.0) << "each claimed point reward pays 10 coins, once";
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
}

// ---------------------------------------------------------------- achievements

class AchievementScreenTest : public QuestScreenTest {
 protected:
  void SetUp() override {
    QuestScreenTest::SetUp();
    Design(5);
  }
  void Design(int count) {
    auto group = std::make_shared<zelko::AchievementGroupDetail>("levels");
    group->id = 1;
    achievements.groups = {group};
    // Design is called a second time with a smaller count in the row test, so the achievements of
    // the first call have to go.
    achievements.datas.clear();
    for (int32_t i = 1; i <= count; ++i) {
      auto a = std::make_shared<zelko::AchievementDetail>("Level " + std::to_string(i * 10), 1);
      // Ids run from 21 and levels from 10 in steps of 10, so id 21 is "Level 10" and id 25 is
      // "Level 50".
      a->id = 20 + i;
      a->description = "Reach level " + std::to_string(i * 10);
      a->require.statId = cloud_test::ids::kLevel;
      a->require.value = i * 10;
      a->reward = quest_test::Coins(5);
      // Keeps a claimed achievement in the list, so that its row is still there to show "Claimed",
      // also after a restart.
      a->removeOnClaimed = false;
      achievements.datas.push_back(a);
    }
    WriteDesign();
  }
  // A group layout with `rows` rows, awake.
  UIAchievementGroup* Build(int rows) {
    // The number of rows is free and need not match the design: the group adds or removes rows
    // when it wakes, so UIAchievements() can be read as soon as this returns.
    auto* root = Node("Achievements");
    root->SetActive(false);
    auto* group = root->AddComponent<UIAchievementGroup>();
    group->groupId = 1;
    for (int i = 0; i < rows; ++i) {
      auto* row = Node("Row" + std::to_string(i), root)->AddComponent<UIAchievement>();
      row->titleText = Ref<platform::Text>(Label("Title", row->gameObject()));
      row->descriptionText = Ref<platform::Text>(Label("Description", row->gameObject()));
      row->claimedText = Ref<platform::Text>(Label("Claimed", row->gameObject()));
      row->icon = Ref<platform::Image>(Picture("Icon", row->gameObject()));
      auto* count = row->gameObject()->AddComponent<UIProgress>();
      count->progressText = Ref<platform::Text>(Label("Count", row->gameObject()));
      row->progress = Ref<UIProgress>(count);
      row->claimButton = Ref<platform::Button>(Press("Claim", row->gameObject()));
    }
    root->SetActive(true);
    return group;
  }
};

TEST_F(AchievementScreenTest, TheGroupGrowsOrShrinksItsRowsToItsAchievements) {
  // Three rows for five achievements: the two missing ones are copied from the first row, hence
  // the name checked for the last.
  UIAchievementGroup* five = Build(3);
  ASSERT_EQ(five->UIAchievements().size(), 5u);
  EXPECT_EQ(five->UIAchievements()[4]->titleText->text(), "Level 50");
  EXPECT_EQ(five->UIAchievements()[4]->gameObject()->name(), "Row0(Clone)");
  Design(1);
  Restart();
  canvas_ = GameObject::Create("Canvas");
  platform::RectTransform::Of(canvas_);
  canvas_->AddComponent<platform::Canvas>();
  UIAchievementGroup* one = Build(3);
  ASSERT_EQ(one->UIAchievements().size(), 1u);
  EXPECT_EQ(one->UIAchievements()[0]->gameObject()->name(), "Row0");
  // A frame has to pass before the surplus rows are gone from the hierarchy; the list of views is
  // already down to one before that.
  Frames(1);
  EXPECT_EQ(one->gameObject()->transform().childCount(), 1);
}

TEST_F(AchievementScreenTest, AnAchievementIsClaimedByItsButtonOnceAcrossARestart) {
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(7));
  UIAchievementGroup* group = Build(1);
  UIAchievement* row = group->UIAchievements()[0].get();
  EXPECT_EQ(row->progress->progressText->text(), "7 / 10");
  EXPECT_FALSE(row->claimButton->interactable());
  EXPECT_FALSE(row->claimButton->Click());

  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(12));
  UserAchievement::Ins()->Find(21)->Notify();  // a stat change alone does not redraw a row
  ASSERT_TRUE(row->claimButton->interactable());
  ASSERT_TRUE(row->claimButton->Click());
  // 50 plus the 5 coins of this achievement.
  EXPECT_DOUBLE_EQ(Balance(), 55);
  EXPECT_EQ(row->claimedText->text(), "Claimed");
  EXPECT_FALSE(row->claimButton->interactable());
  // Goes past the disabled button, so the refusal must come from the achievement's claimed state.
  row->OnClaimClicked();
  EXPECT_DOUBLE_EQ(Balance(), 55);

  Restart();
  canvas_ = GameObject::Create("Canvas");
  platform::RectTransform::Of(canvas_);
  canvas_->AddComponent<platform::Canvas>();
  UIAchievement* again = Build(1)->UIAchievements()[0].get();
  EXPECT_DOUBLE_EQ(Balance(), 55);
  EXPECT_EQ(again->claimedText->text(), "Claimed");
  EXPECT_FALSE(again->claimButton->interactable());
  again->OnClaimClicked();
  EXPECT_DOUBLE_EQ(Balance(), 55) << "paid once, across the restart";
  // Level 20 is claimable in the new run too.
  UIAchievement* second = nullptr;
  Restart();
  canvas_ = GameObject::Create("Canvas");
  platform::RectTransform::Of(canvas_);
  canvas_->AddComponent<platform::Canvas>();
  // 20 meets both level 10 and level 20. The first was claimed before the restart, so the click on
  // row 1 adds only 5 coins to the 55.
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(20));
  second = Build(2)->UIAchievements()[1].get();
  ASSERT_TRUE(second->claimButton->Click());
  EXPECT_DOUBLE_EQ(Balance(), 60);
}

// ---------------------------------------------------------------- the quest progress drawer

class QuestDrawerTest : public QuestScreenTest {
 protected:
  void SetUp() override {
    QuestScreenTest::SetUp();
    auto stat = quest_test::MakeQuest(5, kGroup, kPlay);
    stat->displayName = "Level up";
    // Besides its action, this quest requires the level stat to reach 500, so its bar can be
    // checked against a stat value instead of a count of plays.
    stat->statRequire.statId = cloud_test::ids::kLevel;
    stat->statRequire.value = 500;
    PointGroup({Worth(1, 3, 0), Worth(2, 2, 0), stat});
  }
  // The drawer "QuestProgress": 0.5 s to open and to close, closing 2 s after it has opened.
  QuestProgressDrawer* BuildDrawer() {
    auto* object = Node("Drawer");
    object->SetActive(false);
    auto* flow = object->AddComponent<platform::UIDrawer>();
    flow->drawerName = QuestProgressDrawer::drawerName;
    flow->showAnimation.duration = 0.5f;
    flow->hideAnimation.duration = 0.5f;
    auto* drawer = object->AddComponent<QuestProgressDrawer>();
    drawer->titleText = Ref<platform::Localize>(Label("Title", object, true)->GetComponent<platform::Localize>());
    drawer->descriptionText =
        Ref<platform::Localize>(Label("Description", object, true)->GetComponent<platform::Localize>());
    auto* bar = Node("Bar", object)->AddComponent<platform::ProgressIndicator>();
    // Shorter than the 0.35 s that the first drawer test waits after opening, so the bar has come
    // to rest when it is read.
    bar->animationDuration = 0.3f;
    drawer->progressor = Ref<platform::ProgressIndicator>(bar);
    object->SetActive(true);
    // The current quest and the waiting list are read through the class and not through this
    // drawer. Init comes before any test advances a quest, so that progress finds the drawer
    // ready.
    QuestProgressDrawer::Init();
    return drawer;
  }
  platform::UIDrawer* Flow(QuestProgressDrawer* drawer) { return drawer->GetComponent<platform::UIDrawer>(); }
};

TEST_F(QuestDrawerTest, TwoQuestsAdvancedTogetherAreShownOnePerOpening) {
  QuestProgressDrawer* drawer = BuildDrawer();
  // One action takes quest 1 to 2 of 3 and quest 2 to 2 of 2. The first is shown at once and the
  // second has to wait in the list.
  UserQuest::DoAction(ActionData(kPlay), 2, UserQuest::QuestList{Live(1), Live(2)});
  platform::UIDrawer* flow = Flow(drawer);
  EXPECT_TRUE(flow->isOpened());
  ASSERT_EQ(QuestProgressDrawer::CurrentQuest(), Live(1));
  EXPECT_EQ(drawer->titleText->Term(), "Quest 1");
  EXPECT_EQ(drawer->descriptionText->Term(), "Play 3");
  EXPECT_FLOAT_EQ(drawer->progressor->progress(), 0) << "from the old progress";
  EXPECT_EQ(QuestProgressDrawer::PendingQuests().size(), 1u);
  // Half a second to open and then 0.35 s for the bar's 0.3 s animation, which starts only when
  // the drawer is open.
  Advance(0.5 + 0.35, 0.05);
  EXPECT_NEAR(drawer->progressor->progress(), 2.0f / 3.0f, 1e-4) << "to the new one, once opened";
  // Open 2 s, closing 0.5 s: the second opening starts the frame after the first has closed.
  Advance(2.5, 0.05);
  EXPECT_TRUE(flow->isClosed() || QuestProgressDrawer::OpenInNextFrame() || flow->isOpened());
  Advance(0.2, 0.05);
  ASSERT_EQ(QuestProgressDrawer::CurrentQuest(), Live(2));
  EXPECT_EQ(drawer->titleText->Term(), "Quest 2");
  EXPECT_TRUE(QuestProgressDrawer::PendingQuests().empty());
  EXPECT_FALSE(QuestProgressDrawer::OpenInNextFrame());
  // Longer than a whole showing of 0.5 s opening, 2 s open and 0.5 s closing, so the second quest
  // is finished too.
  Advance(4, 0.05);
  EXPECT_TRUE(flow->isClosed()) << "nothing more to show";
}

TEST_F(QuestDrawerTest, OnlyQuestsThatWereShortBeforeTheChangeAreShown) {
  QuestProgressDrawer* drawer = BuildDrawer();
  UserQuest::DoAction(ActionData(kPlay), 2, UserQuest::QuestList{Live(2)});  // 0 -> 2 of 2: shown
  EXPECT_EQ(QuestProgressDrawer::CurrentQuest(), Live(2));
  // The drawer is still showing the first change, so another accepted one would have to wait in
  // the list; an empty list proves that it was turned away.
  UserQuest::DoAction(ActionData(kPlay), 1, UserQuest::QuestList{Live(2)});  // 2 -> 3 of 2: not
  EXPECT_TRUE(QuestProgressDrawer::PendingQuests().empty());
  UserQuest::DoClaim(Live(2));
  EXPECT_TRUE(QuestProgressDrawer::PendingQuests().empty()) << "a claimed quest is never shown";
  // A stat requirement of 500: the bar goes from 0 to 500.
  Advance(4, 0.05);
  zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(250));
  // A count of 0 adds no plays. The call makes the quest report its progress after the stat was
  // changed directly.
  UserQuest::DoAction(ActionData(kPlay), 0, UserQuest::QuestList{Live(5)});
  ASSERT_EQ(QuestProgressDrawer::CurrentQuest(), Live(5));
  EXPECT_FLOAT_EQ(drawer->progressor->maxValue(), 500);
}

TEST_F(QuestDrawerTest, WithoutADrawerTheListStopsAtTenQuestsEvenWithinOneBatch) {
  // No drawer is built in this test, so nothing takes quests off the list and it can only grow.
  QuestProgressDrawer::Init();
  // The same quest nine times: repeats are not merged, each entry takes a place of its own.
  std::vector<std::shared_ptr<zelko::Quest>> nine(9, Live(1));
  QuestProgressDrawer::Open(nine);
  EXPECT_EQ(QuestProgressDrawer::PendingQuests().size(), 9u);
  // A batch of three with room for one: one is queued, the rest dropped with the warning.
  std::vector<std::string> warnings;
  // The sink refers to the local vector, so it must be replaced before the test ends, as is done
  // right after the last Open.
  platform::Log::SetSink([&](platform::LogLevel level, const std::string& text) {
    if (level == platform::LogLevel::Warning) warnings.push_back(text);
  });
  QuestProgressDrawer::Open({Live(2), Live(2), Live(2)});
  EXPECT_EQ(QuestProgressDrawer::PendingQuests().size(), 10u);
  // The tenth entry comes from the batch of three, so the limit is applied quest by quest and a
  // batch is neither refused nor taken as a whole.
  EXPECT_EQ(QuestProgressDrawer::PendingQuests().back(), Live(2));
  QuestProgressDrawer::Open({Live(1)});
  platform::Log::SetSink({});
  EXPECT_EQ(QuestProgressDrawer::PendingQuests().size(), 10u);
  // Compares the full text, so a change in the wording of either warning has to be made here as
  // well. How often each one is logged is left open.
  EXPECT_NE(std::count(warnings.begin(), warnings.end(),
                       "PendingQuests reaches capacity (10). Perhaps game does not config Quest Progress Drawer."),
            0);
  EXPECT_NE(std::count(warnings.begin(), warnings.end(), "QuestProgress does not configured!!"), 0);
}

}  // namespace
}  // namespace widget_test
