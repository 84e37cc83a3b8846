// The four views of a tutorial step: the typing instruction, the shrinking focus, the pointing hand and
// the dialog, driven directly as the manager drives them.
#include <gtest/gtest.h>

#include <string>

#include "TutorialFixture.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/TweenEase.h"

using namespace platform;
using namespace zelko;

namespace tutorial_test {
namespace {

// One wait of the default pace (0.05 s as authored in single precision) and a hair.
constexpr double kUnit = 0.050001;

// Turns the instruction's two events into counts, so a test can tell "once" from "twice" and a
// completed text from a click. The focus, the hand and the manager come from the base fixture,
// while instructions and dialogs are instantiated by the test that needs them.
class TutorialViewsTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    // The views shown without a tutorial.
    manager_->container->SetActive(true);
  }
  // A shown copy of the instruction template.
  UITutorialInstruction* MakeInstruction(float writingSpeed = 0.05f) {
    auto* copy = Instantiate(ObjectTemplates::Load(kInstructionTemplate), canvas_);
    auto* view = copy->GetComponent<UITutorialInstruction>();
    // Seconds of game time for each unit, set before Show starts the typing. At 0 there is no wait
    // at all.
    view->writingSpeed = writingSpeed;
    view->OnWritingEnded.Add([this] { ++written_; });
    view->OnClicked.Add([this] { ++clicked_; });
    return view;
  }
  std::string Label(UITutorialInstruction* view) const { return view->instructionText->text(); }
  bool HintShown(UITutorialInstruction* view) const { return view->continueText->activeSelf(); }

  // Both sum over every instruction that MakeInstruction wires up. GoogleTest builds a new fixture
  // for each test, so they start at 0.
  int written_ = 0;
  int clicked_ = 0;
};

TEST_F(TutorialViewsTest, AnInstructionTypesOneUnitEveryFiftiethOfASecondOfGameTime) {
  auto* view = MakeInstruction();
  const std::string text(40, 'a');
  view->Show(text, false);
  EXPECT_TRUE(view->Writing());
  EXPECT_FALSE(HintShown(view));
  EXPECT_EQ(Label(view), "a") << "the first unit shows at once";
  // The first unit came with Show, so unit i needs i - 1 waits: the whole text stands after 39
  // steps, and only the 40th ends the typing.
  for (int i = 2; i <= 40; ++i) {
    Step(kUnit);
    ASSERT_EQ(Label(view), std::string(i, 'a')) << "after " << i - 1 << " waits";
  }
  EXPECT_TRUE(view->Writing()) << "the last unit takes its wait too";
  EXPECT_EQ(written_, 0);
  // 39 steps of 0.050001 s give 1.950039 s, inside the tolerance. The hair over 0.05 keeps
  // rounding from leaving a step just short of its wait.
  EXPECT_NEAR(Time::timeAsDouble(), 1.95, 0.001);
  Step(kUnit);
  EXPECT_FALSE(view->Writing()) << "40 waits: 2 s";
  EXPECT_EQ(written_, 1);
  EXPECT_TRUE(HintShown(view));

  // Game time: at half speed the same text takes twice as long.
  Time::set_timeScale(0.5f);
  // Starts a new text without going through Show. At scale 0.5 a step of kUnit adds only 0.025 s
  // of game time, so the second "b" needs two steps.
  view->DisplayInstruction("bbbb");
  Step(kUnit);
  EXPECT_EQ(Label(view), "b");
  Step(kUnit);
  EXPECT_EQ(Label(view), "bb");
  // The scale is static state that outlives the fixture's objects, so it is put back for whatever
  // runs next.
  Time::set_timeScale(1);
}

TEST_F(TutorialViewsTest, ATapWhileTypingCompletesTheTextOnceAndTheNextTapReportsIt) {
  auto* view = MakeInstruction();
  view->Show("Tap the button to buy gems", true);
  EXPECT_TRUE(view->overlay->activeSelf());
  // One wait leaves 2 of the 26 units on show, so the tap lands well inside the typing.
  Step(kUnit);
  ASSERT_TRUE(view->Writing());
  Tap({500, 1000});
  EXPECT_FALSE(view->Writing());
  EXPECT_EQ(Label(view), "Tap the button to buy gems");
  EXPECT_EQ(written_, 1);
  EXPECT_EQ(clicked_, 0) << "the tap that completes is not a click";
  // Three seconds is more than the 1.3 s that 26 units take. Typing that still ran beneath the
  // completed text would reach its end here and raise OnWritingEnded a second time.
  Advance(3, kUnit);
  EXPECT_EQ(written_, 1) << "the typing stopped";
  Tap({500, 1000});
  EXPECT_EQ(clicked_, 1);

  // Two things change together: the button no longer reacts, and its graphic is no longer hit.
  // With the first alone the view would still swallow touches meant for the controls beneath it.
  view->EnableClick(false);
  Tap({500, 1000});
  EXPECT_EQ(clicked_, 1) << "switched off";
  EXPECT_FALSE(view->Button()->interactable());
  EXPECT_FALSE(view->Button()->targetGraphic->raycastTarget) << "touches go through to what lies below";
}

TEST_F(TutorialViewsTest, WithoutPaceEverythingComesWithinShowAndTheHintFollowsItsFlag) {
  // With no pace the checks need no Step: text, event and hint are all there when Show returns.
  auto* view = MakeInstruction(0);
  view->Show("All at once", false);
  EXPECT_EQ(Label(view), "All at once");
  EXPECT_EQ(written_, 1);
  EXPECT_TRUE(HintShown(view));
  EXPECT_FALSE(view->overlay->activeSelf());

  // Hides the hint now and also holds for later texts: DisplayInstruction ends its writing without
  // bringing the hint back, and only the next Show does.
  view->ShowContinueText(false);
  EXPECT_FALSE(HintShown(view));
  view->DisplayInstruction("Again");
  EXPECT_FALSE(HintShown(view)) << "kept hidden by the flag";
  view->Show("Shown anew", false);
  EXPECT_TRUE(HintShown(view)) << "Show sets the flag back";
}

TEST_F(TutorialViewsTest, TypingCountsUtf16UnitsAndTranslatesTerms) {
  // The four bytes are one character outside the basic plane, so UTF-16 needs a surrogate pair for
  // it and the typing spends two waits on it.
  Localization::AddTerm("TXT_TUT_GEMS", "English", "Gems \xF0\x9F\x92\x8E!");
  auto* view = MakeInstruction();
  view->Show("TXT_TUT_GEMS", false);
  // "Gems " (5 units), the gem (2 units), "!" (1 unit): 8 waits.
  for (int i = 0; i < 5; ++i) Step(kUnit);
  // Five waits after the first unit make six units, the sixth being the first half of the pair.
  // Half a pair has no UTF-8 form, so the label stays at the five units before it.
  EXPECT_EQ(Label(view), "Gems ") << "the pair's first unit shows nothing yet";
  Step(kUnit);
  EXPECT_EQ(Label(view), "Gems \xF0\x9F\x92\x8E") << "its second the whole character";
  Step(kUnit);
  EXPECT_TRUE(view->Writing()) << "the last unit's wait";
  Step(kUnit);
  EXPECT_FALSE(view->Writing());
  EXPECT_EQ(Label(view), "Gems \xF0\x9F\x92\x8E!");
  // Seven bytes of UTF-8 but four units: one for the "a", one for the two-byte letter and two for
  // the pair, with one prefix for each unit.
  EXPECT_EQ(Utf16Prefixes("a\xC3\xA9\xF0\x9F\x92\x8E").size(), 4u);
}

TEST_F(TutorialViewsTest, AnOverlayAskedForButMissingIsLogged) {
  auto* view = MakeInstruction(0);
  // A missing overlay costs only the backdrop: the request is logged and the text is still
  // written.
  view->overlay = nullptr;
  view->Show("No backdrop", true);
  EXPECT_TRUE(log_.Contains("Require show overlay Instruction but Overlay reference is not set!"));
  EXPECT_EQ(Label(view), "No backdrop");
}

TEST_F(TutorialViewsTest, TheFocusShrinksFromTheCanvasOntoTheTargetInHalfASecondWhileBlockingTouches) {
  auto* target = MakeButton("Target", screen_, {200, 100}, {100, -300});
  auto* below = MakeButton("Below", screen_, {200, 100}, {-300, 500});
  // A step left at its defaults overrides nothing, so the padding of 20 by 20 and the InQuad ease
  // checked below are the focus's own.
  TutorialStep step;
  focus_->SetStepConfig(&step);
  focus_->FocusToTarget(target->GetComponent<RectTransform>());
  EXPECT_TRUE(Shown(focus_));
  EXPECT_TRUE(focus_->unmaskedNode->activeSelf());
  EXPECT_EQ(focus_->ZoomStartSize(), (Vector2{1000, 2000})) << "the canvas's pixels";
  EXPECT_TRUE(focus_->lockTouchMask->raycastTarget);
  // The point is the centre of Below: 500 - 300 = 200 across and 1000 + 500 = 1500 up. It lies
  // away from the target, so only the touch mask can keep the button from being found.
  EXPECT_NE(EventSystem::ControlAt({200, 2000 - 500}), below) << "touches are blocked during the shrink";
  EXPECT_EQ(focus_->padding, (Vector2{20, 20}));
  EXPECT_EQ(focus_->zoomEase, Ease::InQuad);

  // The end is the target's 200 x 100 plus the padding of 20 on each axis, counted once and not
  // once per side.
  const Vector2 start{1000, 2000}, end{220, 120};
  Step(0.25);
  // InQuad squares the time, so half of it gives 0.25 of the way: 1000 - 780 * 0.25 = 805 wide and
  // 2000 - 1880 * 0.25 = 1530 high.
  const float eased = EaseValue(Ease::InQuad, 0.5f);
  const Rect half = focus_->Rect()->rect();
  EXPECT_NEAR(half.width, start.x + (end.x - start.x) * eased, 2);
  EXPECT_NEAR(half.height, start.y + (end.y - start.y) * eased, 2);
  EXPECT_TRUE(focus_->lockTouchMask->raycastTarget);
  // 0.25 + 0.3 = 0.55 s, just past the half second, so the size has to be final and not merely
  // close.
  Step(0.3);
  const Rect done = focus_->Rect()->rect();
  EXPECT_NEAR(done.width, 220, 0.01);
  EXPECT_NEAR(done.height, 120, 0.01);
  EXPECT_FALSE(focus_->lockTouchMask->raycastTarget) << "touches pass once the shrink is done";
  EXPECT_NEAR(focus_->Rect()->position().x, target->GetComponent<RectTransform>()->position().x, 0.01);
  EXPECT_NEAR(focus_->Rect()->position().y, target->GetComponent<RectTransform>()->position().y, 0.01);
}

TEST_F(TutorialViewsTest, StepSettingsOfTheFocus) {
  auto* target = MakeButton("Target", screen_, {200, 100}, {0, 0});
  auto* targetRect = target->GetComponent<RectTransform>();
  TutorialStep step;
  step.skipZoomIn = true;
  step.overridePadding = true;
  step.zoomPadding = {50, 10};
  step.overridePosOffset = true;
  step.zoomPosOffset = {30, -40};
  focus_->SetStepConfig(&step);
  focus_->FocusToTarget(targetRect);
  // No Step has run since FocusToTarget, so the size was set within the call: 200 + 50 by 100 +
  // 10.
  EXPECT_NEAR(focus_->Rect()->rect().width, 250, 0.01) << "at once, with the step's padding";
  EXPECT_NEAR(focus_->Rect()->rect().height, 110, 0.01);
  EXPECT_FALSE(focus_->lockTouchMask->raycastTarget) << "never blocks without the shrink";
  EXPECT_NEAR(focus_->Rect()->position().x, targetRect->position().x + 30, 0.01);
  EXPECT_NEAR(focus_->Rect()->position().y, targetRect->position().y - 40, 0.01);

  // A point: its anchored position plus the step's offset, the size as given.
  step.overrideAnchorPosOffset = true;
  // The padding and the position offset set above stay switched on, yet neither counts for a
  // point: the result is 100 + 5 and 200 + 6, and the width stays 300.
  step.zoomAnchorPosOffset = {5, 6};
  focus_->SetStepConfig(&step);
  focus_->FocusToPosition({100, 200}, {300, 80});
  EXPECT_EQ(focus_->Rect()->anchoredPosition(), (Vector2{105, 206}));
  EXPECT_NEAR(focus_->Rect()->rect().width, 300, 0.01);

  struct FrameCase {
    bool nonForce, showHand, showMasked;
    float alpha;
  };
  // The frame is transparent when the hand shows without the mask, and for a non-forced focus even
  // with both flags on. With hand and mask both off it stays opaque.
  for (const FrameCase& c : {FrameCase{false, true, true, 1}, FrameCase{false, true, false, 0},
                             FrameCase{false, false, false, 1}, FrameCase{true, true, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.nonForce) + std::to_string(c.showHand) + std::to_string(c.showMasked));
    focus_->Hide();
    focus_->NonForce = c.nonForce;
    TutorialStep s;
    s.showHandFocus = c.showHand;
    s.showMaskedFocus = c.showMasked;
    focus_->SetStepConfig(&s);
    focus_->FocusToTarget(targetRect);
    EXPECT_FLOAT_EQ(focus_->UnmaskedImage()->color().a, c.alpha);
    EXPECT_EQ(Shown(focus_), !c.nonForce) << "a non-forced focus on a rectangle stays hidden";
  }
  // The last case left NonForce true, so this is the same kind of focus that has just stayed
  // hidden on a rectangle.
  focus_->FocusToPosition({0, 0}, {10, 10});
  EXPECT_TRUE(Shown(focus_)) << "a point shows whatever the kind of tutorial";
}

TEST_F(TutorialViewsTest, TheHandTapsOnATargetAndDragsBetweenTwoPoints) {
  auto* target = MakeButton("Target", screen_, {200, 100}, {100, -300});
  hand_->positionOffset = {0, -40};
  hand_->Show(target->transform());
  EXPECT_TRUE(Shown(hand_));
  EXPECT_TRUE(animator_->GetBool("Touch"));
  EXPECT_NEAR(hand_->Rect()->position().y, target->GetComponent<RectTransform>()->position().y - 40, 0.01);
  hand_->Hide();
  EXPECT_FALSE(Shown(hand_));
  EXPECT_FALSE(animator_->GetBool("Touch"));

  hand_->anchorOffset = {10, 0};
  hand_->PlayDrag({-200, 0}, {200, 0}, 1);
  EXPECT_TRUE(animator_->GetBool("Drag"));
  // The anchor offset moves the whole path: it runs from -200 + 10 = -190 to 200 + 10 = 210, which
  // puts the middle at 10.
  EXPECT_EQ(hand_->Rect()->anchoredPosition(), (Vector2{-190, 0}));
  // The second round shows that a finished drag leaves the hand ready for another one from the
  // same start.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    hand_->OnDragStart();
    hand_->OnDragStart();  // one movement at a time
    Step(0.5);
    EXPECT_NEAR(hand_->Rect()->anchoredPosition().x, 10, 1) << "linear: halfway at half the time";
    Step(0.6);
    // The count rises by one a round although OnDragStart was called twice, so the second call
    // started no movement of its own.
    EXPECT_EQ(animator_->TriggerCount("DragEnd"), round + 1);
    EXPECT_EQ(hand_->Rect()->anchoredPosition(), (Vector2{-190, 0})) << "back at the start";
    EXPECT_FALSE(hand_->onStartDrag);
  }
  hand_->Hide();
  EXPECT_FALSE(animator_->GetBool("Drag"));
  EXPECT_FALSE(animator_->gameObject()->activeSelf());
}

TEST_F(TutorialViewsTest, ADialogHidesAtOnceOrAfterItsCloseAnimationAndOnATimerOfRealTime) {
  Localization::AddTerm("TXT_TUT_HELLO", "English", "Hello!");
  auto* copy = Instantiate(ObjectTemplates::Load(kDialogTemplate), canvas_);
  auto* dialog = copy->GetComponent<UITutorialDialog>();
  int hidden = 0;
  dialog->OnHide.Add([&] { ++hidden; });
  dialog->Show("TXT_TUT_HELLO", "Plain words");
  EXPECT_EQ(dialog->header->text(), "Hello!");
  EXPECT_EQ(dialog->content->text(), "Plain words");
  EXPECT_TRUE(Shown(dialog));
  // Without an animator Hide does everything within the call: the dialog goes and OnHide is
  // raised.
  dialog->Hide();
  EXPECT_FALSE(Shown(dialog));
  EXPECT_EQ(hidden, 1);

  auto* animator = copy->AddComponent<Animator>();
  dialog->animator = Ref<Animator>(animator);
  dialog->Show("A", "B");
  // With an animator Hide only sets the "Close" trigger. Hiding and OnHide wait for
  // CloseAnimationDone, which the test calls itself in place of the animation's end.
  dialog->Hide();
  EXPECT_EQ(animator->TriggerCount("Close"), 1);
  EXPECT_TRUE(Shown(dialog)) << "the animation plays first";
  EXPECT_EQ(hidden, 1);
  dialog->CloseAnimationDone();
  EXPECT_FALSE(Shown(dialog));
  EXPECT_EQ(hidden, 2);

  // Without the animator the timer's end hides the dialog directly, so the check below measures
  // the timer alone.
  dialog->animator = nullptr;
  dialog->Show("A", "B");
  // At scale 0 game time stands still and a timer counting it would never end. The two advances
  // reach 1.4 s and 1.6 s, on either side of the 1.5 s asked for.
  Time::set_timeScale(0);
  dialog->HideAfter(1.5f);
  Advance(1.4, 0.1);
  EXPECT_TRUE(Shown(dialog));
  Advance(0.2, 0.1);
  EXPECT_FALSE(Shown(dialog)) << "real time, whatever the time scale";
  Time::set_timeScale(1);
}

}  // namespace
}  // namespace tutorial_test
