// The battle pass track on both list kinds (rows, claims by tap, the final row, focus, show
// animations, recycled rows), and the button, progress and season widgets beside it.
#include <gtest/gtest.h>

#include <string>

#include "core/util/UICountDownTime.h"
#include "platform/ui/Localize.h"
#include "ProgressFixture.h"
#include "ui/screens/BattlePassRows.h"
#include "ui/screens/UIBattlePassTrack.h"
#include "ui/screens/UIBattlePassWidgets.h"
#include "ui/widgets/CollectHandler.h"
#include "ui/widgets/UIProgress.h"

namespace progress_test {
namespace {

using zelko::UIBattlePassCell;
using zelko::UIBattlePassFinalCell;
using zelko::UIBattlePassFinalReward;
using zelko::UIBattlePassLevel;
using zelko::UIBattlePassList;
using zelko::UIBattlePassReward;
using zelko::UIBattlePassScroller;
using zelko::UserArena;

// Builds both list kinds by hand with the same row parts, so that one set of expectations can be
// run against either. The track has four levels and a final row: a level's data index is its
// number minus one, and the final row is index 4.
class BattlePassTest : public ProgressTest {
 protected:
  // The scroller's cell and the recycled list's level view have the same field names, so one
  // template fills either. Rows are 100 high, a number that the scroll positions in the tests are
  // worked out from.
  template <class Row>
  Row* LevelRow(const std::string& name, GameObject* parent) {
    auto* object = Node(name, parent, {600, 100});
    auto* row = object->template AddComponent<Row>();
    row->levelText = Ref<platform::Text>(Label("Level", object, {80, 40}, {-260, 0}));
    row->reward = Ref<UIBattlePassReward>(RewardNode<UIBattlePassReward>("Normal", object, {-60, 0}));
    row->premiumReward = Ref<UIBattlePassReward>(RewardNode<UIBattlePassReward>("Premium", object, {160, 0}));
    row->unlockNode = Ref<GameObject>(Node("Done", object, {10, 10}));
    row->lastestUnlockNode = Ref<GameObject>(Node("Last", object, {10, 10}));
    row->showAnimations = {Ref<platform::TweenSet>(ShowAnimation(object))};
    return row;
  }
  // Returned switched off, so that the list component added to it wakes only when the caller has
  // set its references and turns it on. The image gives the view a surface for taps and drags. The
  // height matters to the tests: four rows of 100 and a final one of 150 make 550, so 600 shows
  // everything and 200 forces scrolling and reuse of rows.
  GameObject* View(const std::string& name, float height) {
    auto* object = Node(name, canvas_, {600, height});
    object->SetActive(false);
    object->AddComponent<platform::Image>()->raycastTarget = true;
    return object;
  }
  UIBattlePassScroller* MakeScroller(float height = 600) {
    auto* object = View("Scroller", height);
    auto* scroller = object->AddComponent<UIBattlePassScroller>();
    scroller->content = Ref<platform::RectTransform>(platform::RectTransform::Of(Node("Content", object, {600, 0})));
    auto* cell = LevelRow<UIBattlePassCell>("Cell", object);
    // Serves as the pattern for the rows, so it is switched off to keep it from showing as one
    // itself.
    cell->gameObject()->SetActive(false);
    scroller->cellPrefab = Ref<UIBattlePassCell>(cell);
    auto* finalObject = Node("FinalCell", object, {600, 150});
    auto* final = finalObject->AddComponent<UIBattlePassFinalCell>();
    final->reward = Ref<UIBattlePassReward>(RewardNode<UIBattlePassReward>("Reward", finalObject, {0, 0}));
    final->highlightNode = Ref<GameObject>(Node("Highlight", finalObject, {10, 10}));
    finalObject->SetActive(false);
    scroller->finalCell = Ref<UIBattlePassFinalCell>(final);
    // The references are complete now, so the scroller may wake. The two frames that follow let it
    // set up its rows before a caller asks for them.
    object->SetActive(true);
    Frames(2);
    return scroller;
  }
  // Used both as the list's pattern for its final row and by itself on the canvas. Its height of
  // 150 differs from a level row's 100 on purpose, so a row that keeps the wrong size can be told
  // apart.
  UIBattlePassFinalReward* FinalRewardNode(GameObject* parent) {
    auto* node = RewardNode<UIBattlePassFinalReward>("FinalReward", parent, {0, 0});
    platform::RectTransform::Of(node->gameObject())->set_sizeDelta({600, 150});
    node->highlightNode = Ref<GameObject>(Node("Highlight", node->gameObject(), {10, 10}));
    return node;
  }
  UIBattlePassList* MakeList(float height = 600) {
    auto* object = View("List", height);
    auto* list = object->AddComponent<UIBattlePassList>();
    list->content = Ref<platform::RectTransform>(platform::RectTransform::Of(Node("Content", object, {600, 0})));
    auto* row = Node("Row", object, {600, 100});
    list->parameters.rowTemplate = Ref<GameObject>(row);
    list->parameters.defaultRowSize = 100;
    // The list's rows are plain holders. The level view and the final reward are separate
    // patterns, and a holder shows one or the other depending on its index.
    auto* level = LevelRow<UIBattlePassLevel>("LevelView", object);
    level->gameObject()->SetActive(false);
    list->battlePassLevel = Ref<UIBattlePassLevel>(level);
    list->finalReward = Ref<UIBattlePassFinalReward>(FinalRewardNode(object));
    object->SetActive(true);
    Frames(2);
    return list;
  }

  // The shared body of the two claim tests, one for each list kind.
  void ClaimOn(bool useList);
  static UserArena& Arena() { return *UserArena::Ins(); }
  // Trophies in all since the season began: 100 reach level 2, 300 level 3, 600 level 4, 1000 level 5.
  static void Trophies(int total) { SetStat(ids::kTrophy, total); }
  // Gives null when no cell shows that index, and also when the cell there is of another type, as
  // the final row at index 4 is.
  static UIBattlePassCell* CellOf(UIBattlePassScroller& s, int index) {
    return dynamic_cast<UIBattlePassCell*>(s.GetCellViewAtDataIndex(index));
  }
  // Gives null when the index has no holder at present, which in a short viewport is normal for
  // rows out of view.
  static UIBattlePassLevel* ViewOf(UIBattlePassList& l, int index) {
    auto* holder = l.HolderOf(index);
    return holder ? holder->UIBattlePassLevel.get() : nullptr;
  }
};

TEST_F(BattlePassTest, RowsShowTheLevelsCompletedTheLastOneAndTheLockedPremiumLine) {
  auto* scroller = MakeScroller();
  struct Case {
    int trophies;
    bool paid;
    // Per row 1..4: normal and premium marks, completed, last completed.
    const char* normal[4];
    const char* premium[4];
    int last;  // the row showing lastestUnlockNode, 0 for none
  };
  // The cases build on one another within the test: the pass, once set, is not taken back, so the
  // paid case has to stay last. A row is done once the arena's level is past it: 1000 trophies
  // reach level 5, which completes rows 1 to 4, while 0 trophies leave level 1 and no row done.
  const Case cases[] = {
      {0, false, {"locked", "locked", "locked", "locked"}, {"locked", "locked", "locked", "locked"}, 0},
      {1000, false, {"claim", "claim", "claim", "claim"}, {"locked", "locked", "locked", "locked"}, 4},
      {1000, true, {"claim", "claim", "claim", "claim"}, {"claim", "claim", "claim", "claim"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.trophies) + (c.paid ? " paid" : ""));
    Trophies(c.trophies);
    if (c.paid) SetStat(ids::kPass, 1);
    Frames(2);
    for (int n = 1; n <= 4; ++n) {
      SCOPED_TRACE("row " + std::to_string(n));
      UIBattlePassCell* cell = CellOf(*scroller, n - 1);
      // A missing cell ends the test here, as the checks below read through it.
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->levelText->text(), std::to_string(n));
      EXPECT_EQ(Marks(*cell->reward), c.normal[n - 1]);
      EXPECT_EQ(Marks(*cell->premiumReward), c.premium[n - 1]);
      // Completion is derived from the normal reward's mark. The premium mark wouldn't do, because
      // without the pass it stays locked on completed rows too.
      EXPECT_EQ(cell->unlockNode->activeSelf(), std::string(c.normal[n - 1]) != "locked");
      EXPECT_EQ(cell->lastestUnlockNode->activeSelf(), n == c.last);
    }
  }
}

TEST_F(BattlePassTest, AtLevelThreeTheFirstTwoRowsAreDoneTheSecondLastAndTheThirdLocked) {
  auto* scroller = MakeScroller();
  // 300 trophies reach level 3, so levels 1 and 2 are done and level 3 is under way. In data
  // indexes, 1 is the last completed row and 2 is still locked.
  Trophies(300);
  Frames(2);
  EXPECT_EQ(Arena().Level(), 3);
  EXPECT_TRUE(CellOf(*scroller, 1)->lastestUnlockNode->activeSelf());
  EXPECT_TRUE(CellOf(*scroller, 1)->unlockNode->activeSelf());
  EXPECT_FALSE(CellOf(*scroller, 2)->unlockNode->activeSelf());
  EXPECT_EQ(Marks(*CellOf(*scroller, 2)->reward), "locked");
}

void BattlePassTest::ClaimOn(bool useList) {
  {
    Trophies(300);  // levels 1 and 2 done
    SetStat(ids::kPass, 1);
    // Exactly one of the two pointers is set, and the lambdas below choose by whether list is
    // null.
    UIBattlePassList* list = useList ? MakeList() : nullptr;
    UIBattlePassScroller* scroller = useList ? nullptr : MakeScroller();
    // Looks the reward up again at each use. The rows may be filled anew after a claim, so a
    // reward held from before could belong to another row.
    const auto normal = [&](int index) {
      return list ? ViewOf(*list, index)->reward.get() : CellOf(*scroller, index)->reward.get();
    };
    const auto premium = [&](int index) {
      return list ? ViewOf(*list, index)->premiumReward.get() : CellOf(*scroller, index)->premiumReward.get();
    };
    // Payments are measured against this balance, so the test doesn't depend on the coins a new
    // player starts with.
    const double start = CoinBalance();
    // Two taps on purpose: the second finds the reward already claimed and must add nothing to the
    // 20.
    Tap(normal(1)->claimButton->gameObject());
    Tap(normal(1)->claimButton->gameObject());
    EXPECT_DOUBLE_EQ(CoinBalance(), start + 20) << "level 2 pays 20 once";
    EXPECT_EQ(Marks(*normal(1)), "claimed");
    Tap(premium(0)->claimButton->gameObject());
    Tap(premium(0)->claimButton->gameObject());
    EXPECT_DOUBLE_EQ(CoinBalance(), start + 20 + 100) << "premium level 1 pays 100 once";
    EXPECT_EQ(Marks(*premium(0)), "claimed");
    EXPECT_EQ(Marks(*normal(0)), "claim") << "level 1's normal reward still waits";
    // Level 3 is still under way, so the tap must leave the balance at the 120 paid so far: 20 for
    // the normal reward and 100 for the premium one.
    Tap(normal(2)->claimButton->gameObject());
    EXPECT_DOUBLE_EQ(CoinBalance(), start + 120) << "level 3 is not done yet";
    EXPECT_FALSE(Arena().CanClaimReward(2, false));
    EXPECT_TRUE(NoOpenGrants());
  }
}

// Both list kinds run the same steps, so a difference in how they pass on a claim shows as one of
// these two failing.
TEST_F(BattlePassTest, NormalAndPremiumClaimsByTapPayOnceOnTheRecycledList) { ClaimOn(true); }
TEST_F(BattlePassTest, NormalAndPremiumClaimsByTapPayOnceOnTheCellScroller) { ClaimOn(false); }

TEST_F(BattlePassTest, TheFinalRowFollowsTheArenaAfterItsChangeAndItsClaimPaysOnce) {
  auto* scroller = MakeScroller();
  auto* claimNode = FinalRewardNode(canvas_);
  // Moved well away from the scroller, so that the taps below land on this node and not on a row.
  platform::RectTransform::Of(claimNode->gameObject())->set_anchoredPosition({0, -700});
  Frames(2);
  auto* final = dynamic_cast<UIBattlePassFinalCell*>(scroller->GetCellViewAtDataIndex(4));
  ASSERT_NE(final, nullptr);
  EXPECT_FALSE(final->highlightNode->activeSelf());
  Trophies(1000 + 500);  // the final level, its requirement met
  // At once, from the arena's own notification: no frame and no other change is needed.
  EXPECT_TRUE(Arena().CanClaimFinalReward());
  // Fetched again, as the arena's change may have made the scroller fill its cells anew.
  final = dynamic_cast<UIBattlePassFinalCell*>(scroller->GetCellViewAtDataIndex(4));
  EXPECT_TRUE(final->CanClaimed);
  EXPECT_TRUE(final->highlightNode->activeSelf());
  EXPECT_TRUE(claimNode->CanClaimed);
  EXPECT_TRUE(claimNode->highlightNode->activeSelf());
  const double start = CoinBalance();
  int raised = 0;
  // Counts the node's own event apart from the payment, to show that the first tap raises it once.
  claimNode->onClaimClicked.Add([&] { ++raised; });
  claimNode->set_CanClaim(true);
  Tap(claimNode->claimButton->gameObject());
  EXPECT_EQ(raised, 1);
  EXPECT_DOUBLE_EQ(CoinBalance(), start + 50);
  // Claiming the final reward is what moves the arena on from level 5 to 6; the trophies alone did
  // not.
  EXPECT_EQ(Arena().Level(), 6);
  EXPECT_FALSE(claimNode->highlightNode->activeSelf()) << "the claim's own change is shown";
  // The highlight is off and the reward is no longer due, so another tap must leave the balance
  // where the first one put it.
  Tap(claimNode->claimButton->gameObject());
  EXPECT_DOUBLE_EQ(CoinBalance(), start + 50) << "not due again";
  EXPECT_TRUE(NoOpenGrants());
}

TEST_F(BattlePassTest, TheTrackFocusesTheLastLevelDoneOrTheFinalRowPastTheLevels) {
  // The expected index is the level minus one, but no more than the number of levels. With four
  // levels, level 4 gives 3, while 5 and 6 both give 4, the final row.
  EXPECT_EQ(zelko::BattlePassFocusIndex(4, 1), 0);
  EXPECT_EQ(zelko::BattlePassFocusIndex(4, 4), 3);
  EXPECT_EQ(zelko::BattlePassFocusIndex(4, 5), 4);
  EXPECT_EQ(zelko::BattlePassFocusIndex(4, 6), 4);
  Trophies(600);  // level 4
  // The viewport of 200 is shorter than the content of 550, so the position can run from 0 to 350.
  // Neither 200 nor the 300 expected later is cut off at an end, and both show the rule itself.
  auto* list = MakeList(200);
  // Row 3 (level 4) starts at 300; its start at the viewport's middle.
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 300 - 100);
  auto* scroller = MakeScroller(200);
  EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 300 - 100);
  Trophies(1000 + 500);
  // The open scroller is expected to move to the final row by itself. The list is instead switched
  // off and on and read without a frame in between, so its focus must be set as it is shown.
  Arena().ClaimFinalReward();  // level 6, past the levels: the final row, its start at the middle
  Frames(2);
  EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 400 - 100);
  list->gameObject()->SetActive(false);
  list->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 400 - 100);
}

TEST_F(BattlePassTest, ShowAnimationsPlayOnceAndARecycledFinalRowTakesTheLevelsSize) {
  // This record is reached through the class and not through a list, so entries from an earlier
  // list would make rows count as already animated here.
  zelko::BattlePassViewHolder::animateds().clear();
  auto* scroller = MakeScroller(200);
  Frames(2);
  const auto restarts = [](UIBattlePassCell* cell) { return cell->showAnimations[0]->RestartCount("show"); };
  ASSERT_NE(CellOf(*scroller, 0), nullptr);
  EXPECT_EQ(restarts(CellOf(*scroller, 0)), 1);
  const Vector2 middle = ScreenCentre(scroller->gameObject());
  // The first drag moves up the screen to bring the later rows into view, the second moves back
  // down. The 120 frames after each let the list come to rest, and the check of position 0
  // confirms the return to the top.
  Drag(middle + Vector2{0, -80}, middle + Vector2{0, 300});
  Frames(120);
  Drag(middle + Vector2{0, 80}, middle + Vector2{0, -300});
  Frames(120);
  EXPECT_NEAR(scroller->ScrollPosition(), 0, 0.01);
  int total = 0;

  // A cell may have shown several rows, so the count of one cell says little; the sum over all of
  // them must be one per level. Passing true includes cells that are switched off at the moment.
  // The pattern cell isn't under content and so isn't counted.
  for (auto* cell : scroller->content->gameObject()->GetComponentsInChildren<UIBattlePassCell>(true)) total += restarts(cell);
  EXPECT_EQ(total, 4) << "each level row played once, however often it came back into view";
  EXPECT_EQ(scroller->animateds.size(), 5u) << "the four levels and the final row";

  auto* list = MakeList(200);
  // Brings the final row into view, so that its holder can be remembered and then followed when
  // the list gives it another row.
  list->ScrollTo(4);
  Frames(2);
  auto* last = list->HolderOf(4);
  ASSERT_NE(last, nullptr);
  ASSERT_TRUE(last->FinalReward);
  EXPECT_FLOAT_EQ(list->RowSize(4), 150) << "the final row takes its reward's size";
  list->ScrollTo(0);
  Frames(2);
  // The remembered holder is compared with those in view before it is read again. The checks after
  // it mean something only if this very holder has been given a level row.
  bool reused = false;
  for (const auto& holder : list->VisibleHolders())
    if (holder.get() == last) reused = true;
  ASSERT_TRUE(reused) << "the final row's holder shows a level now";
  EXPECT_FALSE(last->FinalReward) << "its final reward instance is gone";
  EXPECT_TRUE(last->UIBattlePassLevel->gameObject()->activeSelf());
  // Asked for the index the holder shows now. If the 150 of the final row stayed with the holder,
  // the rows below it would sit 50 too low.
  EXPECT_FLOAT_EQ(list->RowSize(last->itemIndex), 100);
}

// ---- button, progress and season ----

class BattlePassWidgetTest : public ProgressTest {
 protected:
  static UserArena& Arena() { return *UserArena::Ins(); }
  // The bar's text is what the tests read, in the form "value / requirement".
  UIProgress* Bar(GameObject* parent) {
    auto* object = Node("Progress", parent, {300, 40});
    auto* progress = object->AddComponent<UIProgress>();
    progress->progressText = Ref<platform::Text>(Label("Text", object));
    return progress;
  }
  // The flag chooses between two behaviours of the button. Without a token handler it follows the
  // arena at once; with one it keeps the old values until the flight reports its first unit. The
  // handler is set before the button wakes, like the other references.
  zelko::UIBattlePassButton* MakeButton(bool withTokens) {
    auto* object = Node("Button", canvas_, {300, 120});
    object->SetActive(false);
    auto* button = object->AddComponent<zelko::UIBattlePassButton>();
    button->levelText = Ref<platform::Text>(Label("Level", object));
    button->progress = Ref<UIProgress>(Bar(object));
    button->highlightNode = Ref<GameObject>(Node("Highlight", object, {10, 10}));
    if (withTokens) button->tokenCollect = Ref<zelko::CollectStatHandler>(Node("Tokens", object)->AddComponent<zelko::CollectStatHandler>());
    object->SetActive(true);
    Frames(1);
    return button;
  }
  // Puts the level and the bar's text into one string, so a single comparison catches a level that
  // changed without its bar, or the reverse.
  static std::string Shown(const zelko::UIBattlePassButton& b) {
    return b.levelText->text() + " | " + b.progress->progressText->text();
  }
};

TEST_F(BattlePassWidgetTest, WithoutTokensTheButtonShowsTheArenaAtOnce) {
  auto* button = MakeButton(false);
  EXPECT_EQ(Shown(*button), "1 | 0 / 100");
  EXPECT_FALSE(button->highlightNode->activeSelf());
  // Of the 150, the first 100 complete level 1 and the other 50 count towards the 200 of level 2.
  // The result is read without a frame in between.
  SetStat(ids::kTrophy, 150);
  EXPECT_EQ(Shown(*button), "2 | 50 / 200");
  EXPECT_TRUE(button->highlightNode->activeSelf()) << "level 1's reward waits";
}

TEST_F(BattlePassWidgetTest, ATokenFlightPlaysOneSecondSegmentPerLevel) {
  auto* button = MakeButton(true);
  // stoi stops at the first character that isn't part of the number, so "50 / 100" gives 50, the
  // bar's current value.
  const auto value = [&] { return std::stoi(button->progress->progressText->text()); };
  SetStat(ids::kTrophy, 50);
  EXPECT_EQ(Shown(*button), "1 | 0 / 100") << "the old values stay until the tokens land";
  // The first argument is the unit's number. Unit 2 must not start the bar, although it arrives
  // before unit 1 here.
  button->tokenCollect->OnProcess.Invoke(2, 0.2f);
  Seconds(0.5);
  EXPECT_EQ(Shown(*button), "1 | 0 / 100") << "only the first unit starts the bar";
  button->tokenCollect->OnProcess.Invoke(1, 0.1f);
  Seconds(0.5);
  // Half a second into a segment of one second, the value must lie strictly between the old 0 and
  // the new 50.
  EXPECT_GT(value(), 0);
  EXPECT_LT(value(), 50);
  EXPECT_EQ(button->levelText->text(), "1");
  Seconds(0.6);
  EXPECT_EQ(Shown(*button), "1 | 50 / 100") << "one segment within the level, of the old requirement";
  EXPECT_FALSE(button->playingAnim);

  // 280 more: level 1 fills, level 2 runs 0 to 200, level 3 runs 0 to 30.
  SetStat(ids::kTrophy, 330);
  ASSERT_EQ(UserArena::Ins()->Level(), 3);
  EXPECT_EQ(Shown(*button), "1 | 50 / 100");
  button->tokenCollect->OnStart.Invoke();
  button->tokenCollect->OnProcess.Invoke(1, 0.1f);
  Seconds(0.5);
  EXPECT_EQ(button->levelText->text(), "1");
  // The first segment goes on from the 50 already shown and doesn't begin again at 0.
  EXPECT_GT(value(), 50);
  EXPECT_NE(button->progress->progressText->text().find("/ 100"), std::string::npos);
  button->tokenCollect->OnProcess.Invoke(1, 0.2f);  // a second flight while the chain runs starts nothing
  // Now 1.05 s into the chain, so the second segment has just begun. The bar runs through level 2
  // while the text already gives level 3.
  Seconds(0.55);
  EXPECT_EQ(button->levelText->text(), "3") << "the level text jumps when the first segment ends";
  EXPECT_NE(button->progress->progressText->text().find("/ 200"), std::string::npos) << "level 2 from 0";
  // At 2.05 s the third segment has begun, with the requirement of 300. It ends at 30 and not at
  // the full bar, so the value may not go beyond that.
  Seconds(1.0);
  EXPECT_NE(button->progress->progressText->text().find("/ 300"), std::string::npos) << "level 3 from 0";
  EXPECT_LE(value(), 30);
  EXPECT_TRUE(button->playingAnim);
  // Brings the chain to 3.15 s, past its three segments. The unit sent in the middle must not have
  // made it longer.
  Seconds(1.1);
  EXPECT_EQ(Shown(*button), "3 | 30 / 300");
  EXPECT_FALSE(button->playingAnim);
  // The remembered values must end up equal to those shown, or a later flight would set out from
  // an old state.
  EXPECT_EQ(button->lastLevel, 3);
  EXPECT_EQ(button->lastEXP, 30);
  EXPECT_EQ(button->lastRequire, 300);
}

TEST_F(BattlePassWidgetTest, TheProgressShowsTheArenaAfterItsChangeAndNeverANegativeMissing) {
  auto* object = Node("Progress", canvas_, {300, 120});
  object->SetActive(false);
  auto* widget = object->AddComponent<zelko::UIBattlePassProgress>();
  widget->levelText = Ref<platform::Text>(Label("Level", object));
  widget->requireText = Ref<platform::Text>(Label("Require", object));
  widget->progress = Ref<UIProgress>(Bar(object));
  // The widget must fill itself in as it wakes; the next lines read it without running a frame.
  object->SetActive(true);
  EXPECT_EQ(widget->levelText->text(), "1");
  EXPECT_EQ(widget->requireText->text(), "Win 100 trophies");
  // 130 is level 2 with 30 of 200, which leaves 170 to win.
  SetStat(ids::kTrophy, 130);
  EXPECT_EQ(widget->levelText->text(), "2") << "the level the gain reached, not the one before it";
  EXPECT_EQ(widget->progress->progressText->text(), "30 / 200");
  EXPECT_EQ(widget->requireText->text(), "Win 170 trophies");
  // Level 5 begins at 1000 and requires 500. With 700 the difference is -200, and the text must
  // show 0.
  SetStat(ids::kTrophy, 1000 + 700);  // the final level, 200 past its requirement
  EXPECT_EQ(widget->levelText->text(), "5");
  EXPECT_EQ(widget->requireText->text(), "Win 0 trophies");
  // With a parameter component the missing EXP goes to its "progress" parameter.
  auto* other = Node("Other", canvas_, {300, 120});
  other->SetActive(false);
  // Has no level text and no bar, so the widget must also work with those references unset.
  auto* second = other->AddComponent<zelko::UIBattlePassProgress>();
  second->requireText = Ref<platform::Text>(Label("Require", other));
  auto* params = second->requireText->gameObject()->AddComponent<platform::LocalizationParams>();
  // Set while the object is still off, so the value is taken up as the widget wakes: 500 required
  // less 420 leaves the 80 expected below.
  Arena().exp.SetValue(420);
  other->SetActive(true);
  EXPECT_EQ(params->GetParameterValue("progress"), "80");
}

TEST_F(BattlePassWidgetTest, TheSeasonShowsItsNumberAndCountsDownToTheNext) {
  auto* object = Node("Season", canvas_, {300, 120});
  object->SetActive(false);
  auto* season = object->AddComponent<zelko::UIBattlePassSeason>();
  season->seasonText = Ref<platform::Text>(Label("Season", object));
  auto* countdown = Node("Countdown", object)->AddComponent<zelko::UICountDownTime>();
  // The countdown is a component of its own on a child node. The season widget is expected to
  // start it, as nothing in this test does.
  season->countDownTime = Ref<zelko::UICountDownTime>(countdown);
  object->SetActive(true);
  Frames(1);
  EXPECT_EQ(season->seasonText->text(), "Season 1");
  EXPECT_TRUE(countdown->Counting());
  // The two values are read at different moments, after a frame has passed, so a difference of up
  // to 2 s is allowed.
  EXPECT_NEAR(countdown->Seconds(), UserArena::Ins()->LastSeconds(), 2);
}

}  // namespace
}  // namespace progress_test
