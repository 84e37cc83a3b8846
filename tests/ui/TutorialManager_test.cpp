// The tutorial manager: triggers, the start and resume point, the step kinds and how each closes, rewinds,
// action triggers, skipping, the end with its records and analytics, non-forced tutorials, and the
// timers and listeners that end with their step or their run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "definitions/ActionDefinition.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Log.h"

using namespace platform;
using namespace zelko;

namespace tutorial_test {
namespace {

constexpr int32_t kTour = 11, kNext = 12, kOther = 13;
constexpr int32_t kDoneAction = ActionDefinition::kCompleteTutorial;

class TutorialManagerTest : public TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    heard_ = CoreHandler::OnGameActionEvent().Connect([this](const ActionData& action) {
      actions_.push_back(action);
      order_.push_back("action " + std::to_string(action.id));
    });
    ended_ = manager_->OnTutorialEnd.Connect([this](TutorialDetail* t) { order_.push_back("end " + t->name); });
    exits_ = manager_->OnTutorialStepExit.Connect([this](TutorialStep* s) { order_.push_back("exit " + s->name); });
    enters_ = manager_->OnTutorialStepEnter.Connect([this](TutorialStep* s) { entered_.push_back(s->id); });
  }
  void TearDown() override {
    heard_.Disconnect();
    TutorialTest::TearDown();
  }
  static UserTutorial& Progress() { return *UserTutorial::Ins(); }
  // The tutorial's instruction copy tapped (anywhere on the screen: it is full-screen).
  void TapInstruction() { Tap({500, 100}); }
  int CompleteActions(int32_t tutorialId) const {
    int n = 0;
    for (const auto& a : actions_) n += a.id == kDoneAction && a.arg1 == tutorialId;
    return n;
  }

  std::vector<ActionData> actions_;
  std::vector<std::string> order_;
  std::vector<int32_t> entered_;
  Connection heard_, ended_, exits_, enters_;
};

TEST_F(TutorialManagerTest, ATriggerStartsItsTutorialAFrameAfterItIsEnabledOnlyWhenItsDependencyWasPlayed) {
  AddTutorial(kTour);
  AddDialogStep(kTour, 101);
  AddTutorial(kNext)->dependOnTutorial = kTour;
  AddDialogStep(kNext, 201);
  auto* object = GameObject::Create("Trigger", screen_);
  object->SetActive(false);
  auto* trigger = object->AddComponent<UITutorialTrigger>();
  trigger->activeOnStart = true;
  trigger->tutorialId = TutorialId(kNext);
  object->SetActive(true);
  Frames(3);
  EXPECT_FALSE(manager_->IsTutorialPlaying()) << "the tutorial it depends on is not played";

  object->SetActive(false);
  trigger->tutorialId = TutorialId(kTour);
  object->SetActive(true);
  EXPECT_FALSE(manager_->IsTutorialPlaying());
  Step();
  EXPECT_TRUE(manager_->IsPlaying(TutorialId(kTour))) << "one frame after it is enabled";
  Dialog()->Hide();
  EXPECT_TRUE(Progress().IsTutorialPlayed(kTour));

  object->SetActive(false);
  object->SetActive(true);
  Frames(2);
  EXPECT_FALSE(manager_->IsTutorialPlaying()) << "played already";

  object->SetActive(false);
  trigger->tutorialId = TutorialId(kNext);
  object->SetActive(true);
  Frames(2);
  EXPECT_TRUE(manager_->IsPlaying(TutorialId(kNext))) << "now that its dependency is played";

  // Disabled before its frame: nothing.
  Dialog()->Hide();
  Progress().ResetTutorial(kNext);
  trigger->TriggerUpdate();
  object->SetActive(false);
  Frames(2);
  EXPECT_FALSE(manager_->IsTutorialPlaying());
}

TEST_F(TutorialManagerTest, OneTutorialAtATime) {
  AddTutorial(kTour);
  AddDialogStep(kTour, 101);
  AddTutorial(kOther);
  AddDialogStep(kOther, 301);
  Start(kTour);
  log_.Clear();
  manager_->StartTutorial(kTour);
  EXPECT_TRUE(log_.lines().empty()) << "the running one again: nothing, not even a word";
  manager_->StartTutorial(kOther);
  EXPECT_TRUE(log_.Contains("Tutorial Tutorial11 is running. Can not start tutorial Tutorial13"));
  EXPECT_TRUE(manager_->IsPlayingStep(TutorialId(kTour), TutorialStepId(999, 101))) << "goes on undisturbed";
  EXPECT_TRUE(Shown(Dialog()));

  log_.Clear();
  Dialog()->Hide();
  manager_->StartTutorial(4242);
  EXPECT_TRUE(log_.Contains("Can not find tutorial 4242"));
  EXPECT_FALSE(manager_->IsTutorialPlaying());
}

TEST_F(TutorialManagerTest, TheRunResumesAtTheSavedStepWhichPlaysAgain) {
  AddTutorial(kTour);
  AddDialogStep(kTour, 101);
  AddDialogStep(kTour, 102)->saveStep = true;
  AddDialogStep(kTour, 103);
  Start(kTour);
  EXPECT_EQ(CurrentStepId(), 101);
  Dialog()->Hide();
  EXPECT_EQ(CurrentStepId(), 102);
  EXPECT_EQ(Progress().GetCurrentStep(kTour), 102) << "saved as it begins";
  manager_->EndTutorial();

  Progress().ResetTutorial(kTour);
  test_support::TrackingProbe::Start();
  Start(kTour);
  EXPECT_EQ(CurrentStepId(), 102) << "the saved step itself";
  Dialog()->Hide();
  EXPECT_EQ(StepParameter(0), "1") << "the first step of this run, though it is the second of the tutorial";
  Dialog()->Hide();
  EXPECT_FALSE(manager_->IsTutorialPlaying());

  // A saved step that is no longer in the tutorial: from the first.
  Progress().SetCurrentStep(kTour, 999);
  Progress().ResetTutorial(kTour);
  Start(kTour);
  EXPECT_EQ(CurrentStepId(), 101);
}

TEST_F(TutorialManagerTest, ADialogStepShowsOnlyItsDialogAndTheLastStepEndsInOrder) {
  AddTutorial(kTour);
  auto first = AddDialogStep(kTour, 101);
  first->instruction = "not shown";
  AddInstructionStep(kTour, 102)->delayStart = 0.5f;
  Start(kTour);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Shown(Dialog()));
  EXPECT_EQ(Dialog()->header->text(), "Title 101");
  EXPECT_EQ(Dialog()->content->text(), "Content 101");
  EXPECT_FALSE(Shown(Instruction())) << "a dialog step shows only its dialog";
  EXPECT_TRUE(manager_->container->activeInHierarchy());
  EXPECT_FALSE(skip_->gameObject()->activeSelf()) << "this tutorial allows no skipping";

  Dialog()->Hide();
  EXPECT_EQ(CurrentStepId(), 102);
  EXPECT_TRUE(manager_->lockTouchMask->activeSelf()) << "touches blocked while the step waits to show";
  EXPECT_FALSE(Shown(Instruction()));
  Advance(0.45, 0.05);
  EXPECT_FALSE(Shown(Instruction()));
  Advance(0.1, 0.05);
  EXPECT_FALSE(manager_->lockTouchMask->activeSelf());
  ASSERT_TRUE(Shown(Instruction()));
  EXPECT_EQ(Instruction()->instruction(), "Do 102");
  Advance(1, 0.05);  // typed
  order_.clear();
  test_support::TrackingProbe::Start();
  TapInstruction();
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"tutorial_step", "tutorial_complete"}));
  EXPECT_EQ(StepParameter(0), "2");
  EXPECT_EQ(order_, (std::vector<std::string>{"exit Step102", "end Tutorial11",
                                               "action " + std::to_string(kDoneAction)}));
  EXPECT_TRUE(Progress().IsTutorialPlayed(kTour));
  ASSERT_EQ(CompleteActions(kTour), 1);
  EXPECT_EQ(actions_.back().arg2, -1);
  EXPECT_FALSE(manager_->IsTutorialPlaying());
  EXPECT_EQ(manager_->currentStep, nullptr);
  EXPECT_TRUE(manager_->container->activeInHierarchy()) << "the container stays";
  EXPECT_FALSE(Shown(Instruction()));
}

TEST_F(TutorialManagerTest, AFocusedButtonClosesItsStepOnItsLastPressAndEachEarlierPressRewinds) {
  AddTutorial(kTour);
  auto rewound = AddInstructionStep(kTour, 101);
  rewound->rewind = 3;
  AddInstructionStep(kTour, 102)->rewind = 0;
  AddInstructionStep(kTour, 103)->rewind = 1;
  auto* target = MarkedButton("Target", {0, -400}, {101, 102, 103});
  int pressed = 0;
  target->onClick.Add([&] { ++pressed; });
  std::vector<bool> rewinding;
  auto watch = manager_->OnTutorialStepEnter.Connect([&](TutorialStep*) { rewinding.push_back(manager_->StepRewinding()); });
  Start(kTour);
  EXPECT_EQ(manager_->focusedButton.get(), target);
  EXPECT_TRUE(Shown(focus_));
  EXPECT_TRUE(Shown(hand_)) << "the hand points at the target";
  EXPECT_TRUE(animator_->GetBool("Touch"));
  Advance(1, 0.05);  // shrunk, typed
  EXPECT_FALSE(Instruction()->Button()->interactable()) << "with a focused button only that button goes on";

  const Vector2 at{500, 1000 - 400};
  for (int press = 1; press <= 2; ++press) {
    Tap(at);
    EXPECT_EQ(CurrentStepId(), 101) << "press " << press;
    EXPECT_TRUE(manager_->StepRewinding());
  }
  Tap(at);
  EXPECT_EQ(pressed, 3) << "the button's own action runs at every press";
  EXPECT_EQ(CurrentStepId(), 102) << "the third press closes";
  EXPECT_EQ(entered_, (std::vector<int32_t>{101, 101, 101, 102}));
  EXPECT_EQ(rewinding, (std::vector<bool>{false, true, true, false}));
  Advance(1, 0.05);
  Tap(at);
  EXPECT_EQ(CurrentStepId(), 103) << "rewind 0: one press";
  Advance(1, 0.05);
  Tap(at);
  EXPECT_FALSE(manager_->IsTutorialPlaying()) << "rewind 1: one press";
  EXPECT_EQ(manager_->focusedButton.get(), nullptr);
  Tap(at);
  EXPECT_EQ(pressed, 6);
  EXPECT_EQ(entered_.size(), 5u) << "the listener left with the tutorial";
}

TEST_F(TutorialManagerTest, AClosedStepWaitsForItsActionWhateverItsArguments) {
  AddTutorial(kTour);
  auto waiting = AddInstructionStep(kTour, 101);
  waiting->autoNextStep = false;
  waiting->actionTrigger = 5;
  AddInstructionStep(kTour, 102)->autoNextStep = false;
  AddDialogStep(kTour, 103);
  Start(kTour);
  Advance(1, 0.05);
  TapInstruction();
  EXPECT_FALSE(manager_->StepOpen());
  EXPECT_EQ(CurrentStepId(), 101) << "the closed step stays current";
  EXPECT_FALSE(Shown(Instruction()));
  CoreHandler::DoAction(ActionData(6), 1);
  CoreHandler::DoAction(ActionData(4, 5), 1);
  EXPECT_EQ(CurrentStepId(), 101);
  CoreHandler::DoAction(ActionData(5, 7, 8, 9), 3);
  EXPECT_EQ(CurrentStepId(), 102);
  EXPECT_TRUE(manager_->StepOpen());
  CoreHandler::DoAction(ActionData(5), 1);
  EXPECT_EQ(CurrentStepId(), 102) << "the listener is gone";

  Advance(1, 0.05);
  TapInstruction();
  EXPECT_EQ(CurrentStepId(), 102) << "no action: it waits for a caller";
  manager_->ProcessNextStep(kOther);
  EXPECT_EQ(CurrentStepId(), 102) << "not that tutorial";
  manager_->ProcessNextStep(kTour);
  EXPECT_EQ(CurrentStepId(), 103);
}

TEST_F(TutorialManagerTest, ProcessNextStepWithoutStepsLeftEndsTheTutorialLogged) {
  AddTutorial(kTour);
  AddInstructionStep(kTour, 101)->autoNextStep = false;
  Start(kTour);
  manager_->ProcessNextStep(kTour);
  EXPECT_TRUE(log_.Contains("Tutorial Tutorial11 has no step left"));
  EXPECT_FALSE(manager_->IsTutorialPlaying());
  EXPECT_TRUE(Progress().IsTutorialPlayed(kTour));
  EXPECT_EQ(CompleteActions(kTour), 1);

  // A tutorial authored without steps ends the same way.
  log_.Clear();
  AddTutorial(kOther);
  Start(kOther);
  EXPECT_TRUE(log_.Contains("Tutorial Tutorial13 has no step left"));
  EXPECT_FALSE(manager_->IsTutorialPlaying());
}

TEST_F(TutorialManagerTest, SkippingHidesTheDialogWithoutClosingTheStep) {
  auto tour = AddTutorial(kTour);
  tour->allowSkip = true;
  AddDialogStep(kTour, 101);
  AddDialogStep(kTour, 102);
  Start(kTour);
  EXPECT_TRUE(skip_->gameObject()->activeSelf());
  auto* shownDialog = Dialog();
  test_support::TrackingProbe::Start();
  order_.clear();
  Tap({500 + 380, 1000 + 940});
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"tutorial_skip"}));
  EXPECT_FALSE(Shown(shownDialog));
  EXPECT_EQ(Dialog(), nullptr) << "forgotten: the next start makes a new one";
  EXPECT_EQ(order_, (std::vector<std::string>{"end Tutorial11", "action " + std::to_string(kDoneAction)}))
      << "no step closed";
  EXPECT_TRUE(Progress().IsTutorialPlayed(kTour));
  EXPECT_FALSE(skip_->gameObject()->activeSelf());
}

TEST_F(TutorialManagerTest, ACustomDialogLeftFromASkippedRunClosesNothingOfALaterOne) {
  ObjectTemplates::Register("Tests/CustomDialog", [](GameObject* root) {
    RectTransform::Of(root)->set_sizeDelta({500, 300});
    root->AddComponent<UITutorialDialog>();
  });
  AddTutorial(kTour)->allowSkip = true;
  AddDialogStep(kTour, 101)->customDialog = PrefabRef("Tests/CustomDialog");
  AddTutorial(kOther);
  AddDialogStep(kOther, 301);
  AddDialogStep(kOther, 302);
  Start(kTour);
  auto* custom = FindObjectOfType<UITutorialDialog>();
  std::vector<UITutorialDialog*> dialogs = FindObjectsOfType<UITutorialDialog>();
  UITutorialDialog* copy = nullptr;
  for (auto* d : dialogs)
    if (d->gameObject()->name().find("CustomDialog") != std::string::npos) copy = d;
  (void)custom;
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(Shown(copy));
  EXPECT_FALSE(Shown(Dialog())) << "the tutorial's own dialog stays hidden";
  manager_->SkipTutorial();
  EXPECT_TRUE(Shown(copy)) << "stays until it hides";
  Start(kOther);
  EXPECT_EQ(CurrentStepId(), 301);
  const Ref<GameObject> copyObject(copy->gameObject());
  copy->Hide();
  Step();
  EXPECT_FALSE(copyObject) << "destroyed";
  EXPECT_EQ(CurrentStepId(), 301) << "and without effect on the tutorial running now";
  EXPECT_TRUE(manager_->StepOpen());
}

TEST_F(TutorialManagerTest, ANonForcedTutorialEndsOnAnyOtherButtonAndItsListenersEndWithIt) {
  auto tour = AddTutorial(kTour);
  tour->nonForce = true;
  AddInstructionStep(kTour, 101);
  AddStep(kTour, 102);  // no instruction: the screen stays free to tap
  auto* target = MarkedButton("Target", {0, -400}, {101});
  auto* other = MakeButton("Other", screen_, {200, 100}, {0, 400});
  AddTutorial(kNext);
  AddInstructionStep(kNext, 201);
  Start(kTour);
  EXPECT_GE(manager_->OtherButtonsListened(), 2u);
  EXPECT_FALSE(Shown(focus_)) << "a non-forced focus is never drawn";
  EXPECT_FLOAT_EQ(focus_->UnmaskedImage()->color().a, 0);
  Advance(1, 0.05);
  Tap({500, 600});
  EXPECT_EQ(CurrentStepId(), 102) << "the focused button goes on";
  test_support::TrackingProbe::Start();
  Tap({500, 1400});
  EXPECT_FALSE(manager_->IsTutorialPlaying()) << "another button ends it";
  EXPECT_TRUE(EventNames().empty()) << "without an analytics event";
  EXPECT_TRUE(Progress().IsTutorialPlayed(kTour));
  EXPECT_EQ(manager_->OtherButtonsListened(), 0u);

  // Ended by its last step this time: the buttons it listened to no longer end anything.
  Progress().ResetTutorial(kTour);
  Progress().SetCurrentStep(kTour, -1);
  Start(kTour);
  Advance(1, 0.05);
  Tap({500, 600});
  Advance(1, 0.05);
  manager_->CloseStep();
  ASSERT_FALSE(manager_->IsTutorialPlaying());
  EXPECT_EQ(manager_->OtherButtonsListened(), 0u);
  Start(kNext);
  other->Click();
  target->Click();
  EXPECT_TRUE(manager_->IsPlaying(TutorialId(kNext))) << "a forced tutorial after it is not ended by old listeners";
}

TEST_F(TutorialManagerTest, AStepTimerBelongsToItsStep) {
  AddTutorial(kTour);
  auto timed = AddDialogStep(kTour, 101);
  timed->autoCloseStep = true;
  timed->closeAfterSeconds = 3;
  AddDialogStep(kTour, 102);
  auto lone = AddInstructionStep(kTour, 103);
  lone->autoCloseStep = true;
  lone->closeAfterSeconds = 2;
  AddInstructionStep(kTour, 104);
  auto focused = AddInstructionStep(kTour, 105);
  focused->autoCloseStep = true;
  focused->closeAfterSeconds = 1;
  AddInstructionStep(kTour, 106);
  MarkedButton("Target", {0, -400}, {105});
  Start(kTour);
  Time::set_timeScale(0);
  Advance(3.1, 0.1);
  Time::set_timeScale(1);
  EXPECT_EQ(CurrentStepId(), 102) << "a dialog step's timer hides its dialog, in real time";

  // Closed early, the next dialog step shows the same dialog: the old timer does not hide it.
  Progress().ResetTutorial(kTour);
  manager_->EndTutorial();
  Start(kTour);
  Advance(1, 0.1);
  Dialog()->Hide();
  ASSERT_EQ(CurrentStepId(), 102);
  Advance(3, 0.1);
  EXPECT_EQ(CurrentStepId(), 102);
  EXPECT_TRUE(Shown(Dialog()));

  // A step without dialog and focus closes on its timer, but not after it was closed another way.
  Dialog()->Hide();
  ASSERT_EQ(CurrentStepId(), 103);
  Advance(1, 0.05);
  TapInstruction();
  ASSERT_EQ(CurrentStepId(), 104);
  Advance(2, 0.05);
  EXPECT_EQ(CurrentStepId(), 104) << "the timer of 103 ended with 103";
  Advance(1, 0.05);
  TapInstruction();
  ASSERT_EQ(CurrentStepId(), 105);
  Advance(2, 0.05);
  EXPECT_EQ(CurrentStepId(), 105) << "a step with a focus target is not closed by its timer";
}

TEST_F(TutorialManagerTest, AStepThatWaitsStopsWhenItsTutorialEndsMeanwhile) {
  AddTutorial(kTour);
  AddInstructionStep(kTour, 101)->delayStart = 1;
  AddTutorial(kOther);
  auto later = AddInstructionStep(kOther, 301);
  later->delayStart = 2;
  Start(kTour);
  EXPECT_TRUE(manager_->lockTouchMask->activeSelf());
  manager_->EndTutorial();
  EXPECT_FALSE(manager_->lockTouchMask->activeSelf());
  Start(kOther);
  Advance(1.5, 0.05);
  EXPECT_TRUE(manager_->lockTouchMask->activeSelf()) << "the old step's wait does not lift the new step's lock";
  EXPECT_FALSE(Shown(Instruction()));
  Advance(0.6, 0.05);
  EXPECT_TRUE(Shown(Instruction()));
  EXPECT_EQ(Instruction()->instruction(), "Do 301");
}

TEST_F(TutorialManagerTest, StepHandlersReactToTheirStepIdAlone) {
  AddTutorial(kTour);
  AddInstructionStep(kTour, 101)->rewind = 2;
  AddInstructionStep(kTour, 102);
  MarkedButton("Target", {0, -400}, {101});
  auto* object = GameObject::Create("Handlers", screen_);
  object->SetActive(false);
  auto* handler = object->AddComponent<TutorialHandler>();
  std::vector<std::string> heard;
  auto& onFirst = handler->Add(TutorialStepId(kOther, 101));  // another tutorial's id: still this step
  onFirst.onEnter.AddPersistentListener([&](TutorialStep* s) { heard.push_back("enter " + s->name); });
  onFirst.onExit.AddPersistentListener([&](TutorialStep* s) { heard.push_back("exit " + s->name); });
  handler->Add(TutorialStepId(kTour, 555)).onEnter.AddPersistentListener([&](TutorialStep*) { heard.push_back("555"); });
  object->SetActive(true);
  EXPECT_EQ(manager_->stepHandlers.size(), 2u);
  Start(kTour);
  Advance(1, 0.05);
  Tap({500, 600});
  Tap({500, 600});
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Step101", "enter Step101", "exit Step101"}));
  object->SetActive(false);
  EXPECT_TRUE(manager_->stepHandlers.empty());
}

TEST_F(TutorialManagerTest, TheAnalyticsOfARun) {
  auto tour = AddTutorial(kTour, "first_tour");
  AddDialogStep(kTour, 101);
  AddDialogStep(kTour, 102);
  Start(kTour);
  Dialog()->Hide();
  Dialog()->Hide();
  const auto& events = test_support::TrackingProbe::Events();
  std::vector<std::string> seen;
  for (const auto& e : events) {
    if (e.name.rfind("tutorial_", 0) != 0) continue;
    EXPECT_EQ(e.parameters.at("tutorial_id"), "first_tour") << e.name;
    seen.push_back(e.name + (e.parameters.count("step") ? " " + e.parameters.at("step") : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"tutorial_begin", "tutorial_step 1", "tutorial_step 2", "tutorial_complete"}));
}

TEST_F(TutorialManagerTest, ATutorialSurvivesARestartAtItsResumePoint) {
  auto design = [] {
    ClearDesign();
    AddTutorial(kTour);
    AddDialogStep(kTour, 101);
    AddDialogStep(kTour, 102)->saveStep = true;
    AddDialogStep(kTour, 103);
  };
  design();
  Start(kTour);
  Dialog()->Hide();
  ASSERT_EQ(CurrentStepId(), 102);
  Advance(25, 0.5);  // the periodic save

  Application::Reset();
  RegisterTemplates();
  test_support::TrackingProbe::Start();
  canvas_ = GameObject::Create("Canvas");
  RectTransform::Of(canvas_);
  canvas_->AddComponent<Canvas>();
  design();
  BuildManager();
  EXPECT_FALSE(Progress().IsTutorialPlayed(kTour));
  EXPECT_EQ(Progress().GetCurrentStep(kTour), 102);
  auto* object = GameObject::Create("Trigger", screen_);
  object->SetActive(false);
  auto* trigger = object->AddComponent<UITutorialTrigger>();
  trigger->activeOnStart = true;
  trigger->tutorialId = TutorialId(kTour);
  object->SetActive(true);
  Frames(2);
  EXPECT_EQ(CurrentStepId(), 102) << "the saved step again";
  Dialog()->Hide();
  Dialog()->Hide();
  EXPECT_TRUE(Progress().IsTutorialPlayed(kTour));
  EXPECT_EQ(StepParameter(0), "1");
  EXPECT_EQ(StepParameter(1), "2");
}

}  // namespace
}  // namespace tutorial_test
