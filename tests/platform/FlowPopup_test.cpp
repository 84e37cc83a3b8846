/*
 * Checks popups from request to destruction by stepping a test engine in fixed frames and reading
 * the events, states and values they leave. SetUp registers the templates, a test asks the manager
 * for an instance, shows it queued or at once, and then advances the animations with Frames. The
 * order of events is collected in events_ through handlers that have to be attached before the
 * show. Queue tests follow how the end of one popup's hide starts the next, and the remaining ones
 * cover time scale, interruption, automatic hiding, container movement and the choice of parent
 * canvas.
 */
#include "platform/ui/FlowPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowAnimation.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace flow_popup_test {

using namespace platform;

// Animations of half a second; frames of an eighth, so sums stay exact.
constexpr double kFrame = 0.125;

// The duration is captured by value because the builder is run later, when an instance is needed.
// Show and hide get the same length, so one frame count serves for both.
void RegisterPopup(const std::string& name, float duration = 0.5f) {
  UIPopupManager::RegisterTemplate(name, [duration](GameObject* root) {
    RectTransform::Of(root);
    auto* popup = root->AddComponent<UIPopup>();
    popup->showAnimation.duration = duration;
    popup->hideAnimation.duration = duration;
  });
}

// Records the four events of an element as "<tag> <event>".
void Record(UIFlowElement* element, const std::string& tag, std::vector<std::string>& out) {
  // The tag is copied into each handler, but the vector is held by reference and has to outlive
  // the last event of the element.
  element->onShowStarted.Add([&out, tag] { out.push_back(tag + " show"); });
  element->onShowFinished.Add([&out, tag] { out.push_back(tag + " shown"); });
  element->onHideStarted.Add([&out, tag] { out.push_back(tag + " hide"); });
  element->onHideFinished.Add([&out, tag] { out.push_back(tag + " hidden"); });
}

class FlowPopupTest : public test_support::EngineTest {
 protected:
  // The base set-up runs first so that the engine is ready before templates are registered with
  // it.
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* name : {"PopA", "PopB", "PopC", "PopSlow"}) RegisterPopup(name);
  }
  // At an eighth of a second per frame, four frames make up the 0.5 s of a default transition and
  // three leave it at 0.375 s, still running.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step(kFrame);
  }
  std::vector<std::string> events_;
};

TEST_F(FlowPopupTest, TheCatalogueMakesAFreshHiddenInstancePerRequest) {
  // An unknown name is an ordinary answer of null and logs no error, unlike a known name whose
  // template cannot be used.
  EXPECT_EQ(UIPopupManager::GetPopup("NoSuchPopup"), nullptr);
  EXPECT_TRUE(log_.errors().empty());
  EXPECT_FALSE(UIPopupManager::Contains("NoSuchPopup"));

  UIPopup* first = UIPopupManager::GetPopup("PopA");
  UIPopup* second = UIPopupManager::GetPopup("PopA");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->popupName, "PopA");
  EXPECT_TRUE(first->isHidden());
  // The caller gets a copy living in the scene and not the template object itself, so changing it
  // leaves later requests alone.
  EXPECT_FALSE(ObjectTemplates::IsTemplate(first->gameObject()));
  // This test places no canvas of its own, yet one is there to serve as the parent of the new
  // popup.
  Canvas* master = UIPopupManager::masterCanvas();
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->gameObject()->name(), "MasterCanvas");
  EXPECT_EQ(first->gameObject()->parent(), master->gameObject());
  auto* group = first->GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // Hidden means transparent and not interactable; the object itself exists already and its
  // components can be reached.
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(UIPopupManager::VisiblePopups().empty());
}

TEST_F(FlowPopupTest, UnusableTemplatesAreReported) {
  // Two ways for a catalogued name to fail: the path leads to no template, or the template's root
  // carries no UIPopup. Both give null and leave a log entry to find the cause by.
  UIPopupManager::AddToDatabase("PopNoTemplate", "Nowhere/PopNoTemplate");
  ObjectTemplates::Register("Plain/PopPlain", [](GameObject* root) { RectTransform::Of(root); });
  UIPopupManager::AddToDatabase("PopPlain", "Plain/PopPlain");
  EXPECT_EQ(UIPopupManager::GetPopup("PopNoTemplate"), nullptr);
  EXPECT_TRUE(log_.Contains("PopNoTemplate"));
  EXPECT_EQ(UIPopupManager::GetPopup("PopPlain"), nullptr);
  EXPECT_TRUE(log_.Contains("has no UIPopup"));
  UIPopupManager::RemoveFromDatabase("PopNoTemplate");
  UIPopupManager::RemoveFromDatabase("PopPlain");
  EXPECT_FALSE(UIPopupManager::Contains("PopPlain"));
}

TEST_F(FlowPopupTest, ShowAndHideRaiseTheirEventsAsTheAnimationsRun) {
  UIPopup* popup = UIPopupManager::GetPopup("PopA");
  Record(popup, "A", events_);
  // A raw pointer cannot tell that its object has been destroyed; the Ref tests false from then
  // on, which the last check relies on.
  Ref<UIPopup> ref(popup);
  // The second argument chooses the queue; with false the show begins inside this call, so its
  // first event is there before a frame has run.
  UIPopupManager::ShowPopup(popup, false);
  EXPECT_EQ(events_, (std::vector<std::string>{"A show"}));
  EXPECT_TRUE(popup->isShowing());
  // 3 x 0.125 = 0.375 s of 0.5 s: the fade is under way, so alpha lies strictly between its ends
  // and no further event has come.
  Frames(3);
  EXPECT_EQ(events_.size(), 1u);
  auto* group = popup->GetComponent<CanvasGroup>();
  EXPECT_GT(group->alpha, 0);
  EXPECT_LT(group->alpha, 1);
  // The fourth frame reaches 0.5 s exactly, which the binary fractions make possible without a
  // tolerance.
  Frames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"A show", "A shown"}));
  EXPECT_TRUE(popup->isVisible());
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(popup->containerRect()->transform().localScale, Vector3::one());

  popup->Hide();
  EXPECT_EQ(events_.back(), "A hide");
  Frames(3);
  EXPECT_EQ(events_.size(), 3u);
  Frames(1);
  EXPECT_EQ(events_.back(), "A hidden");
  // Done with: gone at the end of the frame that finished the hide.
  EXPECT_FALSE(ref);
}

TEST_F(FlowPopupTest, InstantShowAndHideRaiseBothEventsAtOnce) {
  UIPopup* popup = UIPopupManager::GetPopup("PopA");
  // Without this the popup would be destroyed after its hide, and the checks after the hide need
  // it alive.
  popup->destroyAfterHide = false;
  Record(popup, "A", events_);
  UIPopupManager::ShowPopup(popup, false, true);
  EXPECT_TRUE(popup->isVisible());
  popup->Hide(true);
  EXPECT_TRUE(popup->isHidden());
  EXPECT_EQ(events_, (std::vector<std::string>{"A show", "A shown", "A hide", "A hidden"}));
  // Destruction waits for the end of a frame, so frames have to pass before being alive proves
  // anything.
  Frames(2);
  EXPECT_TRUE(IsAlive(popup));
}

TEST_F(FlowPopupTest, AnimationsRunOnRealTimeUnlessToldOtherwise) {
  // With the scale at zero, game time stands still while real time goes on, which separates the
  // two popups.
  Time::set_timeScale(0);
  UIPopup* real = UIPopupManager::GetPopup("PopA");
  UIPopup* game = UIPopupManager::GetPopup("PopB");
  game->ignoreTimeScale = false;
  UIPopupManager::ShowPopup(real, false);
  UIPopupManager::ShowPopup(game, false);
  Frames(4);
  EXPECT_TRUE(real->isVisible());
  EXPECT_TRUE(game->isShowing());
  // The second popup gained nothing during the frozen frames, so it still needs its full four
  // frames once the scale is back.
  Time::set_timeScale(1);
  Frames(4);
  EXPECT_TRUE(game->isVisible());
}

TEST_F(FlowPopupTest, InterruptedTransitionsFinishBeforeTheNextOneStarts) {
  UIPopup* popup = UIPopupManager::GetPopup("PopA");
  // Kept after hiding, since the same instance is shown again below.
  popup->destroyAfterHide = false;
  Record(popup, "A", events_);
  UIPopupManager::ShowPopup(popup, false);
  Frames(1);
  // Only one of four frames of the show has run. Hide first completes it, raising the shown event,
  // and then begins, so listeners see started and finished events in pairs.
  popup->Hide();
  EXPECT_EQ(events_, (std::vector<std::string>{"A show", "A shown", "A hide"}));
  Frames(1);
  // The same rule the other way round: the hide cut short reports its end before the new show
  // starts.
  popup->Show();
  EXPECT_EQ(events_, (std::vector<std::string>{"A show", "A shown", "A hide", "A hidden", "A show"}));
  // A second show while showing changes nothing; an instant one ends the animation.
  popup->Show();
  EXPECT_EQ(events_.size(), 5u);
  popup->Show(true);
  EXPECT_EQ(events_.back(), "A shown");
  EXPECT_TRUE(popup->isVisible());
}

TEST_F(FlowPopupTest, TheQueueShowsOnePopupAtATimeInOrder) {
  int updates = 0;
  UIPopupManager::OnPopupQueueUpdated().Add([&] { ++updates; });
  UIPopup* a = UIPopupManager::GetPopup("PopA");
  UIPopup* b = UIPopupManager::GetPopup("PopB");
  UIPopup* c = UIPopupManager::GetPopup("PopC");
  Record(a, "A", events_);
  Record(b, "B", events_);
  Record(c, "C", events_);
  UIPopupManager::ShowPopup(a, true);
  UIPopupManager::ShowPopup(b, true);
  UIPopupManager::ShowPopup(c, true);
  // One update per popup added; each one leaving adds another, so the count ends at 3 + 3 = 6.
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(UIPopupManager::QueueCount(), 3);
  EXPECT_EQ(UIPopupManager::PopupQueue(), (std::vector<UIPopup*>{a, b, c}));
  // The popup on screen stays at the head of the queue until its hide has finished, so the count
  // of three includes it.
  EXPECT_EQ(UIPopupManager::CurrentQueuePopup(), a);
  EXPECT_TRUE(a->addedToQueue());
  EXPECT_TRUE(b->isHidden());
  EXPECT_EQ(events_, (std::vector<std::string>{"A show"}));

  // A popup shown at once goes beside the queue.
  UIPopup* extra = UIPopupManager::GetPopup("PopSlow");
  UIPopupManager::ShowPopup(extra, false);
  EXPECT_FALSE(extra->addedToQueue());
  EXPECT_EQ(UIPopupManager::QueueCount(), 3);
  // A popup counts as visible here from the start of its show. Those still waiting in the queue
  // are left out.
  EXPECT_EQ(UIPopupManager::VisiblePopups(), (std::vector<UIPopup*>{a, extra}));

  Frames(4);
  a->Hide();
  Frames(3);
  EXPECT_TRUE(b->isHidden()) << "the next one waits until the hide has finished";
  // The frame that ends a's hide also takes it off the queue and starts b, with no idle frame
  // between.
  Frames(1);
  EXPECT_EQ(UIPopupManager::QueueCount(), 2);
  EXPECT_EQ(updates, 4);
  EXPECT_TRUE(b->isShowing());
  EXPECT_EQ(UIPopupManager::CurrentQueuePopup(), b);

  // b has only begun to show, so the instant hide ends that show first and then raises both hide
  // events. The queue moves on inside the call, which is why c is current on the next line.
  b->Hide(true);
  EXPECT_EQ(UIPopupManager::CurrentQueuePopup(), c);
  c->Hide(true);
  EXPECT_EQ(UIPopupManager::QueueCount(), 0);
  EXPECT_EQ(updates, 6);
  EXPECT_EQ(events_, (std::vector<std::string>{"A show", "A shown", "A hide", "A hidden", "B show", "B shown",
                                               "B hide", "B hidden", "C show", "C shown", "C hide", "C hidden"}));
}

TEST_F(FlowPopupTest, ADestroyedOrWithdrawnQueuedPopupDoesNotStallTheQueue) {
  UIPopup* a = UIPopupManager::GetPopup("PopA");
  UIPopup* b = UIPopupManager::GetPopup("PopB");
  UIPopup* c = UIPopupManager::GetPopup("PopC");
  Record(b, "B", events_);
  UIPopupManager::ShowPopup(a, true);
  UIPopupManager::ShowPopup(b, true);
  UIPopupManager::ShowPopup(c, true);

  // Hiding one still waiting takes it out, without events.
  Ref<UIPopup> bRef(b);
  // The waiting popup was never shown, so there is nothing to animate or report. It is still
  // destroyed, as a hidden one would be, within the next frame.
  b->Hide();
  EXPECT_EQ(UIPopupManager::PopupQueue(), (std::vector<UIPopup*>{a, c}));
  EXPECT_TRUE(events_.empty());
  Frames(1);
  EXPECT_FALSE(bRef);

  // The one on screen destroyed (its scene went): the next one shows.
  DestroyImmediate(a->gameObject());
  // The queue reacts to the destruction itself, without a frame passing and without a hide having
  // finished.
  EXPECT_EQ(UIPopupManager::PopupQueue(), (std::vector<UIPopup*>{c}));
  EXPECT_TRUE(c->isShowing());
}

TEST_F(FlowPopupTest, HideAllEmptiesTheQueueAndHidesWhatIsOnScreen) {
  UIPopup* a = UIPopupManager::GetPopup("PopA");
  UIPopup* b = UIPopupManager::GetPopup("PopB");
  UIPopup* loose = UIPopupManager::GetPopup("PopC");
  Ref<UIPopup> bRef(b);
  UIPopupManager::ShowPopup(a, true);
  UIPopupManager::ShowPopup(b, true);
  UIPopupManager::ShowPopup(loose, false);
  Frames(4);
  UIPopupManager::HideAll();
  // b was only waiting and is dropped at once, while a remains at the head until its hide
  // animation ends.
  EXPECT_EQ(UIPopupManager::PopupQueue(), (std::vector<UIPopup*>{a}));
  EXPECT_TRUE(a->isHiding());
  EXPECT_TRUE(loose->isHiding());
  Frames(4);
  EXPECT_EQ(UIPopupManager::QueueCount(), 0);
  EXPECT_TRUE(UIPopupManager::VisiblePopups().empty());
  EXPECT_FALSE(bRef) << "the withdrawn popup never showed";

  UIPopup* d = UIPopupManager::GetPopup("PopA");
  UIPopupManager::ShowPopup(d, false);
  // d is still in the middle of its show here; the instant form leaves it hidden before the call
  // returns.
  UIPopupManager::HideAll(true);
  EXPECT_TRUE(d->isHidden());
}

TEST_F(FlowPopupTest, AutoHideAfterShowCountsFromTheEndOfTheShow) {
  UIPopup* popup = UIPopupManager::GetPopup("PopA");
  popup->autoHideAfterShow = true;
  popup->autoHideAfterShowDelay = 1;
  Record(popup, "A", events_);
  UIPopupManager::ShowPopup(popup, false);
  // Four frames finish the show, then 7 x 0.125 = 0.875 s of the 1 s delay pass. The twelfth frame
  // completes the delay and starts the hide.
  Frames(4 + 7);
  EXPECT_TRUE(popup->isVisible());
  Frames(1);
  EXPECT_TRUE(popup->isHiding());
}

TEST_F(FlowPopupTest, TheContainerMovesAndScalesAroundWhereItIsPlaced) {
  UIPopupManager::RegisterTemplate("PopMove", [](GameObject* root) {
    RectTransform::Of(root);
    auto* box = GameObject::Create("Container", root);
    auto* rect = RectTransform::Of(box);
    rect->set_anchoredPosition({10, 20});
    auto* popup = root->AddComponent<UIPopup>();
    popup->container = Ref<RectTransform>(rect);
    // Linear easing over 1 s with no fade: the container starts at half scale and 100 below its
    // place, so values halfway through are easy to work out.
    popup->showAnimation = UIAnimation{1.0f, Ease::Linear, false, {0.5f, 0.5f, 1}, {0, -100}};
  });
  UIPopup* popup = UIPopupManager::GetPopup("PopMove");
  RectTransform* box = popup->containerRect();
  ASSERT_EQ(box->gameObject()->name(), "Container");
  // While hidden the container already sits at the start of the move, 20 - 100 = -80. The place it
  // was given is kept apart as shownPosition.
  EXPECT_EQ(box->anchoredPosition(), Vector2(10, -80));
  EXPECT_EQ(popup->shownPosition(), Vector2(10, 20));
  UIPopupManager::ShowPopup(popup, false);
  // 4 x 0.125 = 0.5 s is half the move: y is 20 - 50 = -30 and the scale is halfway from 0.5 to 1,
  // that is 0.75.
  Frames(4);
  EXPECT_NEAR(box->anchoredPosition().y, -30, 1e-3f);
  EXPECT_NEAR(box->transform().localScale.x, 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(popup->GetComponent<CanvasGroup>()->alpha, 1) << "no fade: fully drawn while it moves";
  // Placed elsewhere while moving: the rest of the move is kept on top.
  popup->PlaceContainer({300, 400});
  // The remaining offset is still -50, now counted from the new place: 400 - 50 = 350. The last
  // four frames take it to zero.
  EXPECT_NEAR(box->anchoredPosition().y, 350, 1e-3f);
  Frames(4);
  EXPECT_EQ(box->anchoredPosition(), Vector2(300, 400));
  EXPECT_EQ(box->transform().localScale, Vector3::one());
  UIPopupManager::RemoveFromDatabase("PopMove");
}

TEST_F(FlowPopupTest, TheMasterCanvasIsTheOneSetOrTheOneNamedInTheScene) {
  auto* named = GameObject::Create("MasterCanvas");
  RectTransform::Of(named);
  auto* canvas = named->AddComponent<Canvas>();
  // A canvas of this name already in the scene is taken as it is.
  EXPECT_EQ(UIPopupManager::masterCanvas(), canvas);
  auto* other = GameObject::Create("PopupLayer");
  RectTransform::Of(other);
  auto* chosen = other->AddComponent<Canvas>();
  // An explicit choice wins over the named canvas, even though that one is still in the scene and
  // was returned before.
  UIPopupManager::SetMasterCanvas(chosen);
  UIPopup* popup = UIPopupManager::GetPopup("PopA");
  EXPECT_EQ(popup->gameObject()->parent(), other);
}

}  // namespace flow_popup_test
