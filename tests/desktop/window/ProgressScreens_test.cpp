// The stat progress and battle pass screens of the development list in a real window, booted as the
// app's "--screen NAME" does, played by clicks and drags and kept as screenshots at 540 x 960 and in a
// landscape window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "content/ScreenList.h"
#include "core/config/GlobalConfig.h"
#include "definitions/ArenaAsset.h"
#include "definitions/StatProgressAsset.h"
#include "platform/ui/Image.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "player/GrantJournal.h"
#include "player/UserArena.h"
#include "player/UserCurrency.h"
#include "support/DevScreenFixture.h"
#include "ui/screens/UIBattlePassTrack.h"
#include "ui/screens/UIStatProgress.h"
#include "ui/screens/UIUserProgressor.h"
#include "ui/screens/UIUserProgressorList.h"
#include "ui/screens/UIUserProgressorScroller.h"

using namespace platform;

namespace desktop_test {
namespace {

// Feeds in XP and trophies by clicks and follows them to the bars, list rows and rewards that show
// them, then from a claimed reward to the coin and cash balances. Each test shows its track first
// on the recycled list, where a row is reached through the holder of its index, and then on the
// cell scroller that takes the list's place. Pauses after the clicks let counters and animations
// catch up before they are read. The claims on row 0 come before the long drags, because those
// take the row out of view.
const std::string kContent = "DevScreenCanvas/Column/Body/Scroll/Content/";

class ProgressScreensTest : public DevScreenTest {
 protected:
  // Hides the fixture's Shots to let three frames pass first; the qualified call keeps it from
  // calling itself.
  void Shots(const std::string& name) {
    game_->StepFrames(3);
    DevScreenTest::Shots(name);
  }
  // A click at the centre of a control found through the widgets rather than by name.
  bool ClickControl(platform::Button* button) {
    // Does not wait: false means that nothing was clicked, because the button is missing, hidden,
    // not interactable or covered at its centre by another control. The progress test also uses
    // that answer to show that a claimed reward can't be claimed again.
    if (!button || !button->gameObject()->activeInHierarchy() || !button->IsInteractable()) return false;
    const Rect r = RectTransformUtility::ScreenRect(RectTransform::Of(button->gameObject()));
    if (EventSystem::ControlAt(r.center()) != button) return false;
    game_->ClickAt(r.center());
    return true;
  }
  static double Coins() { return zelko::UserCurrency::Get("Coin")->Value(); }
  static double Cash() { return zelko::UserCurrency::Get("Cash")->Value(); }
  template <class T>
  static T* Widget(const std::string& path) {
    // Paths start below the scrolled content; a missing object and a missing component both give
    // null.
    auto* object = GameObject::Find(kContent + path);
    return object ? object->GetComponent<T>() : nullptr;
  }
};

TEST_F(ProgressScreensTest, ProgressScreenLevelsUpClaimsRanksAndFocusesBack) {
  Open("progress");
  auto* bar = Widget<zelko::UIUserProgressor>("Level/Progressor");
  auto* list = Widget<zelko::UIUserProgressorList>("Road/RecycledList");
  ASSERT_TRUE(bar && list);
  EXPECT_EQ(bar->target->text(), "Level 1");
  // Three clicks of 40 XP make 120, which fills level 1 and leaves 20 for level 2.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ClickWhenReachable(kContent + "Level/Progressor/AddXp", 5));
    game_->StepSeconds(0.3, kDt);
  }
  game_->StepSeconds(1.5, kDt);
  EXPECT_EQ(bar->target->text(), "Level 2") << "120 XP passes level 1's 100";

  // Two trophy gains reach rank 1: its free reward, then its premium reward once the pass is on.
  ASSERT_TRUE(ClickWhenReachable(kContent + "Road/AddTrophies", 5));
  ASSERT_TRUE(ClickWhenReachable(kContent + "Road/AddTrophies", 5));
  game_->StepSeconds(0.5, kDt);
  EXPECT_EQ(TextAt(kContent + "Road/Trophies"), "120");
  // Index 0 is rank 1. The holder can be null when the list has no view for the row, so it is
  // tested before its node is read.
  auto* rank1 = list->HolderOf(0) ? list->HolderOf(0)->UIProgressNode.get() : nullptr;
  ASSERT_NE(rank1, nullptr);
  EXPECT_EQ(rank1->Detail->requireValue, 100);
  const double coins = Coins();
  EXPECT_TRUE(ClickControl(rank1->reward->claimButton.get()));
  game_->StepSeconds(0.5, kDt);
  EXPECT_DOUBLE_EQ(Coins(), coins + 25);
  EXPECT_TRUE(rank1->reward->claimedNode->activeSelf());
  EXPECT_FALSE(ClickControl(rank1->reward->claimButton.get())) << "claimed once";
  ASSERT_TRUE(ClickWhenReachable(kContent + "Road/Premium", 5));
  game_->StepSeconds(0.5, kDt);
  const double cash = Cash();
  EXPECT_TRUE(ClickControl(rank1->premiumReward->claimButton.get()));
  game_->StepSeconds(1, kDt);
  EXPECT_DOUBLE_EQ(Cash(), cash + 500);
  // No entry is left open in the journal, so the grants of both claims have been closed, not just
  // added to the balances.
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
  Shots("screen-progress");

  // Dragged up, the player's rank leaves the view: the bar is empty and the focus button brings it back.
  const auto view = game_->ScreenRect(kContent + "Road/RecycledList");
  ASSERT_TRUE(view);
  // Screen y grows upwards: each drag runs from 0.3 of the view's height below its centre to 0.45
  // above it. Two of them make 1.5 heights of travel, enough to carry rank 1 out of sight.
  game_->Drag(view->center() + Vector2{80, -view->height * 0.3f}, view->center() + Vector2{80, view->height * 0.45f}, 8);
  game_->Drag(view->center() + Vector2{80, -view->height * 0.3f}, view->center() + Vector2{80, view->height * 0.45f}, 8);
  // Two seconds let the list come to rest before its position is read.
  game_->StepSeconds(2, kDt);
  EXPECT_GT(list->ScrollPosition(), 400);
  EXPECT_TRUE(list->focusButton->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(list->fillBar->fillAmount(), 0);
  Shots("screen-progress-scrolled");
  ASSERT_TRUE(ClickWhenReachable(kContent + "Road/RecycledList/Focus", 5));
  game_->StepSeconds(1, kDt);
  EXPECT_LT(list->ScrollPosition(), 50);
  EXPECT_FALSE(list->focusButton->gameObject()->activeSelf());
  EXPECT_GT(list->fillBar->fillAmount(), 0);

  // The same track on the cell scroller.
  ASSERT_TRUE(ClickWhenReachable(kContent + "Road/ScrollerChip", 5));
  game_->StepSeconds(1, kDt);
  // Looked up only after the switch has shown it. The list pointer stays usable below because its
  // object is merely inactive.
  auto* scroller = Widget<zelko::UIUserProgressorScroller>("Road/CellScroller");
  ASSERT_TRUE(scroller && scroller->gameObject()->activeInHierarchy());
  EXPECT_FALSE(list->gameObject()->activeInHierarchy());
  // The cast gives null both when row 0 has no cell and when its cell is of another kind.
  auto* cell = dynamic_cast<zelko::UIStatProgress*>(scroller->GetCellViewAtDataIndex(0));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->reward->claimedNode->activeSelf()) << "the claim shows in the other list too";
  Shots("screen-progress-scroller");
}

TEST_F(ProgressScreensTest, ProgressScreenBattlePassGainsLevelsClaimsAndShowsTheFinalRow) {
  Open("battlepass");
  auto* list = Widget<zelko::UIBattlePassList>("Track/RecycledList");
  auto* arena = zelko::UserArena::Ins();
  ASSERT_TRUE(list && arena);
  EXPECT_EQ(arena->Level(), 1);
  EXPECT_EQ(TextAt(kContent + "Season/PassButton/Face/Level"), "1");
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ClickWhenReachable(kContent + "Season/AddXp", 5));
    game_->StepSeconds(0.2, kDt);
  }
  // 240 XP: levels 1 (100) and 2 (110) done, 30 into level 3; the button's bar plays level by level as
  // the tokens land.
  EXPECT_EQ(arena->Level(), 3);
  EXPECT_TRUE(game_->StepUntil([] { return TextAt(kContent + "Season/PassButton/Face/Level") == "3"; }, 8, kDt));
  game_->StepSeconds(4, kDt);
  EXPECT_EQ(TextAt(kContent + "Season/PassButton/Progress/Text"), "30 / 120");
  EXPECT_EQ(TextAt(kContent + "Season/PassProgress/Level"), "3");
  EXPECT_TRUE(GameObject::Find(kContent + "Season/PassButton/Highlight")) << "rewards wait";

  auto* level1 = list->HolderOf(0) ? list->HolderOf(0)->UIBattlePassLevel.get() : nullptr;
  ASSERT_NE(level1, nullptr);
  const double coins = Coins();
  EXPECT_TRUE(ClickControl(level1->reward->claimButton.get()));
  game_->StepSeconds(0.5, kDt);
  EXPECT_DOUBLE_EQ(Coins(), coins + 20);
  // Fetched again after the claim, since the list may have put another view in row 0 by then.
  level1 = list->HolderOf(0)->UIBattlePassLevel.get();
  EXPECT_TRUE(level1->reward->claimedNode->activeSelf());
  ASSERT_TRUE(ClickWhenReachable(kContent + "Season/Premium", 5));
  game_->StepSeconds(0.5, kDt);
  level1 = list->HolderOf(0)->UIBattlePassLevel.get();
  const double cash = Cash();
  EXPECT_TRUE(ClickControl(level1->premiumReward->claimButton.get()));
  game_->StepSeconds(1, kDt);
  EXPECT_DOUBLE_EQ(Cash(), cash + 1000);
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
  Shots("screen-battlepass");

  // Dragged to the end: the final row.
  const auto view = game_->ScreenRect(kContent + "Track/RecycledList");
  ASSERT_TRUE(view);
  // Six drags of 0.8 of the view's height give 4.8 heights of travel; a longer track may need more
  // of them to reach its end.
  for (int i = 0; i < 6; ++i)
    game_->Drag(view->center() + Vector2{-200, -view->height * 0.35f}, view->center() + Vector2{-200, view->height * 0.45f}, 6);
  game_->StepSeconds(2, kDt);
  // The position must equal the maximum exactly, so the list has to be at rest at its end and not
  // pulled beyond it.
  EXPECT_FLOAT_EQ(list->ScrollPosition(), list->MaxScrollPosition());
  // The final row has the last index, and it needs a holder here because the list now shows it.
  EXPECT_NE(list->HolderOf(list->RowCount() - 1), nullptr);
  EXPECT_TRUE(list->HolderOf(list->RowCount() - 1)->FinalReward);
  Shots("screen-battlepass-final");

  ASSERT_TRUE(ClickWhenReachable(kContent + "Track/ScrollerChip", 5));
  game_->StepSeconds(1, kDt);
  auto* scroller = Widget<zelko::UIBattlePassScroller>("Track/CellScroller");
  ASSERT_TRUE(scroller && scroller->gameObject()->activeInHierarchy());
  Shots("screen-battlepass-scroller");
}

}  // namespace
}  // namespace desktop_test
