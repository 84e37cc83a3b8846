// Navigation paths play their game events in order after their delays of game time; listeners in the
// scene answer them; a path that names nothing ends, logged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TabFixture.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/NavigationAsset.h"
#include "platform/Application.h"
#include "platform/UIFlow.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/ScrollRect.h"
#include "ui/navigation/BaseNavigationListener.h"
#include "ui/navigation/NavigationHandler.h"
#include "ui/navigation/NavigationListener.h"
#include "ui/navigation/NavigationScrollHandler.h"
#include "ui/navigation/UINavigationTrigger.h"
#include "ui/widgets/FixContentSizeFitter.h"
#include "ui/widgets/UIPages.h"

using namespace platform;
using namespace zelko;

namespace {

// The values run on from 101, so kEventD is 104, kGoToPage2 is 105 and kFocusItem5 is 106.
// NavigationTest::SetUp registers those six as game events. It does not register kMissingEvent,
// and the tests of failed lookups rely on that, so keep 999 out of the list there.
enum : int32_t { kEventA = 101, kEventB, kEventC, kEventD, kGoToPage2, kFocusItem5, kMissingEvent = 999 };

// Grows its rectangle's height by 10 in each of its first `frames` updates.
class Grower : public Component {
 public:
  // Zero leaves the component idle, so the rectangle keeps its size until a test sets a count.
  int frames = 0;
  void Update() override {
    if (frames <= 0) return;
    --frames;
    auto* rect = GetComponent<RectTransform>();
    // The width is untouched. With frames = 2 an item 200 high becomes 210, then 220, and then
    // rests.
    rect->set_sizeDelta(rect->sizeDelta() + Vector2{0, 10});
  }
};

// Records the game events that go out while a test drives the handler. AddNavigation supplies the
// data that DoNavigate looks up by id, Listen puts a listener into the scene, and heard_ notes
// each message as it is sent. The tests then compare sent_ and sentAt_ with the delays they asked
// for.
class NavigationTest : public widget_test::TabTest {
 protected:
  void SetUp() override {
    TabTest::SetUp();
    auto* definitions = GameDefinitionAsset::Ins();
    ASSERT_NE(definitions, nullptr);
    // The names matter as much as the ids: messages travel by name, while navigation steps and
    // listeners hold an id that is looked up here. "GoToTabTab2" and "FocusItem5" must also match
    // the names that the listeners' Reset builds from their objects.
    for (auto [id, name] : std::vector<std::pair<int32_t, std::string>>{{kEventA, "EventA"},
                                                                        {kEventB, "EventB"},
                                                                        {kEventC, "EventC"},
                                                                        {kEventD, "EventD"},
                                                                        {kGoToPage2, "GoToTabTab2"},
                                                                        {kFocusItem5, "FocusItem5"}}) {
      auto event = std::make_shared<GameEvent>(name);
      event->id = id;
      definitions->events.push_back(event);
    }
    // Both vectors grow in the same call, so sentAt_[i] is the game time at which sent_[i] went
    // out. The time is scaled, so it stands still while the time scale is 0.
    heard_ = GameEventMessage::Connect([this](const std::string& name) {
      sent_.push_back(name);
      sentAt_.push_back(Time::timeAsDouble());
    });
  }
  // A navigation of (game event, delay) steps under `id`.
  void AddNavigation(int32_t id, std::vector<std::pair<int32_t, float>> steps) {
    auto data = std::make_shared<NavigationData>("Navigation" + std::to_string(id));
    data->id = id;
    for (auto [event, delay] : steps) {
      auto path = std::make_shared<NavigationPath>();
      path->gameEventId = event;
      path->delayTime = delay;
      data->paths.push_back(path);
    }
    // Entries are appended and none is replaced, so a test needs a different id for each
    // navigation it adds.
    NavigationAsset::Ins()->navigationDatas.push_back(data);
  }
  template <class Listener>
  Listener* Listen(GameObject* object, int32_t event) {
    // The listener turns its event id into a subscription when it is enabled. Adding it to an
    // active object would enable it before the id is set, so the object is switched off first and
    // on again once the id is in place. Callers may still set the button afterwards, because it is
    // needed only when the event arrives.
    object->SetActive(false);
    auto* listener = object->AddComponent<Listener>();
    listener->navigationPathId.id = event;
    object->SetActive(true);
    return listener;
  }
  static NavigationHandler* Handler() { return NavigationHandler::Ins(); }

  // Holds the subscription made in SetUp for as long as the fixture lives.
  Connection heard_;
  std::vector<std::string> sent_;
  std::vector<double> sentAt_;
};

TEST_F(NavigationTest, StepsGoOutAfterTheirDelaysOfGameTimeOnceThePopupsBeganToHide) {
  UIPopupManager::RegisterTemplate("NavPopup", [](GameObject* root) {
    RectTransform::Of(root);
    auto* popup = root->AddComponent<UIPopup>();
    // A hide that takes time lets the test see the popup in its hiding state right after
    // DoNavigate.
    popup->hideAnimation.duration = 0.3f;
  });
  UIPopup* popup = UIPopupManager::GetPopup("NavPopup");
  UIPopupManager::ShowPopup(popup, false, true);
  Step();
  ASSERT_TRUE(popup->isVisible());

  // EventB's 1.5 seconds count from EventA, not from the call to DoNavigate.
  AddNavigation(1, {{kEventA, 0}, {kEventB, 1.5f}});
  Handler()->DoNavigate(1);
  EXPECT_TRUE(popup->isHiding()) << "with its hide animation, not at once";
  EXPECT_TRUE(sent_.empty()) << "a delay of 0 waits one frame";
  Step(0.1);
  ASSERT_EQ(sent_, (std::vector<std::string>{"EventA"}));
  Time::set_timeScale(0);
  // Three seconds of frames pass here, twice EventB's delay, so a wait on unscaled time would have
  // sent it already.
  Advance(3, 0.1);
  EXPECT_EQ(sent_.size(), 1u) << "no game time passes at time scale 0";
  Time::set_timeScale(1);
  // 1.4 seconds of game time after EventA is still short of 1.5; the next 0.2 bring it to 1.6 and
  // past the delay.
  Advance(1.4, 0.1);
  EXPECT_EQ(sent_.size(), 1u);
  Advance(0.2, 0.1);
  ASSERT_EQ(sent_, (std::vector<std::string>{"EventA", "EventB"}));
  // An event can go out only on a frame, so it may be late by up to one step of 0.1; the 1e-6
  // allows for rounding.
  EXPECT_NEAR(sentAt_[1] - sentAt_[0], 1.5, 0.1 + 1e-6);
}

TEST_F(NavigationTest, TwoNavigationsRunSideBySideAndInterleaveByTheirDelays) {
  AddNavigation(1, {{kEventA, 0.5f}, {kEventB, 1.0f}});
  AddNavigation(2, {{kEventC, 0.2f}, {kEventD, 1.0f}});
  Handler()->DoNavigate(1);
  Handler()->DoNavigate(2);
  Advance(2, 0.05);
  EXPECT_EQ(sent_, (std::vector<std::string>{"EventC", "EventA", "EventD", "EventB"}));
}

TEST_F(NavigationTest, ANavigationThatDoesNotExistHidesThePopupsSendsNothingAndSaysSo) {
  UIPopupManager::RegisterTemplate("NavPopup", [](GameObject* root) {
    RectTransform::Of(root);
    root->AddComponent<UIPopup>();
  });
  UIPopup* popup = UIPopupManager::GetPopup("NavPopup");
  UIPopupManager::ShowPopup(popup, false, true);
  Step();
  Handler()->DoNavigate(777);
  // Checked with no frame in between: the popups are hidden within the DoNavigate call, even
  // though the id leads nowhere.
  EXPECT_FALSE(popup->isVisible());
  Advance(2, 0.1);
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(log_.Contains("Can not find navigation 777"));
}

TEST_F(NavigationTest, AStepWhoseEventDoesNotExistEndsTheNavigationThere) {
  AddNavigation(3, {{kEventA, 0}, {kMissingEvent, 0.2f}, {kEventB, 0.2f}});
  Handler()->DoNavigate(3);
  // EventB would have been due about 0.4 seconds in, so two seconds are ample to show that it was
  // dropped and not merely late.
  Advance(2, 0.1);
  EXPECT_EQ(sent_, (std::vector<std::string>{"EventA"})) << "later steps are not sent";
  EXPECT_TRUE(log_.Contains("Can not find game event 999"));
  EXPECT_TRUE(log_.Contains("navigation 3 ends"));
}

TEST_F(NavigationTest, ATabItemListenerFocusesItsTabAsAClickWould) {
  auto* pages = BuildBar<UIPages>();
  pages->onPageWillChange.Add([this](UITabItem* i) { events_.push_back("will " + Index(i)); });
  pages->onPageChanged.Add([this](UITabItem* i) { events_.push_back("changed " + Index(i)); });
  auto* listener = items_[2]->gameObject()->AddComponent<NavigationTabItem>();
  // Reset finds the event by name, "GoToTab" plus the object's name "Tab2", so it works only after
  // SetUp has registered "GoToTabTab2".
  listener->Reset();
  EXPECT_EQ(listener->navigationPathId.id, kGoToPage2) << "named GoToTab + its object's name";
  Start();
  // Drops what the bar reported while starting, so that the lists below hold only what the
  // navigation caused.
  events_.clear();
  AddNavigation(4, {{kGoToPage2, 0}});
  Handler()->DoNavigate(4);
  Step();
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 2", "will 2"}));
  // The page change is reported as finished only after the pages have moved, so the test runs
  // enough frames for the move to end.
  Frames(40);
  EXPECT_EQ(events_, (std::vector<std::string>{"selected 2", "will 2", "changed 2"}));
  EXPECT_EQ(pages->CurrTabIndex(), 2);
}

TEST_F(NavigationTest, TwoListenersOfOneEventBothReactAndADisabledOneDoesNot) {
  int first = 0, second = 0, third = 0;
  auto* a = MakeButton("A", canvas_, {100, 100}, {-300, 0});
  a->onClick.Add([&] { ++first; });
  auto* b = MakeButton("B", canvas_, {100, 100}, {0, 0});
  b->onClick.Add([&] { ++second; });
  auto* c = MakeButton("C", canvas_, {100, 100}, {300, 0});
  c->onClick.Add([&] { ++third; });
  Listen<NavigationButtonListener>(a->gameObject(), kEventA)->button = Ref<Button>(a);
  Listen<NavigationButtonListener>(b->gameObject(), kEventA)->button = Ref<Button>(b);
  auto* off = Listen<NavigationButtonListener>(c->gameObject(), kEventA);
  off->button = Ref<Button>(c);
  // Disabled only after Listen has enabled it, so this checks that an existing subscription stops
  // and not just that none was made.
  off->set_enabled(false);
  // Navigate takes a game event id and sends it within the call, with no delay and no frame
  // needed. DoNavigate takes the id of a whole navigation instead.
  ASSERT_TRUE(Handler()->Navigate(kEventA));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 0);
}

TEST_F(NavigationTest, AButtonListenerRunsTheWholeClickTriggerAndTheOtherKindOnlyItsSceneEvent) {
  std::vector<std::string> order;
  auto* button = MakeButton("Press", canvas_, {100, 100});
  button->clickTrigger.gameEvents = {"Pressed"};
  button->onClick.Add([&] { order.push_back("action"); });
  button->clickTrigger.sceneEvent.AddPersistentListener([&] { order.push_back("scene"); });
  // This hears every button, not just the one above, and stays connected for the second half. If
  // NavigationButton ran the full trigger, "told" would turn up there too.
  auto told = Button::OnClickTriggered().Connect([&](Button*) { order.push_back("told"); });
  auto pressed = GameEventMessage::Connect("Pressed", [&] { order.push_back("event"); });
  Listen<NavigationButtonListener>(button->gameObject(), kEventA)->button = Ref<Button>(button);
  Handler()->Navigate(kEventA);
  EXPECT_EQ(order, (std::vector<std::string>{"event", "action", "scene", "told"}));

  order.clear();
  auto* other = MakeButton("SceneOnly", canvas_, {100, 100});
  other->onClick.Add([&] { order.push_back("action"); });
  other->clickTrigger.sceneEvent.AddPersistentListener([&] { order.push_back("scene"); });
  Listen<NavigationButton>(other->gameObject(), kEventB)->button = Ref<Button>(other);
  Handler()->Navigate(kEventB);
  EXPECT_EQ(order, (std::vector<std::string>{"scene"}));
}

TEST_F(NavigationTest, AButtonThePlayerCannotUseIsNotPressed) {
  int clicks = 0;
  auto* button = MakeButton("Locked", canvas_, {100, 100});
  button->onClick.Add([&] { ++clicks; });
  // The listener is subscribed and does receive the event; the press is refused because of the
  // button's state.
  button->set_interactable(false);
  Listen<NavigationButtonListener>(button->gameObject(), kEventA)->button = Ref<Button>(button);
  Handler()->Navigate(kEventA);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(log_.Contains("cannot be pressed now"));
}

TEST_F(NavigationTest, AListenerOfNoKnownEventNeverReactsAndOneDestroyedStopsListening) {
  int clicks = 0;
  auto* button = MakeButton("Press", canvas_, {100, 100});
  button->onClick.Add([&] { ++clicks; });
  // Taken after the button is built, so the differences below come from the navigation listeners
  // alone. The fixture's own subscription is already part of the number.
  const size_t before = Message::ListenerCount();
  Listen<NavigationButtonListener>(button->gameObject(), kMissingEvent)->button = Ref<Button>(button);
  EXPECT_EQ(Message::ListenerCount(), before) << "stays unsubscribed";
  EXPECT_TRUE(log_.Contains("does not exist"));
  // This listener sits on an object of its own, so destroying it leaves the button alive and a
  // stray click would still be counted.
  auto* listener = Listen<NavigationButtonListener>(MakeRect("L", canvas_, {1, 1})->gameObject(), kEventA);
  listener->button = Ref<Button>(button);
  EXPECT_EQ(Message::ListenerCount(), before + 1);
  DestroyImmediate(listener->gameObject());
  EXPECT_EQ(Message::ListenerCount(), before) << "its subscription ended with it";
  GameEventMessage::SendEvent("EventA");
  EXPECT_EQ(clicks, 0);
}

TEST_F(NavigationTest, ATriggerWithoutANavigationDoesNothingAndWithOneNavigates) {
  AddNavigation(5, {{kEventC, 0}});
  auto* button = MakeButton("Go", canvas_, {200, 100});
  button->gameObject()->SetActive(false);
  auto* trigger = button->gameObject()->AddComponent<UINavigationTrigger>();
  // Set while the object is inactive, so the trigger already has its button when it is enabled.
  trigger->navigationButton = Ref<Button>(button);
  button->gameObject()->SetActive(true);
  Step();
  Tap({500, 1000});
  Advance(0.5, 0.1);
  EXPECT_TRUE(sent_.empty());
  // Changed while the trigger is live: the id is read at the tap, so no new activation is needed.
  trigger->navigationId.id = 5;
  Tap({500, 1000});
  Advance(0.5, 0.1);
  EXPECT_EQ(sent_, (std::vector<std::string>{"EventC"}));
}

TEST_F(NavigationTest, ANavigationListenerDisabledAndEnabledAgainDropsWhatCodeAdded) {
  auto* object = MakeRect("Target", canvas_, {100, 100})->gameObject();
  object->SetActive(false);
  auto* listener = object->AddComponent<NavigationListener>();
  listener->navigationPathId.id = kEventD;
  int bound = 0, added = 0;
  // Two kinds of handler are compared: a persistent one, as set up in a scene, which survives
  // being disabled and enabled, and one added from code at run time, which does not.
  listener->sceneEvent.AddPersistentListener([&](RectTransform*) { ++bound; });
  object->SetActive(true);
  EXPECT_EQ(listener->GameEvent, "EventD");
  listener->sceneEvent.AddListener([&](RectTransform*) { ++added; });
  GameEventMessage::SendEvent("EventD");
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(added, 1);
  listener->set_enabled(false);
  GameEventMessage::SendEvent("EventD");
  EXPECT_EQ(bound, 1) << "a disabled listener hears nothing";
  listener->set_enabled(true);
  GameEventMessage::SendEvent("EventD");
  EXPECT_EQ(bound, 2);
  EXPECT_EQ(added, 1) << "the handler code added is gone";
  GameEventMessage::SendEvent("EventC");
  EXPECT_EQ(bound, 2) << "other events are not its own";
}

// A list of ten 200-high items in a 600-high viewport; item 5 carries a fitter and grows for two frames.
class FocusTest : public NavigationTest {
 protected:
  // Builds the list inactive and switches it on once the references and components are in place.
  // The content is 10 * 200 = 2000 high in a 600 viewport, so it can scroll by 1400.
  void SetUp() override {
    NavigationTest::SetUp();
    // Pivot at the top left: the list scrolls an item to its pivot.
    auto* view = MakeRect("List", canvas_, {600, 600});
    view->set_pivot({0, 1});
    view->gameObject()->SetActive(false);
    view->gameObject()->AddComponent<Image>();
    scroll_ = view->gameObject()->AddComponent<ScrollRect>();
    scroll_->horizontal = false;
    content_ = MakeRect("Content", view->gameObject(), {600, 2000});
    content_->set_anchorMin({0, 1});
    content_->set_anchorMax({0, 1});
    content_->set_pivot({0, 1});
    content_->set_anchoredPosition({0, 0});
    scroll_->content = Ref<RectTransform>(content_);
    for (int i = 0; i < 10; ++i) {
      auto* item = MakeRect("Item" + std::to_string(i), content_->gameObject(), {600, 200});
      item->set_anchorMin({0, 1});
      item->set_anchorMax({0, 1});
      item->set_pivot({0, 1});
      // Positions are fixed by hand, with no layout group: item 5 sits at -1000 and stays there
      // while it grows, since its pivot is at its top edge.
      item->set_anchoredPosition({0, -200.0f * i});
      items_.push_back(item);
    }
    auto* handler = view->gameObject()->AddComponent<NavigationScrollHandler>();
    // Reset collects the ten children and gives them their focus items, which is why GetComponent
    // finds one on item 5 below.
    handler->Reset();
    EXPECT_EQ(handler->children.size(), 10u);
    focus_ = items_[5]->gameObject()->GetComponent<NavigationScrollFocusItem>();
    EXPECT_EQ(focus_->navigationPathId.id, kFocusItem5) << "Focus + the item's name";
    items_[5]->gameObject()->AddComponent<FixContentSizeFitter>();
    grower_ = items_[5]->gameObject()->AddComponent<Grower>();
    // Notes the frame in which the wait for a steady size ended, which comes before the scrolling
    // is done.
    focus_->sceneEvent.AddPersistentListener([this](RectTransform*) { raisedAt_ = Time::frameCount(); });
    view->gameObject()->SetActive(true);
    Step();
  }
  ScrollRect* scroll_ = nullptr;
  RectTransform* content_ = nullptr;
  // Hides the tab items of the same name inherited from the tab fixture; within this class items_
  // means the list's rectangles.
  std::vector<RectTransform*> items_;
  NavigationScrollFocusItem* focus_ = nullptr;
  Grower* grower_ = nullptr;
  // -1 means that the event has not been raised yet.
  long long raisedAt_ = -1;
};

TEST_F(FocusTest, AFittedItemWhoseSizeChangesOverTwoFramesIsScrolledToInTheFrameAfter) {
  grower_->frames = 2;
  GameEventMessage::SendEvent("FocusItem5");
  const long long sentAt = Time::frameCount();
  EXPECT_EQ(raisedAt_, -1);
  Frames(5);
  // With the event sent in frame F, the height is 210 in F+1, 220 in F+2 and still 220 in F+3,
  // where it first equals the height of the frame before.
  EXPECT_EQ(raisedAt_, sentAt + 3) << "two frames of growth, then one frame that matches the one before";
  Frames(40);
  // Item 5's top is 1000 below the content's top, so the content moves up by 1000. That is within
  // the 1400 it can scroll, so the end of the list does not cut it short.
  EXPECT_NEAR(content_->anchoredPosition().y, 1000, 1) << "item 5 at the top of the viewport";
}

TEST_F(FocusTest, AnItemThatNeverSettlesIsFocusedAfterABoundedWait) {
  // Must stay larger than kMaxSettleFrames + 2, or the item would stop growing and settle before
  // the limit is reached.
  grower_->frames = 1000;
  GameEventMessage::SendEvent("FocusItem5");
  Frames(navigation_detail::kMaxSettleFrames + 2);
  EXPECT_GT(raisedAt_, 0) << "it does not wait for ever";
  EXPECT_TRUE(log_.Contains("did not settle"));
}

}  // namespace
