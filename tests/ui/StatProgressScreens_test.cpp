// The scrolling screens of a stat progress track, on both list kinds, and the compact bar of a
// levelled track: step markers, claims by tap, the fill bar with its cursor, the focus button after a
// drag, show animations, the bar's level change and its tick lines.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/ProgressIndicator.h"
#include "ProgressFixture.h"
#include "ui/screens/StatProgressFill.h"
#include "ui/screens/UIStatProgress.h"
#include "ui/screens/UIUserProgressor.h"
#include "ui/screens/UIUserProgressorList.h"
#include "ui/screens/UIUserProgressorScroller.h"

namespace progress_test {
namespace {

using zelko::UIStatProgress;
using zelko::UIUserProgressorList;
using zelko::UIUserProgressorScroller;

constexpr float kView = 400;  // both lists show four rows of 100

class StatProgressTest : public ProgressTest {
 protected:
  // A step node of 600 x 100: name, requirement, the normal and the premium reward node.
  UIStatProgress* MakeNodeTemplate(GameObject* parent) {
    auto* object = Node("StepNode", parent, {600, 100});
    auto* node = object->AddComponent<UIStatProgress>();
    node->nameText = Ref<platform::Text>(Label("Name", object, {150, 40}, {-220, 20}));
    node->requireValueText = Ref<platform::Text>(Label("Require", object, {150, 40}, {-220, -20}));
    node->reward = Ref<UIProgressReward>(RewardNode<UIProgressReward>("Normal", object, {0, 0}));
    node->premiumReward = Ref<UIProgressReward>(RewardNode<UIProgressReward>("Premium", object, {200, 0}));
    node->showAnimations = {Ref<platform::TweenSet>(ShowAnimation(object))};
    return node;
  }
  // The fill bar over the list's left edge (20 x 400, filling from the top), its cursor and the focus
  // button in the lower right corner.
  template <class List>
  void AddFill(List* list, GameObject* object) {
    auto* bar = Node("Fill", object, {20, kView}, {-290, 0})->AddComponent<platform::Image>();
    // The bar matches the view in height and centre, so a fill fraction maps straight to a place
    // in the list: 0.375 is 150 down from the top of the view.
    bar->type = platform::Image::Type::Filled;
    bar->fillMethod = platform::Image::FillMethod::Vertical;
    bar->fillOrigin = 1;
    list->fillBar = Ref<platform::Image>(bar);
    // The cursor is a child of the bar, so its position is measured from the bar's middle, with y
    // from 200 at the top to -200 at the bottom.
    list->cursor = Ref<platform::RectTransform>(platform::RectTransform::Of(Node("Cursor", bar->gameObject(), {10, 10})));
    list->focusButton = Ref<platform::Button>(Press("Focus", object, {120, 60}, {230, -160}));
    list->currentValueText = Ref<platform::Text>(Label("Value", object, {100, 40}, {0, 240}));
  }
  UIUserProgressorList* MakeList(int32_t stat = ids::kRank) {
    auto* object = Node("List", canvas_, {600, kView});
    // Kept off until every reference is set, because the list reads its stat and builds its rows
    // when enabled. Two frames follow so that the rows exist before a test asks for them.
    object->SetActive(false);
    object->AddComponent<platform::Image>()->raycastTarget = true;  // takes the drags between the rows' controls
    auto* content = Node("Content", object, {600, 0});
    auto* list = object->AddComponent<UIUserProgressorList>();
    list->content = Ref<platform::RectTransform>(platform::RectTransform::Of(content));
    auto* row = Node("Row", object, {600, 100});
    auto* container = Node("Container", row, {600, 100});
    (void)container;
    row->SetActive(false);
    list->parameters.rowTemplate = Ref<GameObject>(row);
    list->parameters.defaultRowSize = 100;
    list->statProgress = Ref<UIStatProgress>(MakeNodeTemplate(object));
    list->stat = ::UserStatId{stat};
    AddFill(list, object);
    object->SetActive(true);
    Frames(2);
    return list;
  }
  UIUserProgressorScroller* MakeScroller(int32_t stat = ids::kRank) {
    auto* object = Node("Scroller", canvas_, {600, kView});
    object->SetActive(false);
    object->AddComponent<platform::Image>()->raycastTarget = true;
    auto* content = Node("Content", object, {600, 0});
    auto* scroller = object->AddComponent<UIUserProgressorScroller>();
    scroller->content = Ref<platform::RectTransform>(platform::RectTransform::Of(content));
    scroller->settings.defaultRowSize = 100;
    auto* model = MakeNodeTemplate(object);
    model->gameObject()->SetActive(false);
    scroller->defaultPrefab = Ref<UIStatProgress>(model);
    scroller->stat = ::UserStatId{stat};
    AddFill(scroller, object);
    object->SetActive(true);
    Frames(2);
    return scroller;
  }

  static std::shared_ptr<zelko::ProgressDetail> RankStep(int n) {
    // Step n has the id 700 + n and the requirement 100 n, so step 2 is 702 at 200; the tests
    // below use both forms.
    return zelko::StatProgressAsset::Ins()->FindGroup(ids::kRank)->Find(700 + n);
  }
  static zelko::UserProgress& Progress() { return *zelko::UserProgress::Ins(); }
  // Steps 1..n reached and waiting on the normal line (and on the premium line once it is open).
  static void Reach(int n) {
    // The value is set first and the steps are unlocked after it. Step 0 is left out: only steps 1
    // to n are made to wait for a claim.
    SetStat(ids::kRank, 100 * n);
    for (int i = 1; i <= n; ++i) Progress().UnlockProgress(ids::kRank, RankStep(i));
  }
  void ClaimOn(bool useList);
  void DragOutAndFocus(bool useList);
  static void OpenPremium(int upTo) {
    // Opens the premium line before its steps are unlocked on it; the last argument below selects
    // that line, while Reach fills the normal one.
    Progress().UnlockPremium(ids::kRank);
    std::vector<std::shared_ptr<zelko::ProgressDetail>> steps;
    for (int i = 1; i <= upTo; ++i) steps.push_back(RankStep(i));
    Progress().UnlockProgresses(ids::kRank, steps, true);
  }
};

TEST_F(StatProgressTest, BothListsShowTheStepsByRequirementAndLeaveTheDesignDataInItsOrder) {
  const auto track = zelko::StatProgressAsset::Ins()->FindGroup(ids::kRank);
  // Copies the order before a list exists, since the lists sort by requirement and must do that on
  // their own copy of the steps.
  std::vector<int32_t> before;
  for (const auto& step : track->progresses) before.push_back(step->id);
  auto* list = MakeList();
  auto* scroller = MakeScroller();
  std::vector<int32_t> after;
  for (const auto& step : track->progresses) after.push_back(step->id);
  EXPECT_EQ(after, before) << "the design data keeps its own order";
  for (const auto* steps : {&list->progresses, &scroller->progresses}) {
    std::vector<int32_t> shown;
    for (const auto& step : *steps) shown.push_back(step->requireValue);
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 100, 200, 300, 400, 500, 600, 700}));
  }
  EXPECT_EQ(list->HolderOf(2)->UIProgressNode->nameText->text(), "Rank 2");
  EXPECT_EQ(list->HolderOf(2)->UIProgressNode->requireValueText->text(), "200");
}

TEST_F(StatProgressTest, StepMarkersFollowTheValueThePremiumLineAndTheClaimLists) {
  // One node takes all cases in turn, so SetData has to clear the marks of the case before, not
  // only add new ones.
  auto* node = MakeNodeTemplate(canvas_);
  struct Case {
    const char* what;
    int value;
    bool premiumOpen;
    bool normalWaits;
    bool premiumWaits;
    const char* normal;
    const char* premium;
  };
  // Step 2 needs 200: 150 leaves it locked and 200 just reaches it. A reached step that is not in
  // the claim list counts as claimed. With the premium line closed, a waiting premium reward still
  // shows locked.
  const Case cases[] = {
      {"not reached", 150, true, false, false, "locked", "locked"},
      {"reached, waiting", 200, true, true, true, "claim", "claim"},
      {"reached, claimed", 250, true, false, false, "claimed", "claimed"},
      {"unpaid premium waits in vain", 200, false, true, true, "claim", "locked"},
  };
  const auto track = zelko::StatProgressAsset::Ins()->FindGroup(ids::kRank);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Works on a copy of the group, so that the flags and claim lists of one case reach neither
    // the next case nor the shared design data.
    auto group = std::make_shared<zelko::StatProgressGroup>(*track);
    group->premiumUnlocked = c.premiumOpen;
    if (c.normalWaits) group->canClaims = {702};
    if (c.premiumWaits) group->premiumCanClaims = {702};
    SetStat(ids::kRank, c.value);
    node->SetData(group, RankStep(2));
    EXPECT_EQ(Marks(*node->reward), c.normal);
    EXPECT_EQ(Marks(*node->premiumReward), c.premium);
    EXPECT_EQ(node->reward->claimButton->IsInteractable(), std::string(c.normal) == "claim");
  }
  // A passive track passes a step by its level (statValue), an active one by its requirement.
  const auto levels = zelko::StatProgressAsset::Ins()->FindGroup(kLevelStat);
  // At level 2 the step for level 2 counts as passed and the one for level 3 as locked. Compared
  // by requirement, the first would be locked too, since 2 is below 100.
  auto group = std::make_shared<zelko::StatProgressGroup>(*levels);
  SetStat(kLevelStat, 2);
  node->SetData(group, levels->FindByStatValue(2));  // requirement 100, far above the level
  EXPECT_EQ(Marks(*node->reward), "claimed");
  node->SetData(group, levels->FindByStatValue(3));
  EXPECT_EQ(Marks(*node->reward), "locked");
}

// Claims by taps on a row of the list kind's, normal then premium.
void StatProgressTest::ClaimOn(bool useList) {
  Reach(2);
  UIUserProgressorList* list = useList ? MakeList() : nullptr;
  UIUserProgressorScroller* scroller = useList ? nullptr : MakeScroller();
  // Hides the difference between the kinds: the list gives a holder that refers to the node, the
  // scroller the cell itself. The cast yields null for a cell that is absent or of another type,
  // which the next assertion catches.
  const auto nodeOf = [&](int index) -> UIStatProgress* {
    if (list) return list->HolderOf(index)->UIProgressNode.get();
    return dynamic_cast<UIStatProgress*>(scroller->GetCellViewAtDataIndex(index));
  };
  UIStatProgress* step2 = nodeOf(2);
  ASSERT_NE(step2, nullptr);
  EXPECT_EQ(Marks(*step2->reward), "claim");
  EXPECT_EQ(Marks(*step2->premiumReward), "locked");
  const double start = CoinBalance();
  Tap(step2->reward->claimButton->gameObject());
  EXPECT_DOUBLE_EQ(CoinBalance(), start + 2) << "step 2 pays 2 coins";
  EXPECT_EQ(Marks(*step2->reward), "claimed");
  Tap(step2->reward->claimButton->gameObject());
  EXPECT_DOUBLE_EQ(CoinBalance(), start + 2) << "a claimed step pays nothing more";

  OpenPremium(2);
  if (list) list->Refresh();
  else scroller->Refresh();
  EXPECT_EQ(Marks(*step2->premiumReward), "claim");
  Tap(step2->premiumReward->claimButton->gameObject());
  Tap(step2->premiumReward->claimButton->gameObject());
  EXPECT_DOUBLE_EQ(CoinBalance(), start + 2 + 20) << "the premium line pays 20 once";
  EXPECT_EQ(Marks(*step2->premiumReward), "claimed");
  EXPECT_TRUE(Progress().FindGroup(ids::kRank)->CanClaimReward(RankStep(1), false)) << "step 1 still waits";
  EXPECT_TRUE(NoOpenGrants());
}

TEST_F(StatProgressTest, NormalAndPremiumClaimsByTapPayOnceOnTheRecycledList) { ClaimOn(true); }
TEST_F(StatProgressTest, NormalAndPremiumClaimsByTapPayOnceOnTheCellScroller) { ClaimOn(false); }

TEST_F(StatProgressTest, TheFillEndsAtTheValuesRowAndHalfAStepOnAtTheRowsBoundary) {
  struct Case {
    int value;
    float fill;  // from the bar's top: row n's middle is 50 + 100 n down a bar of 400
  };
  auto* list = MakeList();
  // Row 1 has its middle at 150, so the value 100 gives 150 / 400 = 0.375. 150 lies halfway to
  // step 2, whose middle is at 250, so the fill ends at 200, or 0.5. The last case goes back to 0,
  // which checks that the bar also shrinks, to 50 / 400 = 0.125.
  for (const Case c : {Case{100, 150.0f / kView}, Case{150, 200.0f / kView}, Case{250, 300.0f / kView}, Case{0, 50.0f / kView}}) {
    SCOPED_TRACE(c.value);
    SetStat(ids::kRank, c.value);
    list->Refresh();
    EXPECT_NEAR(list->fillBar->fillAmount(), c.fill, 1e-3);
    ASSERT_TRUE(On(Ref<GameObject>(list->cursor->gameObject())));
    // The cursor sits at the fill's end, in the bar's own space (its middle at 0).
    EXPECT_NEAR(list->cursor->anchoredPosition().y, kView / 2 - c.fill * kView, 0.05);
    EXPECT_EQ(list->currentValueText->text(), std::to_string(c.value));
    EXPECT_FALSE(list->focusButton->gameObject()->activeSelf());
  }
}

// Dragged until the value's row is out of view, then brought back by the focus button.
void StatProgressTest::DragOutAndFocus(bool useList) {
  {
    SetStat(ids::kRank, 150);
    // Holds either kind by the common base, which is enough for the scroll position; the bar,
    // button and cursor have to be copied from the concrete type.
    platform::VirtualScrollView* view = nullptr;
    platform::Image* bar = nullptr;
    platform::Button* focus = nullptr;
    GameObject* cursor = nullptr;
    if (useList) {
      auto* list = MakeList();
      view = list;
      bar = list->fillBar.get();
      focus = list->focusButton.get();
      cursor = list->cursor->gameObject();
    } else {
      auto* scroller = MakeScroller();
      view = scroller;
      bar = scroller->fillBar.get();
      focus = scroller->focusButton.get();
      cursor = scroller->cursor->gameObject();
    }
    Frames(3);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 1e-3);
    EXPECT_FALSE(focus->gameObject()->activeSelf());
    // Up: the later steps come into view, the value's step leaves it at the top.
    const Vector2 middle = ScreenCentre(view->gameObject());
    // Drags 400 upwards, one whole view, at x 100 between the two reward nodes at 0 and 200, so
    // that no claim button takes the press.
    Drag(middle + Vector2{100, -150}, middle + Vector2{100, 250});
    Frames(120);
    // The value 150 lies 200 down the content, so a scroll of 350 puts it well above the view.
    EXPECT_GE(view->ScrollPosition(), 350);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0) << "the value lies above the rows shown";
    EXPECT_TRUE(focus->gameObject()->activeSelf());
    EXPECT_FALSE(cursor->activeSelf());
    Tap(focus->gameObject());
    Seconds(0.7);
    EXPECT_NEAR(view->ScrollPosition(), 0, 0.5);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 1e-3) << "the bar follows the rows again";
    EXPECT_FALSE(focus->gameObject()->activeSelf());
    EXPECT_TRUE(cursor->activeSelf());
    // A value past the rows shown fills the bar.
    SetStat(ids::kRank, 650);
    // The casts hold because useList chose the type above, and Refresh is called on the concrete
    // class. At the top only the steps 0 to 300 are in view, so 650 lies below them and fills the
    // bar.
    if (useList) static_cast<UIUserProgressorList*>(view)->Refresh();
    else static_cast<UIUserProgressorScroller*>(view)->Refresh();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
    EXPECT_TRUE(focus->gameObject()->activeSelf());
  }
}

TEST_F(StatProgressTest, DraggingTheValuesRowOutOfViewShowsTheFocusButtonWhichScrollsBackOnTheRecycledList) {
  DragOutAndFocus(true);
}
TEST_F(StatProgressTest, DraggingTheValuesRowOutOfViewShowsTheFocusButtonWhichScrollsBackOnTheCellScroller) {
  DragOutAndFocus(false);
}

TEST_F(StatProgressTest, TheFocusGoesToTheLastStepReachedOrTheFirstBelowIt) {
  // Picks the last requirement that the value reaches, an equal one included: 200 gives index 1. A
  // value below them all gives 0 instead of an invalid index, and one above them all the last
  // index.
  EXPECT_EQ(zelko::StatProgressFill::CurrentIndex({100, 200, 300}, 50), 0);
  EXPECT_EQ(zelko::StatProgressFill::CurrentIndex({100, 200, 300}, 200), 1);
  EXPECT_EQ(zelko::StatProgressFill::CurrentIndex({100, 200, 300}, 999), 2);
  SetStat(ids::kRank, 700);
  auto* list = MakeList();
  list->OnEnable();  // the value is read when enabled
  // Eight rows make 800 and the view takes 400, so the list scrolls 400 at most, and the last row
  // ends at the bottom of the view.
  EXPECT_FLOAT_EQ(list->ScrollPosition(), list->MaxScrollPosition()) << "the last step, as far as the list goes";
}

TEST_F(StatProgressTest, AListWithoutAStatIsAnArgumentError) {
  // A bare list with no stat and no references set, so the error has to come before any of them is
  // used.
  UIUserProgressorList list;
  try {
    list.UpdateProgresses();
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Stat == -1");
  }
  platform::Image radial;
  radial.fillMethod = platform::Image::FillMethod::Radial90;
  EXPECT_THROW(zelko::StatProgressFill::GetFillPos(radial, {0, 0}), std::invalid_argument);
}

TEST_F(StatProgressTest, AStepPlaysItsShowAnimationOnceInTheProcesssListsAndOncePerScroller) {
  // The set of steps already shown is shared by the whole process, so entries left by earlier
  // tests would keep the first list from playing anything.
  zelko::ProgressDetailViewHolder::animateds().clear();
  auto* first = MakeList();
  const auto restarts = [](UIStatProgress* node) { return node->showAnimations[0]->RestartCount("show"); };
  EXPECT_EQ(restarts(first->HolderOf(0)->UIProgressNode.get()), 1);
  // Scrolled away and back: the recycled rows show the steps again without the animation.
  first->ScrollTo(7);
  Frames(2);
  first->ScrollTo(0);
  Frames(2);
  // Rows are reused, so which node played which step is not fixed and only the sum is. Hidden
  // nodes are included, as a recycled row may be off at this moment.
  int total = 0;
  for (auto* node : first->content->gameObject()->GetComponentsInChildren<UIStatProgress>(true)) total += restarts(node);
  EXPECT_EQ(total, 8) << "each of the eight steps played once, however often it came back into view";
  // A second list plays nothing for steps the first one showed.
  first->gameObject()->SetActive(false);
  auto* second = MakeList();
  EXPECT_EQ(restarts(second->HolderOf(0)->UIProgressNode.get()), 0);
  // Each scroller plays every step once for itself.
  auto* scroller = MakeScroller();
  Frames(2);
  auto* cell = dynamic_cast<UIStatProgress*>(scroller->GetCellViewAtDataIndex(0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(restarts(cell), 1);
  // The scroller keeps a set of its own by step id, which is why step 0, id 700, played here
  // although the lists had shown it.
  EXPECT_EQ(scroller->animateds.count(700), 1u);
}

// ---- the compact bar ----

class ProgressorTest : public ProgressTest {
 protected:
  // Builds a bar with its parts: an indicator animating over 0.5 s, which the waiting times of the
  // tests depend on, one line to start the tick lines from, a cursor and a reward piece.
  zelko::UIUserProgressor* MakeBar(bool autoUpdate = true) {
    auto* object = Node("Bar", canvas_, {400, 40});
    object->SetActive(false);
    auto* bar = object->AddComponent<zelko::UIUserProgressor>();
    auto* indicator = object->AddComponent<platform::ProgressIndicator>();
    indicator->animateValue = true;
    indicator->animationDuration = 0.5f;
    auto* fill = Node("Fill", object, {400, 40})->AddComponent<platform::Image>();
    fill->type = platform::Image::Type::Filled;
    indicator->fill = Ref<platform::Image>(fill);
    auto* shown = fill->gameObject()->AddComponent<platform::ProgressTargetImage>();
    bar->targetImage = Ref<platform::ProgressTargetImage>(shown);
    bar->progressor = Ref<platform::ProgressIndicator>(indicator);
    bar->target = Ref<platform::Text>(Label("Level", object));
    bar->prefix = "Level ";
    auto* lines = Node("Lines", object, {400, 40});
    Node("Line", lines, {2, 40});
    bar->lineContainer = Ref<platform::RectTransform>(platform::RectTransform::Of(lines));
    bar->cursor = Ref<platform::RectTransform>(platform::RectTransform::Of(Node("Cursor", object, {8, 8})));
    auto* rewards = Node("Rewards", object, {80, 80});
    Node("Piece", rewards, {80, 80})->AddComponent<zelko::UIReward>();
    bar->rewards = Ref<zelko::UIRewardDetail>(rewards->AddComponent<zelko::UIRewardDetail>());
    bar->stat = ::UserStatId{kLevelStat};
    bar->autoUpdate = autoUpdate;
    object->SetActive(true);
    Frames(2);
    return bar;
  }
  // The search returns the container itself as well, which is left out along with hidden lines.
  // Positions come in the order found, so the comparison also fixes the order of the lines.
  static std::vector<float> ShownLines(zelko::UIUserProgressor& bar) {
    std::vector<float> xs;
    for (auto* line : bar.lineContainer->gameObject()->GetComponentsInChildren<platform::RectTransform>(true))
      if (line != bar.lineContainer.get() && line->gameObject()->activeSelf()) xs.push_back(line->anchoredPosition().x);
    return xs;
  }
};

TEST_F(ProgressorTest, ALevelRiseRunsTheBarOutThenJumpsToTheNewRange) {
  SetStat(kXpStat, 50);
  auto* bar = MakeBar();
  platform::ProgressIndicator& indicator = *bar->progressor;
  Seconds(1);
  EXPECT_FLOAT_EQ(indicator.minValue(), 0);
  EXPECT_FLOAT_EQ(indicator.maxValue(), 100);
  EXPECT_FLOAT_EQ(indicator.value(), 50);
  // The level and the progress move together, as the track's watcher sets them.
  SetStat(kXpStat, 160);
  SetStat(kLevelStat, 2);
  EXPECT_EQ(bar->lastValue, 2) << "taken when the change is seen";
  // Half of the 0.5 s run: the bar is still in the old range and moving from 50 towards 100.
  Seconds(0.25);
  EXPECT_GT(indicator.value(), 50) << "running out to the end of level 1";
  EXPECT_FLOAT_EQ(indicator.maxValue(), 100);
  EXPECT_EQ(bar->target->text(), "") << "the level text waits for the jump";
  Seconds(0.4);
  EXPECT_FLOAT_EQ(indicator.minValue(), 100) << "level 2 spans 100 to 400";
  EXPECT_FLOAT_EQ(indicator.maxValue(), 400);
  EXPECT_EQ(bar->target->text(), "Level 2");
  Seconds(1);
  EXPECT_FLOAT_EQ(indicator.value(), 160);
  // Back down: the bar runs to its start, then shows level 1 again.
  SetStat(kXpStat, 90);
  SetStat(kLevelStat, 1);
  // Covers two animations of 0.5 s, the run down to the start of level 2 and the move to 90 in
  // level 1.
  Seconds(1.5);
  EXPECT_FLOAT_EQ(indicator.maxValue(), 100);
  EXPECT_FLOAT_EQ(indicator.value(), 90);
  EXPECT_EQ(bar->target->text(), "Level 1");
}

TEST_F(ProgressorTest, LinesSplitTheLevelIntoItsSubStepsAndTheCursorMarksTheNext) {
  SetStat(kXpStat, 30);
  // The bar is 400 wide about its middle, so a sub-step at fraction f stands at 400 f - 200: 25
  // gives -100, 50 gives 0 and 75 gives 100. The sub-step 0 falls on the left edge and gets no
  // line.
  auto* bar = MakeBar();
  // Level 1 holds the sub-steps 0, 25, 50 and 75: lines at a quarter, a half and three quarters.
  EXPECT_EQ(ShownLines(*bar), (std::vector<float>{-100, 0, 100}));
  EXPECT_FLOAT_EQ(bar->cursor->anchoredPosition().x, 0) << "50 is the next sub-step";
  SetStat(kXpStat, 80);
  // No frame is stepped, so the cursor has to move with the change of the value. 80 is past the
  // last sub-step, 75, which puts it at the right edge, 400 / 2 = 200.
  EXPECT_FLOAT_EQ(bar->cursor->anchoredPosition().x, 200) << "all reached: the far end";
  const auto& shown = bar->rewards->RewardDetail();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name, "Coins 1") << "the next sub-step's reward";
}

}  // namespace
}  // namespace progress_test
