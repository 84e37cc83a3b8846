// A tab bar shows one panel at a time; its cursor glides to the chosen item in game time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TabFixture.h"
#include "platform/Application.h"
#include "platform/ui/FlowErrors.h"

using namespace platform;
using namespace zelko;

namespace {

class TabBarTest : public widget_test::TabTest {
 protected:
  // The default index has to be set between BuildBar and Start, because the bar chooses its first
  // item when it starts. Events from the start are dropped, so the tests count only their own
  // selections.
  void SetUp() override {
    TabTest::SetUp();
    tab_ = BuildBar<UITab>();
    tab_->defaultIndex = 1;
    Start();
    events_.clear();
  }
  UITab* tab_ = nullptr;
};

TEST_F(TabBarTest, TheDefaultItemIsCurrentAndOnlyItsPanelShows) {
  EXPECT_EQ(tab_->CurrTabItem(), items_[1]);
  EXPECT_EQ(tab_->CurrTabIndex(), 1);
  EXPECT_EQ(tab_->CurrTabContent(), panels_[1]);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false, false}));
  EXPECT_TRUE(items_[1]->Selected());
  // Selection shows in three places at once: the button stops being clickable, the switcher goes
  // on and the progressor reads 1.
  EXPECT_FALSE(items_[1]->button->interactable()) << "a selected item's button is not clickable";
  EXPECT_TRUE(items_[0]->button->interactable());
  EXPECT_TRUE(items_[1]->switcher->On());
  EXPECT_FLOAT_EQ(items_[1]->progressor->value(), 1);
  EXPECT_FLOAT_EQ(items_[0]->progressor->value(), 0);
}

TEST_F(TabBarTest, ClickingAnItemSwitchesPanelsAndRaisesOnTabSelectedOnce) {
  // Taken once and used for both taps, so the second one hits the same item, by then the current
  // one.
  const Vector2 at = items_[3]->rect()->worldRect().center();
  Tap(at);
  EXPECT_EQ(tab_->CurrTabIndex(), 3);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 3"}));
  EXPECT_FALSE(items_[1]->Selected());
  Tap(at);
  EXPECT_EQ(events_.size(), 1u) << "the current item's button cannot be clicked";
}

// An index outside 0 to 4 is ignored, but a null item or an unknown name throws.
TEST_F(TabBarTest, FocusingTheCurrentItemOrAnUnknownOneChangesNothing) {
  tab_->SetFocusTab(items_[1]);
  tab_->FocusTab(7);
  tab_->FocusTab(-1);
  EXPECT_TRUE(events_.empty());
  EXPECT_THROW(tab_->SetFocusTab(nullptr), NullReferenceException);
  // Written out as a try block because the message is checked as well as the type.
  try {
    tab_->FocusTab(std::string("NoSuchPage"));
    ADD_FAILURE() << "no throw";
  } catch (const NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "TabItem is null");
  }
  // "Page4" is the panel's name; the button of that item is called "Tab4".
  tab_->FocusTab(std::string("Page4"));
  EXPECT_EQ(tab_->CurrTabItem(), items_[4]) << "a name is the object name of the item's panel";
  EXPECT_EQ(tab_->TabItem("Page2"), items_[2]);
  EXPECT_EQ(items_[2]->Name(), "Page2");
}

TEST_F(TabBarTest, TheCursorGlidesToTheItemInGameTimeAndThenFollowsIt) {
  // Lets the cursor come to rest on the default item first, so the glide below starts from a known
  // place.
  Frames(40);
  const Vector3 startPos = cursor_->position();
  EXPECT_NEAR(startPos.x, items_[1]->rect()->position().x, 1e-3) << "settled on the current item";
  // The cursor was built 50 x 20 and has taken on the size of its item.
  EXPECT_EQ(cursor_->rect().size(), (Vector2{200, 200}));

  tab_->FocusTab(3);
  const float from = items_[1]->rect()->position().x, to = items_[3]->rect()->position().x;
  // The glide has been asked for but cannot advance at scale 0. It must wait, not jump or be
  // dropped, since it carries on once the scale is 1 again.
  Time::set_timeScale(0);
  Frames(30);
  EXPECT_NEAR(cursor_->position().x, from, 1e-3) << "no game time, no movement";
  Time::set_timeScale(1);
  // 15 frames of 1/60 s are 0.25 s, half of the glide. Items 1 and 3 sit at -200 and 200 in the
  // bar, so the cursor should be near 0, over item 2.
  Frames(15, 1.0 / 60);  // a quarter second of the half-second glide
  EXPECT_NEAR(cursor_->position().x, from + (to - from) * 0.5f, 1);
  Frames(20);
  EXPECT_NEAR(cursor_->position().x, to, 1e-3);

  // The item moves only in y, from 0 to 50, after the glide has ended, so the y check is the one
  // that shows the cursor following.
  items_[3]->rect()->set_anchoredPosition({200, 50});
  Step();
  EXPECT_NEAR(cursor_->position().x, items_[3]->rect()->position().x, 1e-3) << "it keeps following the item";
  EXPECT_NEAR(cursor_->position().y, items_[3]->rect()->position().y, 1e-3);
}

TEST_F(TabBarTest, ItemsAddedAndReadAgainKeepTheCurrentOne) {
  auto* button = MakeButton("Tab5", labels_->gameObject(), {200, 200});
  // This item gets no progressor and no switcher, so the bar also has to focus an item that lacks
  // them.
  auto* item = button->gameObject()->AddComponent<UITabItem>();
  item->button = Ref<Button>(button);
  auto* panel = Fill("Page5", contents_->gameObject())->gameObject()->AddComponent<UITabContent>();
  tab_->AddTab(item, panel);
  EXPECT_EQ(tab_->TabItems().size(), 6u);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  tab_->FocusTab(5);
  EXPECT_EQ(tab_->CurrTabContent(), panel);

  // Reads the items again while item 5 is current; the selection and its visible panel must
  // survive that.
  tab_->UpdateListTab();
  EXPECT_EQ(tab_->CurrTabItem(), item);
  EXPECT_TRUE(panel->gameObject()->activeSelf()) << "the current panel stays visible";
  EXPECT_EQ(tab_->CurrTabIndex(), 5);
  events_.clear();
  Step();
  Tap(items_[0]->rect()->worldRect().center());
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 0"})) << "a second focus handler changes nothing more";
}

TEST_F(TabBarTest, ABarThatIsGoneIsNotCalledByItsItems) {
  DestroyImmediate(tab_);
  // The items outlive the bar, so this click would still reach any handler the bar had left on
  // them.
  items_[2]->InvokeClick();
  EXPECT_TRUE(events_.empty());
}

}  // namespace
