// Swipeable pages: drags at half the finger's speed, a 0.2 page threshold between sliding on and
// springing back, slides from beside the current page, and the callbacks in their order.
#include <gtest/gtest.h>

#include "TabFixture.h"
#include "platform/Application.h"
#include "platform/Tween.h"
#include "platform/ui/ScrollRect.h"
#include "ui/widgets/UIPages.h"

using namespace platform;
using namespace zelko;

namespace {

// Builds a five-page bar, drives it with simulated touches, FocusTab calls and stepped frames,
// then compares panel positions, panel visibility and a log of callbacks with what a slide should
// leave behind. A test calls Build first, because pages_ is null until then; whatever the pages
// are to sit in, such as a scaled canvas or an outer list, has to be set up before that call.
// Swipe distances are in pixels, while PanelX reads canvas units. Checks made right after a swipe
// or focus see the slide under way, and those after 40 frames see it finished.
class PagesTest : public widget_test::TabTest {
 protected:
  // Adds "will" and "changed" entries to the log; the "selected" ones that tests expect come from
  // the fixture. The log is emptied after Start, so a test compares just the events it causes
  // itself.
  void Build(bool playAnimation = true) {
    pages_ = BuildBar<UIPages>();
    pages_->playAnimation = playAnimation;
    pages_->onPageWillChange.Add([this](UITabItem* i) { events_.push_back("will " + Index(i)); });
    pages_->onPageChanged.Add([this](UITabItem* i) { events_.push_back("changed " + Index(i)); });
    Start();
    events_.clear();
  }
  // A point on the pages (the middle of the content area).
  Vector2 Middle() const { return contents_->worldRect().center(); }
  // With lift false the finger stays down, so the panels can be read in mid-drag. The test must
  // then end touch 0 itself.
  void SwipeBy(float dx, bool lift = true) { Swipe(Middle(), Middle() + Vector2{dx, 0}, 4, lift); }

  UIPages* pages_ = nullptr;
};

TEST_F(PagesTest, PagesFollowTheFingerAtHalfItsSpeed) {
  Build();
  EXPECT_EQ(pages_->VisiblePage(), 5);
  // 200 pixels at half speed move page 0 to -100, and page 1, one page width of 1000 further on,
  // to 900.
  SwipeBy(-200, false);
  EXPECT_FLOAT_EQ(PanelX(0), -100);
  EXPECT_FLOAT_EQ(PanelX(1), 900) << "the neighbour came in beside it";
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false, false}));
  // Lifts the finger where the drag stopped, so the release adds no movement of its own.
  Input::ReportTouchEnded(0, Middle() + Vector2{-200, 0});
  Step();
}

TEST_F(PagesTest, AReleaseAfter150SpringsBackAndAfter200ChangesPage) {
  Build();
  // The threshold is compared with the finger's travel, not the panel's: 150 / 1000 = 0.15 is
  // below 0.2, although the panel itself moved just 75.
  SwipeBy(-150);
  EXPECT_TRUE(pages_->smoothMoving());
  Frames(40);
  EXPECT_FALSE(pages_->smoothMoving());
  EXPECT_EQ(pages_->CurrTabIndex(), 0);
  EXPECT_FLOAT_EQ(PanelX(0), 0);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_TRUE(events_.empty()) << "a spring back raises nothing";

  // 200 / 1000 is exactly 0.2, so the threshold itself already counts as a page change.
  SwipeBy(-200);
  EXPECT_EQ(pages_->CurrTabIndex(), 1);
  // The index and the first two events change at the release; "changed" waits for the slide to
  // end.
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 1", "will 1"}));
  Frames(40);
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 1", "will 1", "changed 1"}));
  EXPECT_FLOAT_EQ(PanelX(1), 0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false, false}));

  SwipeBy(220);
  Frames(40);
  EXPECT_EQ(pages_->CurrTabIndex(), 0) << "pulled right goes to the previous page";
  EXPECT_FLOAT_EQ(PanelX(0), 0);
}

TEST_F(PagesTest, TheFirstPagePulledRightGoesToTheScrollAreaAbove) {
  // Pages inside a horizontal list, which takes what the pages hand on.
  auto* outerView = MakeRect("Outer", canvas_, {1000, 2000});
  outerView->gameObject()->AddComponent<Image>();
  auto* outer = outerView->gameObject()->AddComponent<ScrollRect>();
  outer->vertical = false;
  // Without inertia or limits the list moves with the finger alone, and nothing holds back a pull
  // to the right from its start.
  outer->inertia = false;
  outer->movementType = ScrollRect::MovementType::Unrestricted;
  auto* content = MakeRect("Content", outerView->gameObject(), {3000, 2000});
  outer->content = content;
  // Redirects the fixture's parent object, so Build puts the pages inside the list's content. This
  // has to come before Build.
  canvas_ = content->gameObject();
  Build();
  const float outerStart = content->anchoredPosition().x;
  SwipeBy(300);
  EXPECT_FLOAT_EQ(PanelX(0), 0) << "the pages did not move";
  EXPECT_GT(content->anchoredPosition().x, outerStart + 200) << "the list around them did";
  Frames(40);
  EXPECT_EQ(pages_->CurrTabIndex(), 0);
  EXPECT_FALSE(pages_->smoothMoving()) << "releasing such a drag does nothing on the pages";
  EXPECT_TRUE(events_.empty());
}

TEST_F(PagesTest, DragsAreMeasuredInThePagesOwnUnitsOnAScaledCanvas) {
  // Two canvas units a pixel: the 1000-unit pages are 500 pixels wide.
  canvas_->GetComponent<Canvas>()->set_scaleFactor(0.5f);
  Build();
  // 1000 units at scale 0.5 give 500 pixels. The fractions below rest on this width, so the test
  // stops here if it is wrong.
  ASSERT_NEAR(contents_->worldRect().width, 500, 1e-3);
  // 80 pixels / 0.5 are 160 canvas units, and half of that is the panel's 80.
  SwipeBy(-80, false);
  EXPECT_FLOAT_EQ(PanelX(0), -80) << "half of the finger's 160 units";
  Input::ReportTouchEnded(0, Middle() + Vector2{-80, 0});
  Step();
  Frames(40);
  EXPECT_EQ(pages_->CurrTabIndex(), 0) << "80 pixels are 0.16 of the page: it springs back";
  SwipeBy(-120);
  Frames(40);
  EXPECT_EQ(pages_->CurrTabIndex(), 1) << "120 pixels are 0.24 of the page";
}

TEST_F(PagesTest, AJumpByFocusTabSlidesThePageInFromBesideTheCurrentOne) {
  Build();
  pages_->FocusTab(3);
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 3", "will 3"}));
  // The page is placed at 1000, not at 3 * 1000, so pages 1 and 2 are never passed through or
  // shown.
  EXPECT_FLOAT_EQ(PanelX(3), 1000) << "page 3 waits directly beside page 0";
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, true, false}));
  // Called while the slide to page 3 is running, so it must leave neither an index change nor an
  // event.
  pages_->FocusTab(1);
  Frames(10);
  EXPECT_EQ(pages_->CurrTabIndex(), 3) << "a focus during a slide is ignored";
  EXPECT_GT(PanelX(3), 0);
  EXPECT_LT(PanelX(3), 1000);
  Frames(30);
  EXPECT_FLOAT_EQ(PanelX(3), 0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 3", "will 3", "changed 3"}));
}

TEST_F(PagesTest, TheSlideTakesScrollDurationAndTheCallbacksComeInOrder) {
  Build();
  std::vector<std::pair<std::string, long long>> when;
  pages_->onTabSelected.Add([&](UITabItem*) { when.push_back({"selected", Time::frameCount()}); });
  pages_->onPageWillChange.Add([&](UITabItem*) { when.push_back({"will", Time::frameCount()}); });
  pages_->onPageChanged.Add([&](UITabItem*) { when.push_back({"changed", Time::frameCount()}); });
  const double start = Time::realtimeSinceStartupAsDouble();
  pages_->FocusTab(2);
  double changedAt = -1;
  // Ends at the third callback or after 60 frames, so a slide that never finishes fails the size
  // check below instead of hanging the test.
  for (int i = 0; i < 60 && changedAt < 0; ++i) {
    Step();
    if (when.size() == 3) changedAt = Time::realtimeSinceStartupAsDouble();
  }
  ASSERT_EQ(when.size(), 3u);
  EXPECT_EQ(when[0].first, "selected");
  EXPECT_EQ(when[1].first, "will");
  EXPECT_EQ(when[0].second, when[1].second) << "both at the call";
  EXPECT_EQ(when[2].first, "changed");
  // The callback can come only on a stepped frame, hence a tolerance of two and a half frames at
  // 60 a second.
  EXPECT_NEAR(changedAt - start, 0.5, 2.5 / 60) << "scrollDuration later";
}

TEST_F(PagesTest, WithoutAnimationPanelsSwitchAtOnceWithoutWillChange) {
  Build(false);
  pages_->FocusTab(2);
  // No frame is stepped before these checks: the whole switch happens inside FocusTab.
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 2", "changed 2"}));
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(PagesTest, PagesBeyondVisiblePageCannotBeReached) {
  Build();
  pages_->set_VisiblePage(9);
  EXPECT_EQ(pages_->VisiblePage(), 5) << "kept within the items";
  // Leaves pages 0 and 1 reachable, so page 1 becomes the last one.
  pages_->set_VisiblePage(2);
  SwipeBy(-250);
  Frames(40);
  ASSERT_EQ(pages_->CurrTabIndex(), 1);
  events_.clear();
  SwipeBy(-300);
  Frames(40);
  EXPECT_EQ(pages_->CurrTabIndex(), 1) << "swiping left from the last reachable page goes to the parent";
  EXPECT_FLOAT_EQ(PanelX(1), 0);
  pages_->FocusTab(3);
  Frames(40);
  EXPECT_EQ(pages_->CurrTabIndex(), 1) << "FocusTab(3) changes nothing on the pages";
  // Not even "selected" is raised for a page out of reach.
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(PagesTest, APageBeyondTheReachableOnesSpringsBackInsteadOfStayingHalfWay) {
  Build();
  // Page 4 has to be reached before the limit drops to 2, as FocusTab would ignore it afterwards.
  pages_->FocusTab(4);
  Frames(40);
  pages_->set_VisiblePage(2);
  events_.clear();
  // Both drags pass the 0.2 threshold (0.25 and 0.3), one in each direction, so the spring back is
  // due to the missing target and not to a short swipe.
  for (float dx : {250.0f, -300.0f}) {
    SwipeBy(dx);
    Frames(40);
    EXPECT_EQ(pages_->CurrTabIndex(), 4) << "no page within reach";
    EXPECT_FLOAT_EQ(PanelX(4), 0) << "sprung back, not left where the finger let go";
    EXPECT_FALSE(pages_->smoothMoving());
  }
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(PagesTest, PagesHiddenDuringASlideSettleOnThePageTheyWereGoingTo) {
  Build();
  pages_->FocusTab(1);
  Frames(5);
  // Hiding the pages in mid-slide completes the change at once, so "changed 1" is logged without
  // another frame.
  root_->SetActive(false);
  EXPECT_FALSE(pages_->smoothMoving()) << "the slide ended with the pages";
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 1", "will 1", "changed 1"}));
  root_->SetActive(true);
  Frames(40);
  EXPECT_FLOAT_EQ(PanelX(1), 0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false, false}));
  // A focus during a slide is ignored, so this would do nothing if the hidden slide had left the
  // pages marked as moving.
  pages_->FocusTab(2);
  EXPECT_TRUE(pages_->smoothMoving()) << "and the pages take the next change";
}

TEST_F(PagesTest, ASlideCutShortByKillingTweensStillEnds) {
  Build();
  pages_->FocusTab(1);
  Frames(3);
  // Killing the tween must still run the end of the slide: the flag is cleared and the page lands
  // with no frame in between.
  Tweens::KillAll();
  EXPECT_FALSE(pages_->smoothMoving());
  EXPECT_FLOAT_EQ(PanelX(1), 0) << "the page landed where it was going";
  pages_->FocusTab(0);
  EXPECT_TRUE(pages_->smoothMoving());
}

}  // namespace
