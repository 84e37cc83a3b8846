// Focus targets of tutorial steps: markers register while enabled and the step that begins focuses the
// first of its markers; a marker enabled late is focused only when the step asks for it; scene handlers
// focus rectangles and points and play drags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "platform/Application.h"

using namespace platform;
using namespace zelko;

namespace tutorial_test {
namespace {

constexpr int32_t kTour = 21;

class TutorialFocusTargetsTest : public TutorialTest {
 protected:
  Vector3 FocusAt() const { return focus_->Rect()->position(); }
  static Vector3 At(Button* b) { return b->GetComponent<RectTransform>()->position(); }
};

TEST_F(TutorialFocusTargetsTest, TheFirstRegisteredMarkerOfTheBeginningStepIsFocused) {
  AddTutorial(kTour);
  AddInstructionStep(kTour, 101);
  AddInstructionStep(kTour, 102);
  auto* both = MarkedButton("Both", {-300, 0}, {101, 102});
  auto* second = MarkedButton("Second", {300, 0}, {101});
  Start(kTour);
  EXPECT_EQ(manager_->focusedButton.get(), both) << "registered first";
  Advance(1, 0.05);
  EXPECT_NEAR(FocusAt().x, At(both).x, 0.01);
  EXPECT_NEAR(focus_->Rect()->rect().width, 220, 0.01) << "its rectangle plus the padding";
  both->Click();
  EXPECT_EQ(manager_->focusedButton.get(), both) << "it serves the next step as well";
  second->Click();
  EXPECT_EQ(CurrentStepId(), 102) << "a button that is not focused does nothing";
}

TEST_F(TutorialFocusTargetsTest, AMarkerEnabledLateIsFocusedOnlyWhenTheStepAsksAfterItsDelay) {
  AddTutorial(kTour);
  AddInstructionStep(kTour, 101);
  auto late = AddInstructionStep(kTour, 102);
  late->latelyFocus = true;
  late->latelyDelay = 0.5f;
  auto* early = MarkedButton("Early", {-300, 0}, {101}, false);
  auto* later = MarkedButton("Later", {300, 0}, {102}, false);
  Start(kTour);
  early->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(manager_->focusedButton.get(), nullptr) << "101 does not ask for late targets";
  EXPECT_FALSE(Shown(focus_));
  manager_->CloseStep();
  ASSERT_EQ(CurrentStepId(), 102);
  later->gameObject()->SetActive(true);
  EXPECT_TRUE(manager_->lockTouchMask->activeSelf()) << "touches wait with the focus";
  EXPECT_EQ(manager_->focusedButton.get(), nullptr);
  Advance(0.45, 0.05);
  EXPECT_EQ(manager_->focusedButton.get(), nullptr);
  Advance(0.1, 0.05);
  EXPECT_FALSE(manager_->lockTouchMask->activeSelf());
  EXPECT_EQ(manager_->focusedButton.get(), later);
  EXPECT_TRUE(Shown(focus_));
}

TEST_F(TutorialFocusTargetsTest, ALateFocusOfAStepThatClosedMeanwhileFocusesNothing) {
  AddTutorial(kTour);
  auto late = AddInstructionStep(kTour, 101);
  late->latelyFocus = true;
  late->latelyDelay = 1;
  AddInstructionStep(kTour, 102);
  auto* later = MarkedButton("Later", {300, 0}, {101}, false);
  Start(kTour);
  later->gameObject()->SetActive(true);
  Advance(0.5, 0.05);
  manager_->CloseStep();
  ASSERT_EQ(CurrentStepId(), 102);
  EXPECT_FALSE(manager_->lockTouchMask->activeSelf()) << "the new step owns the lock";
  Advance(1, 0.05);
  EXPECT_EQ(manager_->focusedButton.get(), nullptr) << "the old step's wait ended with it";
  EXPECT_FALSE(Shown(focus_));
}

TEST_F(TutorialFocusTargetsTest, AMarkerWithoutRectangleIsFocusedAtItsWorldPointWithItsSize) {
  AddTutorial(kTour);
  AddInstructionStep(kTour, 101)->autoCloseStep = true;
  auto* object = GameObject::Create("InTheWorld", screen_);
  object->SetActive(false);
  object->transform().set_position({640, 900, 0});
  auto* marker = object->AddComponent<UITutorialStepFocus>();
  marker->tutorialStepIds = {TutorialStepId(kTour, 101)};
  marker->size = {300, 150};
  object->SetActive(true);
  Start(kTour);
  EXPECT_EQ(focus_->Rect()->anchoredPosition(), (Vector2{640, 900}));
  Advance(1, 0.05);
  EXPECT_NEAR(focus_->Rect()->rect().width, 300, 0.01) << "its size, without padding";
  EXPECT_EQ(manager_->focusedButton.get(), nullptr);
  EXPECT_TRUE(manager_->StepOpen()) << "a focused step is not closed by its timer";
}

TEST_F(TutorialFocusTargetsTest, MarkersLeaveWhenDisabledOrDestroyedAndReadTheirStepsOnce) {
  auto* a = MarkedButton("A", {-300, 0}, {101});
  auto* b = MarkedButton("B", {300, 0}, {101});
  ASSERT_EQ(manager_->stepFocuses.size(), 2u);
  auto* markerA = a->GetComponent<UITutorialStepFocus>();
  EXPECT_TRUE(markerA->ServesStep(101));
  markerA->tutorialStepIds.push_back(TutorialStepId(kTour, 102));
  EXPECT_FALSE(markerA->ServesStep(102)) << "read once, on first use";
  a->gameObject()->SetActive(false);
  EXPECT_EQ(manager_->stepFocuses.size(), 1u);
  a->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  EXPECT_EQ(manager_->stepFocuses.size(), 2u);
  Destroy(b->gameObject());
  Step();
  ASSERT_EQ(manager_->stepFocuses.size(), 1u);
  EXPECT_EQ(manager_->stepFocuses[0].get(), markerA);
}

TEST_F(TutorialFocusTargetsTest, HandlersFocusRectanglesAndPointsAndPlayDrags) {
  AddTutorial(kTour);
  auto pointed = AddInstructionStep(kTour, 101);
  pointed->autoNextStep = false;
  AddInstructionStep(kTour, 102)->showHandFocus = false;
  auto* target = MakeButton("Target", screen_, {200, 100}, {200, 300});
  auto* object = GameObject::Create("Handlers", screen_);
  object->SetActive(false);
  auto* handler = object->AddComponent<TutorialHandler>();
  handler->Add(TutorialStepId(kTour, 101)).onEnter.AddPersistentListener([&](TutorialStep*) {
    manager_->FocusToPosition({250, 500}, {120, 60});
    manager_->PlayHandDrag({100, 100}, {900, 100}, 1);
  });
  handler->Add(TutorialStepId(kTour, 102)).onEnter.AddPersistentListener([&](TutorialStep*) {
    manager_->FocusToTarget(target->GetComponent<RectTransform>());
  });
  object->SetActive(true);
  Start(kTour);
  // The manager's rectangle covers the 1000 x 2000 screen from its centre.
  EXPECT_EQ(focus_->Rect()->anchoredPosition(), (Vector2{-250, -500}));
  EXPECT_EQ(manager_->focusedButton.get(), nullptr) << "a point has no button";
  EXPECT_TRUE(animator_->GetBool("Drag"));
  EXPECT_EQ(hand_->dragFrom, (Vector2{-400, -900}));
  EXPECT_EQ(hand_->dragTo, (Vector2{400, -900}));
  Advance(1, 0.05);
  Tap({500, 1500});
  EXPECT_TRUE(manager_->StepOpen()) << "after a drag the instruction no longer closes the step";

  manager_->CloseStep();  // a caller closes it
  EXPECT_FALSE(Shown(hand_));
  manager_->ProcessNextStep(kTour);
  ASSERT_EQ(CurrentStepId(), 102);
  EXPECT_EQ(manager_->focusedButton.get(), target) << "the rectangle's own button";
  EXPECT_FALSE(Shown(hand_)) << "the step shows no hand";
  EXPECT_FALSE(animator_->GetBool("Drag"));
  Advance(1, 0.05);
  target->Click();
  EXPECT_FALSE(manager_->IsTutorialPlaying());

  manager_->ShowInstructionTapToContinue(false);
  EXPECT_FALSE(Instruction()->showContinueText());
}

}  // namespace
}  // namespace tutorial_test
