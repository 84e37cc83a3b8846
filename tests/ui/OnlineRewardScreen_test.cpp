// The online-time reward button and list driven by taps in virtual time: the countdown to the next slot
// on the device clock, the day's first ready tap, claims in order, and the list of the day's slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "definitions/OnlineRewardAsset.h"
#include "platform/ui/Button.h"
#include "player/UserOnlineReward.h"
#include "ui/PlayerWidgetFixture.h"
#include "ui/screens/UIOnlineReward.h"
#include "ui/widgets/UIReward.h"

namespace online_test {
namespace {

namespace ids = cloud_test::ids;
using platform::Ref;
using zelko::UIOnlineReward;
using zelko::UIOnlineRewardButton;
using zelko::UIOnlineRewardController;
using zelko::UserOnlineReward;

// Steps of 5, 30 and 10 minutes (listed out of order) paying 10, 30 and 20 coins.
constexpr int32_t kFive = 81, kThirty = 83, kTen = 82;

// The bundle gets ten times the step's id, so steps 81, 82 and 83 own bundles 810, 820 and 830 and
// no two share an id.
std::shared_ptr<zelko::OnlineRewardDetail> MakeStep(int32_t id, int minutes, int coins) {
  auto step = std::make_shared<zelko::OnlineRewardDetail>(std::to_string(minutes) + " min");
  step->id = id;
  step->minutes = minutes;
  auto bundle = quest_test::Coins(coins);
  bundle->id = id * 10;
  step->rewards = {bundle};
  return step;
}

// Counts the taps that claim nothing.
class CountingButton : public UIOnlineRewardButton {
 public:
  int handled = 0;
  // Replaces the button's own handling of such a tap, so here it only adds to the count. A tap
  // that claims does not come through this method, which lets the tests tell the two apart.
  void HandleOnClick() override { ++handled; }
};

// Lays out a day's ladder of three slots and builds the widgets that show it. The button, the list
// and the tests share the one UserOnlineReward: time is moved with Advance, claims go through a
// tap or through ClaimReward, and the widgets redraw from the ladder.
class OnlineRewardScreenTest : public widget_test::PlayerWidgetTest {
 protected:
  void SetUp() override {
    PlayerWidgetTest::SetUp();
    zelko::OnlineRewardAsset asset;
    asset.onlineRewards = {MakeStep(kFive, 5, 10), MakeStep(kThirty, 30, 30), MakeStep(kTen, 10, 20)};
    // The asset has to be in place before the ladder is laid out from it.
    Write("OnlineRewardAsset", asset);
    // The day's ladder, as the first login pass of the day lays it out.
    auto task = Ladder().UpdateNewDayLogin();
    // The login pass must finish within the call, because no frame is run here to complete it
    // later.
    ASSERT_TRUE(task.IsCompleted());
  }
  static UserOnlineReward& Ladder() { return *UserOnlineReward::Ins(); }
  // The player starts with 50 coins, so claiming all three slots in order gives 60, 80 and 110.
  static double Coins() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }

  zelko::UICountDownTime* Countdown(platform::GameObject* parent) {
    auto* object = Node("Countdown", parent);
    object->AddComponent<zelko::TickInterval>();
    auto* countdown = object->AddComponent<zelko::UICountDownTime>();
    // The text sits on the same object as the countdown, so switching that object off hides both.
    countdown->timeText = Ref<platform::Text>(object->AddComponent<platform::Text>());
    return countdown;
  }
  zelko::UIReward* RewardView(platform::GameObject* parent) {
    auto* object = Node("Reward", parent);
    auto* view = object->AddComponent<zelko::UIReward>();
    view->icon = Ref<platform::Image>(Picture("Icon", object));
    view->amountText = Ref<platform::Text>(Label("Amount", object));
    return view;
  }
  // The main-screen button, built inactive and then shown, as a scene holds it.
  CountingButton* BuildButton() {
    auto* object = Node("OnlineButton");
    // The references are filled in while the object is inactive, so the widget finds them all when
    // it is enabled by the last SetActive.
    object->SetActive(false);
    object->AddComponent<platform::Image>();
    auto* widget = object->AddComponent<CountingButton>();
    widget->button = Ref<platform::Button>(object->AddComponent<platform::Button>());
    widget->countDownTime = Ref<zelko::UICountDownTime>(Countdown(object));
    widget->reward = Ref<zelko::UIReward>(RewardView(object));
    widget->highlightNode = Ref<platform::GameObject>(Node("Highlight", object));
    widget->openNode = Ref<platform::GameObject>(Node("Open", object));
    widget->claimNode = Ref<platform::GameObject>(Node("Claim", object));
    object->SetActive(true);
    return widget;
  }
  // The day's list with one slot view, the template of the others.
  UIOnlineRewardController* BuildList() {
    // The slot is built as a child of the list before the controller is added, and the controller
    // makes the other views from it. The test does not fill onlineRewardContainer itself.
    auto* object = Node("OnlineList");
    object->SetActive(false);
    auto* slot = Node("Slot", object);
    auto* view = slot->AddComponent<UIOnlineReward>();
    view->button = Ref<platform::Button>(Press("Tap", slot));
    view->receivedNode = Ref<platform::GameObject>(Node("Received", slot));
    view->highlightNode = Ref<platform::GameObject>(Node("Highlight", slot));
    view->minuteText = Ref<platform::Text>(Label("Minutes", slot));
    view->reward = Ref<zelko::UIReward>(RewardView(slot));
    view->countDownTime = Ref<zelko::UICountDownTime>(Countdown(slot));
    auto* refresh = Countdown(object);
    auto* controller = object->AddComponent<UIOnlineRewardController>();
    controller->refreshTime = Ref<zelko::UICountDownTime>(refresh);
    object->SetActive(true);
    return controller;
  }
  // Gives the views now on screen, in the container's order. It returns nothing while the list is
  // hidden, so a test that needs views after that must fetch them first.
  static std::vector<UIOnlineReward*> Views(UIOnlineRewardController* list) {
    std::vector<UIOnlineReward*> out;
    for (const auto& ref : list->onlineRewardContainer.UIList)
      if (UIOnlineReward* view = ref.get(); view && view->gameObject()->activeInHierarchy()) out.push_back(view);
    return out;
  }
  // Reads the node's own switch and ignores its parents, so it tells what the widget decided even
  // when the widget itself is hidden.
  static bool Shown(const Ref<platform::GameObject>& node) { return node->activeSelf(); }
  static bool Counting(const CountingButton* b) { return b->countDownTime->gameObject()->activeSelf(); }
};

TEST_F(OnlineRewardScreenTest, TheButtonCountsTheNextSlotOnTheDeviceClockAndShowsReadyInTheFrameItEnds) {
  // The slot's time runs from the login pass in SetUp, not from when the button appears: 300 - 120
  // leaves 180 seconds, shown as "03:00".
  Advance(120, 0.5);
  CountingButton* button = BuildButton();
  Frames(2);
  ASSERT_EQ(button->nextOnlineReward->id, kFive);
  // The slot's full length, 5 * 60, and not the 180 seconds that are left.
  EXPECT_EQ(button->MaxSeconds, 300);
  EXPECT_NEAR(button->countDownTime->Seconds(), 180, 1);
  EXPECT_EQ(button->countDownTime->timeText->text(), "03:00");
  EXPECT_EQ(button->reward->amountText->text(), "10");
  EXPECT_TRUE(Counting(button));
  EXPECT_FALSE(Shown(button->highlightNode));

  // 120 + 179 = 299 seconds, just short of the 300 needed; the next 1.5 carry it over.
  Advance(179, 0.5);
  EXPECT_TRUE(Counting(button));
  EXPECT_FALSE(Shown(button->highlightNode));
  Advance(1.5, 0.5);
  EXPECT_FALSE(Counting(button)) << "hidden when the count reaches 0";
  EXPECT_TRUE(Shown(button->highlightNode));
  EXPECT_TRUE(Shown(button->openNode)) << "the day's first tap opens the list";
  EXPECT_FALSE(Shown(button->claimNode));
}

TEST_F(OnlineRewardScreenTest, TheDaysFirstReadyTapOnlyOpensThenTheButtonShowsTheClaimAndTapsClaimInOrder) {
  CountingButton* button = BuildButton();
  Frames(2);
  ASSERT_TRUE(button->button->Click()) << "a tap before the slot is ready";
  EXPECT_EQ(button->handled, 1);
  // The flag is spent only by a tap on a ready slot, so tapping early does not use up the day's
  // opening tap.
  EXPECT_TRUE(Ladder().firstTimeReceive) << "not the ready tap";
  EXPECT_EQ(Coins(), 50);

  Advance(301, 0.5);
  ASSERT_TRUE(button->button->Click());
  // This tap goes to HandleOnClick as well. Claims bypass it, so the count is still 2 at the end
  // of the test.
  EXPECT_EQ(button->handled, 2);
  EXPECT_FALSE(Ladder().firstTimeReceive);
  EXPECT_EQ(Coins(), 50) << "the first ready tap claims nothing";
  EXPECT_TRUE(Shown(button->highlightNode));
  EXPECT_FALSE(Shown(button->openNode));
  EXPECT_TRUE(Shown(button->claimNode)) << "the button shows that the next tap claims";
  EXPECT_EQ(button->reward->amountText->text(), "10") << "and what it claims";

  ASSERT_TRUE(button->button->Click());
  EXPECT_EQ(Coins(), 60);
  EXPECT_TRUE(Ladder().onlineRewards.Find(kFive)->get()->claimed);
  ASSERT_EQ(button->nextOnlineReward->id, kTen) << "then the 10-minute slot";
  EXPECT_EQ(button->reward->amountText->text(), "20");
  EXPECT_TRUE(Counting(button));
  // Read with no frame since the click, so the claim redraws the button within the tap. The 301
  // seconds already spent do not shorten the 600 of this slot.
  EXPECT_EQ(button->countDownTime->timeText->text(), "10:00") << "counted from the claim";
  EXPECT_FALSE(Shown(button->claimNode));

  Advance(601, 0.5);
  EXPECT_TRUE(Shown(button->claimNode)) << "later ready taps of the day claim at once";
  ASSERT_TRUE(button->button->Click());
  EXPECT_EQ(Coins(), 80);
  ASSERT_EQ(button->nextOnlineReward->id, kThirty);
  // One second more than the slot's 30 * 60 = 1800, again counted from the previous claim.
  Advance(1801, 0.5);
  ASSERT_TRUE(button->button->Click());
  EXPECT_EQ(Coins(), 110);
  EXPECT_EQ(button->handled, 2);
  EXPECT_FALSE(button->gameObject()->activeSelf()) << "every slot claimed: the button hides";
}

TEST_F(OnlineRewardScreenTest, AButtonShownAgainAfterItsSlotBecameReadyIsReadyWhateverItsCountdownHeld) {
  CountingButton* button = BuildButton();
  Frames(2);
  Advance(100, 0.5);
  button->gameObject()->SetActive(false);
  // 100 + 400 = 500 seconds have passed since login, well over 300, while the countdown stopped at
  // about 200 left.
  Advance(400, 0.5);
  button->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_FALSE(Counting(button));
  EXPECT_TRUE(Shown(button->highlightNode));
  // Readiness therefore comes from the ladder's clock; a widget that trusted its countdown would
  // still make the player wait.
  EXPECT_GT(button->countDownTime->Seconds(), 0) << "the earlier count is left as it was";
  ASSERT_TRUE(button->button->Click());
  ASSERT_TRUE(button->button->Click());
  EXPECT_EQ(Coins(), 60) << "the second ready tap claims";
  EXPECT_EQ(button->handled, 1);
}

TEST_F(OnlineRewardScreenTest, TheListShowsEverySlotWithTheCurrentSlotsCountdownAndOnlyTheCurrentHighlighted) {
  // 300 - 60 = 240 seconds remain, hence "04:00" on each view: the 10 and 30 minute slots show the
  // current slot's count, not their own.
  Advance(60, 0.5);
  UIOnlineRewardController* list = BuildList();
  Frames(2);
  auto views = Views(list);
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0]->OnlineReward->id, kFive) << "sorted by minutes";
  EXPECT_EQ(views[1]->OnlineReward->id, kTen);
  EXPECT_EQ(views[2]->OnlineReward->id, kThirty);
  EXPECT_EQ(views[1]->minuteText->text(), "Minute 10");
  EXPECT_EQ(views[2]->reward->amountText->text(), "30");
  for (auto* view : views) {
    EXPECT_EQ(view->countDownTime->timeText->text(), "04:00") << view->OnlineReward->id;
    EXPECT_FALSE(view->button->interactable());
    EXPECT_FALSE(Shown(view->receivedNode));
  }
  EXPECT_TRUE(Shown(views[0]->highlightNode));
  EXPECT_FALSE(Shown(views[1]->highlightNode));
  EXPECT_FALSE(Shown(views[2]->highlightNode));
  // The list's own countdown follows the ladder's LastSeconds and is separate from the count shown
  // on the slots.
  EXPECT_NEAR(list->refreshTime->Seconds(), Ladder().LastSeconds(), 1);

  // 60 + 241 = 301 seconds, so the first slot's 300 are over.
  Advance(241, 0.5);
  for (auto* view : Views(list)) {
    EXPECT_FALSE(view->countDownTime->gameObject()->activeSelf());
    EXPECT_TRUE(view->button->interactable()) << "every view, once the count ends";
  }

  // A claim redraws the list: the slot received, the next one current and ready at once.
  Advance(600, 0.5);
  Ladder().ClaimReward();
  // Fetched again because the claim redraws the list, with no frame needed in between.
  views = Views(list);
  EXPECT_TRUE(Shown(views[0]->receivedNode));
  EXPECT_TRUE(Shown(views[1]->highlightNode));
  EXPECT_FALSE(views[0]->button->interactable());
  // About 901 seconds have passed since login, more than this slot's 600, yet it stays locked
  // because its wait starts only at the claim.
  EXPECT_FALSE(views[1]->button->interactable()) << "its time counts from the claim";
}

TEST_F(OnlineRewardScreenTest, ATapOnASlotOfTheListIsRaisedOnceHoweverOftenTheListWasRefreshed) {
  UIOnlineRewardController* list = BuildList();
  std::vector<int32_t> tapped;
  list->OnOnlineRewardClicked.Add([&](UIOnlineReward* view) { tapped.push_back(view->OnlineReward->id); });
  Frames(2);
  // Each Notify refreshes the list. With the one after the wait there are five refreshes, so a
  // view that subscribed again each time would report one tap several times.
  for (int i = 0; i < 4; ++i) Ladder().Notify();
  Advance(301, 0.5);
  Ladder().Notify();
  auto views = Views(list);
  ASSERT_EQ(views.size(), 3u);
  ASSERT_TRUE(views[0]->button->interactable());
  ASSERT_TRUE(views[0]->button->Click());
  EXPECT_EQ(tapped, (std::vector<int32_t>{kFive}));

  // Taps reach nothing once the list is hidden.
  list->gameObject()->SetActive(false);
  // Invokes the view's event directly instead of pressing the button, so it shows that the
  // controller has let go of the view and not just that a hidden button ignores taps.
  views[0]->OnClick.Invoke(views[0]);
  EXPECT_EQ(tapped.size(), 1u);
}

TEST_F(OnlineRewardScreenTest, WithEverySlotClaimedTheButtonHidesAndTheListShowsEverySlotReceived) {
  for (int minutes : {5, 10, 30}) {
    // Each wait starts at the previous claim, so the slots take 301, 601 and 1801 seconds one
    // after the other, not 1801 in all.
    Advance(minutes * 60 + 1, 1.0);
    // Claiming on the ladder itself needs no opening tap first, so all three calls pay: 50 + 10 +
    // 20 + 30 = 110.
    Ladder().ClaimReward();
  }
  EXPECT_EQ(Coins(), 110);
  CountingButton* button = BuildButton();
  UIOnlineRewardController* list = BuildList();
  Frames(2);
  // BuildButton switched the object on, so the widget has hidden itself after finding no slot left
  // to claim.
  EXPECT_FALSE(button->gameObject()->activeSelf());
  const auto views = Views(list);
  ASSERT_EQ(views.size(), 3u);
  for (auto* view : views) {
    EXPECT_TRUE(Shown(view->receivedNode));
    EXPECT_FALSE(Shown(view->highlightNode));
    EXPECT_FALSE(view->countDownTime->gameObject()->activeSelf());
  }
}

}  // namespace
}  // namespace online_test
