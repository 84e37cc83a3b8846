/*
 * Shows popups by name in the different show methods and checks hook order, queueing, returned
 * values and failures. RegisterPopup gives the popup manager a builder for a name; showing that
 * name then creates an instance whose RecordingPopup writes its hooks to one shared log. The tests
 * hold the returned UIPopup, reach the recorder through Of, and move time on with Frames, where
 * four frames of 0.125 s complete one show or hide animation. What is on screen or waiting is read
 * from UIPopupManager, so its queue, its visible popups and its listener count are the second
 * thing compared beside the log.
 */
#include "core/ui/BasePopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowErrors.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace base_popup_test {

using platform::UIPopup;
using platform::UIPopupManager;
using zelko::BasePopup;
using zelko::PopupShowMethod;
using zelko::ScreenParams;

// One log for the popups of a test, so that the order between different popups shows as well. It
// is static and outlives the test, which is why SetUp clears it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Writes every hook as "<popup name> <hook>".
class RecordingPopup : public platform::Cloneable<RecordingPopup, BasePopup> {
 public:
  ScreenParams params;
  int shows = 0;

  void Awake() override {
    BasePopup::Awake();
    Note("Awake");
  }
  void SetParams(const ScreenParams& p) override {
    params = p;
    Note("SetParams " + std::to_string(p.size()));
  }
  void OnShow() override {
    ++shows;
    Note("OnShow");
  }
  void OnShowDone() override { Note("OnShowDone"); }
  void OnWillHide() override { Note("OnWillHide"); }
  void OnHide() override {
    // Noted before the base call, so whatever the base's OnHide sets off lands behind this entry
    // in the log.
    Note("OnHide");
    BasePopup::OnHide();
  }

 private:
  void Note(const std::string& what) {
    auto* p = popup();
    // "?" stands in while there is no popup or it has no name yet, which is the case during Awake.
    Calls().push_back((p && !p->popupName.empty() ? p->popupName : std::string("?")) + " " + what);
  }
};

class OtherPart : public platform::Cloneable<OtherPart> {};

void RegisterPopup(const std::string& name, bool withBase = true) {
  // withBase is captured by value because the builder runs when a popup is shown, long after
  // RegisterPopup has returned.
  UIPopupManager::RegisterTemplate(name, [withBase](platform::GameObject* root) {
    platform::RectTransform::Of(root);
    auto* popup = root->AddComponent<UIPopup>();
    popup->showAnimation.duration = 0.5f;
    popup->hideAnimation.duration = 0.5f;
    if (withBase) root->AddComponent<RecordingPopup>();
  });
}

class BasePopupTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Calls().clear();
    for (const char* name : {"A", "B", "C", "D"}) RegisterPopup(name);
    RegisterPopup("Bare", false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(0.125);
  }
  // Passes a null popup on as null, so a failed show can be given to it directly.
  static RecordingPopup* Of(UIPopup* popup) { return popup ? popup->GetComponent<RecordingPopup>() : nullptr; }
};

TEST_F(BasePopupTest, EveryShowFormFailsLoudlyForAnUnknownName) {
  const ScreenParams params{1};
  // One callable per show form, so the same three expectations run on each of them. The forms with
  // parameters capture params by reference, which outlives the loop.
  const std::vector<std::pair<std::string, std::function<void()>>> forms = {
      {"Show NO_QUEUE", [] { BasePopup::Show("Ghost", PopupShowMethod::NO_QUEUE); }},
      {"Show QUEUE", [] { BasePopup::Show("Ghost", PopupShowMethod::QUEUE); }},
      {"Show QUEUE_EMPTY", [] { BasePopup::Show("Ghost", PopupShowMethod::QUEUE_EMPTY); }},
      {"ShowWithParams", [&] { BasePopup::ShowWithParams("Ghost", params); }},
      {"ShowWithParamsAndMethod",
       [&] { BasePopup::ShowWithParamsAndMethod("Ghost", PopupShowMethod::NO_QUEUE, params); }},
      {"Show<T>", [] { BasePopup::Show<RecordingPopup>("Ghost", PopupShowMethod::NO_QUEUE); }},
  };
  for (const auto& [label, call] : forms) {
    SCOPED_TRACE(label);
    try {
      call();
      // Reached when the call returns normally. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const platform::NullReferenceException& e) {
      EXPECT_STREQ(e.what(), "Popup Ghost does not exist!");
    }
    EXPECT_TRUE(UIPopupManager::VisiblePopups().empty());
    EXPECT_EQ(UIPopupManager::QueueCount(), 0);
  }
  // Not even an Awake was noted: the failure comes before any recording popup is made.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(BasePopupTest, HooksComeInOrderAndOnHideFiresOnceAfterTheHideHook) {
  // std::any gives a value back just under its exact type. "two" is wrapped in std::string because
  // a bare literal would be stored as const char* and the any_cast below would throw.
  UIPopup* popup = BasePopup::ShowWithParams("A", {7, std::string("two"), 3.5});
  ASSERT_NE(popup, nullptr);
  RecordingPopup* a = Of(popup);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(popup->addedToQueue()) << "ShowWithParams queues";
  ASSERT_EQ(a->params.size(), 3u);
  EXPECT_EQ(std::any_cast<int>(a->params[0]), 7);
  EXPECT_EQ(std::any_cast<std::string>(a->params[1]), "two");
  EXPECT_DOUBLE_EQ(std::any_cast<double>(a->params[2]), 3.5);
  int fired = 0;
  // The callback writes to the shared log too, so its place after "A OnHide" can be compared, not
  // just its count.
  a->onHide = [&] {
    ++fired;
    Calls().push_back("onHide");
  };
  Frames(4);
  a->Hide();
  EXPECT_TRUE(popup->isHiding()) << "Hide always animates";
  EXPECT_EQ(fired, 0);
  Frames(4);
  EXPECT_EQ(fired, 1);
  // Another half second after the hide has ended, to show that the callback does not fire again.
  Frames(4);
  EXPECT_EQ(fired, 1);
  // The name is set once the instance is made, so its Awake cannot show it yet.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"? Awake", "A SetParams 3", "A OnShow", "A OnShowDone", "A OnWillHide",
                                               "A OnHide", "onHide"}));
}

TEST_F(BasePopupTest, QueuedPopupsWaitForTheOneOnScreen) {
  UIPopup* a = BasePopup::Show("A", PopupShowMethod::QUEUE);
  UIPopup* b = BasePopup::Show("B", PopupShowMethod::QUEUE);
  // The count includes the popup on screen: A is showing and B waits, which makes 2.
  EXPECT_EQ(UIPopupManager::QueueCount(), 2);
  EXPECT_EQ(Of(b)->shows, 0);
  Frames(4);
  Of(a)->Hide();
  Frames(4);
  EXPECT_EQ(Of(b)->shows, 1);
  EXPECT_EQ(UIPopupManager::CurrentQueuePopup(), b);
}

TEST_F(BasePopupTest, QueueEmptyWaitsUntilTheQueueHasEmptiedThenJoinsItOnce) {
  UIPopup* a = BasePopup::Show("A", PopupShowMethod::QUEUE);
  UIPopup* b = BasePopup::Show("B", PopupShowMethod::QUEUE);
  UIPopup* c = BasePopup::ShowWithParamsAndMethod("C", PopupShowMethod::QUEUE_EMPTY, {1, 2});
  ASSERT_NE(c, nullptr);
  // It exists and has its parameters while it waits, outside the queue.
  EXPECT_EQ(Of(c)->params.size(), 2u);
  EXPECT_FALSE(c->addedToQueue());
  EXPECT_TRUE(c->isHidden());
  // Still A and B; the waiting C is not counted.
  EXPECT_EQ(UIPopupManager::QueueCount(), 2);

  // A hides in the first four frames and B takes its place, so after eight frames the queue has
  // changed but is not empty. A listener that reacted to any change would show C here.
  Of(a)->Hide();
  Frames(8);
  EXPECT_EQ(UIPopupManager::CurrentQueuePopup(), b);
  EXPECT_EQ(Of(c)->shows, 0) << "the queue still holds B";

  Of(b)->Hide();
  // B's hide ends after these four frames and empties the queue. C then joins it as a queued
  // popup, which brings the count back to 1.
  Frames(4);
  EXPECT_EQ(Of(c)->shows, 1);
  EXPECT_TRUE(c->addedToQueue());
  EXPECT_EQ(UIPopupManager::QueueCount(), 1);
  EXPECT_EQ(UIPopupManager::OnPopupQueueUpdated().Count(), 0u) << "the listener removed itself";

  // Later changes of the queue do not show it again.
  UIPopup* d = BasePopup::Show("D", PopupShowMethod::QUEUE);
  Frames(4);
  Of(c)->Hide();
  // Four frames for C to hide, the rest for D to show. The same happens to D below, so the queue
  // changes and empties again while the log still holds one "C OnShow".
  Frames(8);
  EXPECT_EQ(UIPopupManager::CurrentQueuePopup(), d);
  Of(d)->Hide();
  Frames(8);
  EXPECT_EQ(UIPopupManager::QueueCount(), 0);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "C OnShow"), 1);
}

TEST_F(BasePopupTest, QueueEmptyWithAnEmptyQueueShowsAtOnce) {
  UIPopup* c = BasePopup::Show("C", PopupShowMethod::QUEUE_EMPTY);
  EXPECT_TRUE(c->isShowing());
  EXPECT_TRUE(c->addedToQueue());
  // With nothing to wait for, no listener stays behind on the queue event.
  EXPECT_EQ(UIPopupManager::OnPopupQueueUpdated().Count(), 0u);
}

TEST_F(BasePopupTest, QueueEmptyForAPopupGoneMeanwhileShowsNothing) {
  BasePopup::Show("A", PopupShowMethod::QUEUE);
  UIPopup* c = BasePopup::Show("C", PopupShowMethod::QUEUE_EMPTY);
  platform::DestroyImmediate(c->gameObject());
  // Clears A out of the queue, the moment C was waiting for. C is destroyed by then, so the
  // listener has to remove itself without showing anything.
  UIPopupManager::HideAll(true);
  EXPECT_EQ(UIPopupManager::QueueCount(), 0);
  EXPECT_EQ(UIPopupManager::OnPopupQueueUpdated().Count(), 0u);
  EXPECT_TRUE(UIPopupManager::VisiblePopups().empty());
}

TEST_F(BasePopupTest, NoQueueShowsEveryInstanceAtOnce) {
  // The same name twice gives two separate instances, both on screen together and neither counted
  // in the queue.
  UIPopup* first = BasePopup::Show("A", PopupShowMethod::NO_QUEUE);
  UIPopup* second = BasePopup::Show("A", PopupShowMethod::NO_QUEUE);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isShowing());
  EXPECT_TRUE(second->isShowing());
  EXPECT_EQ(UIPopupManager::QueueCount(), 0);
  EXPECT_EQ(UIPopupManager::VisiblePopups().size(), 2u);
}

TEST_F(BasePopupTest, AnUnknownMethodValueQueues) {
  BasePopup::Show("A", PopupShowMethod::QUEUE);
  // 7 is none of the three methods used above; B is treated like QUEUE and waits behind A.
  UIPopup* b = BasePopup::Show("B", static_cast<PopupShowMethod>(7));
  EXPECT_TRUE(b->addedToQueue());
  EXPECT_TRUE(b->isHidden());
}

TEST_F(BasePopupTest, GenericFormsGiveTheComponentOrNone) {
  RecordingPopup* typed = BasePopup::Show<RecordingPopup>("A", PopupShowMethod::NO_QUEUE);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->popup()->popupName, "A");
  // The result is the requested component, not the popup, so null here means that B has no
  // OtherPart. The popup is on screen anyway and brings the visible count to 2 with A.
  EXPECT_EQ(BasePopup::Show<OtherPart>("B", PopupShowMethod::NO_QUEUE), nullptr);
  EXPECT_EQ(UIPopupManager::VisiblePopups().size(), 2u) << "the popup shows all the same";
  RecordingPopup* withParams = BasePopup::ShowWithParams<RecordingPopup>("C", {1});
  ASSERT_NE(withParams, nullptr);
  EXPECT_EQ(withParams->params.size(), 1u);
}

TEST_F(BasePopupTest, ParametersNeedABasePopupOnThePopup) {
  // Without a BasePopup nobody can take the parameters, so the show is refused and nothing is
  // queued. Plain Show below needs no such component.
  EXPECT_EQ(BasePopup::ShowWithParams("Bare", {1}), nullptr);
  EXPECT_TRUE(log_.Contains("has no BasePopup"));
  EXPECT_EQ(UIPopupManager::QueueCount(), 0);
  UIPopup* bare = BasePopup::Show("Bare", PopupShowMethod::NO_QUEUE);
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->isShowing());
}

}  // namespace base_popup_test
