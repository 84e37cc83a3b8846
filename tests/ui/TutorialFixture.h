/*
 * Builds a tutorial scene for a test and gives it the means to author, run and observe tutorials.
 * SetUp prepares the templates, the event recording and an empty tutorial asset, then wires the
 * manager to its views. A test adds tutorials and steps to that shared asset, places marked
 * buttons on the screen and calls Start, which hands over only the tutorial's id. The outcome is
 * read from the manager's current step and views, or from the recorded events.
 */
#pragma once
// A tutorial manager with all its views over the 1000 x 2000 test canvas, two templates (a dialog and a
// full-screen instruction), a small screen of buttons, and helpers that author tutorials and steps into
// the tutorial asset. Analytics go to a recording vendor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "platform/Animator.h"
#include "platform/ObjectTemplate.h"
#include "player/CoreHandler.h"
#include "player/UserTutorial.h"
#include "support/TrackingProbe.h"
#include "ui/tutorial/TutorialAsset.h"
#include "ui/tutorial/TutorialHandler.h"
#include "ui/tutorial/TutorialManager.h"
#include "ui/tutorial/UITutorialDialog.h"
#include "ui/tutorial/UITutorialFocus.h"
#include "ui/tutorial/UITutorialHand.h"
#include "ui/tutorial/UITutorialInstruction.h"
#include "ui/tutorial/UITutorialStepFocus.h"
#include "ui/tutorial/UITutorialTrigger.h"

namespace tutorial_test {

// These names tie RegisterTemplates to AddTutorial: a template is registered under the same string
// that the tutorial's PrefabRef holds.
inline constexpr const char* kDialogTemplate = "Tests/TutorialDialog";
inline constexpr const char* kInstructionTemplate = "Tests/TutorialInstruction";

class TutorialTest : public widget_test::WidgetTest {
 protected:
  // The base SetUp comes first because BuildManager hangs its objects under canvas_. The manager
  // is built last, so it wakes with the templates registered, the recording started and the asset
  // empty.
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterTemplates();
    test_support::TrackingProbe::Start();
    ClearDesign();
    BuildManager();
  }

  static void RegisterTemplates() {
    platform::ObjectTemplates::Register(kDialogTemplate, [](platform::GameObject* root) {
      auto* rect = platform::RectTransform::Of(root);
      rect->set_sizeDelta({600, 400});
      auto* dialog = root->AddComponent<zelko::UITutorialDialog>();
      dialog->header = platform::Ref<platform::Text>(AddLabel(MakeRect("Header", root, {600, 80}, {0, 150})->gameObject()));
      dialog->content = platform::Ref<platform::Text>(AddLabel(MakeRect("Content", root, {600, 200})->gameObject()));
    });
    platform::ObjectTemplates::Register(kInstructionTemplate, [](platform::GameObject* root) {
      auto* rect = platform::RectTransform::Of(root);
      // Anchors on opposite corners with a zero size delta stretch the rectangle over its whole
      // parent, whatever the parent's size.
      rect->set_anchorMin({0, 0});
      rect->set_anchorMax({1, 1});
      rect->set_sizeDelta({0, 0});
      // The whole screen takes the taps, through a clear image.
      auto* catcher = root->AddComponent<platform::Image>();
      catcher->set_color({0, 0, 0, 0});
      auto* button = root->AddComponent<platform::Button>();
      button->targetGraphic = platform::Ref<platform::Graphic>(catcher);
      auto* view = root->AddComponent<zelko::UITutorialInstruction>();
      auto* overlay = Fill("Overlay", root)->gameObject();
      // The overlay is a child and so is drawn over the root's clear image; as a raycast target it
      // would stand between a tap and that image.
      overlay->AddComponent<platform::Image>()->raycastTarget = false;
      view->overlay = platform::Ref<platform::GameObject>(overlay);
      view->instructionText = platform::Ref<platform::Text>(AddLabel(MakeRect("Box", root, {800, 200}, {0, 700})->gameObject()));
      auto* hint = MakeRect("Continue", root, {300, 60}, {0, 560})->gameObject();
      view->continueText = platform::Ref<platform::GameObject>(hint);
    });
  }

  // Steps refer to their tutorial by id alone, so both lists are emptied together: a leftover step
  // of tutorial 1 would otherwise join the next test's tutorial 1.
  static void ClearDesign() {
    auto* asset = zelko::TutorialAsset::Ins();
    asset->tutorials.clear();
    asset->steps.clear();
  }

  // A tutorial with both templates.
  static std::shared_ptr<zelko::TutorialDetail> AddTutorial(int32_t id, const std::string& trackingId = "") {
    auto tutorial = std::make_shared<zelko::TutorialDetail>("Tutorial" + std::to_string(id));
    tutorial->id = id;
    // Without a tracking id, one is derived from the id: tutorial 3 gets "t3".
    tutorial->trackingId = trackingId.empty() ? "t" + std::to_string(id) : trackingId;
    tutorial->defaultDialog = zelko::PrefabRef(kDialogTemplate);
    tutorial->defaultInstruction = zelko::PrefabRef(kInstructionTemplate);
    // The asset and the caller share one object, so a test can still change the tutorial through
    // the returned pointer.
    zelko::TutorialAsset::Ins()->tutorials.push_back(tutorial);
    return tutorial;
  }
  // Appends a bare step, with no dialog or instruction text, in call order. AddDialogStep and
  // AddInstructionStep build on it and fill in texts that carry the id, such as "Title 2" or "Do
  // 2" for step 2.
  static std::shared_ptr<zelko::TutorialStep> AddStep(int32_t tutorialId, int32_t id) {
    auto step = std::make_shared<zelko::TutorialStep>("Step" + std::to_string(id));
    step->id = id;
    step->tutorialId = tutorialId;
    zelko::TutorialAsset::Ins()->steps.push_back(step);
    return step;
  }
  static std::shared_ptr<zelko::TutorialStep> AddDialogStep(int32_t tutorialId, int32_t id) {
    auto step = AddStep(tutorialId, id);
    step->dialogTitle = "Title " + std::to_string(id);
    step->dialogContent = "Content " + std::to_string(id);
    return step;
  }
  static std::shared_ptr<zelko::TutorialStep> AddInstructionStep(int32_t tutorialId, int32_t id) {
    auto step = AddStep(tutorialId, id);
    step->instruction = "Do " + std::to_string(id);
    return step;
  }

  // The manager and its views, wired before they wake.
  void BuildManager() {
    auto* root = Fill("Tutorial", canvas_)->gameObject();
    // While the root is inactive, components added to it and below it do not wake, so the
    // references can be filled in any order until SetActive(true) at the end.
    root->SetActive(false);
    manager_ = root->AddComponent<zelko::TutorialManager>();
    auto* container = Fill("Container", root)->gameObject();
    manager_->container = platform::Ref<platform::GameObject>(container);

    auto* focusObject = MakeRect("Focus", container, {100, 100})->gameObject();
    focus_ = focusObject->AddComponent<zelko::UITutorialFocus>();
    // Far larger than the canvas so that it still covers the screen when its parent, the focus
    // object, sits off centre: it reaches 10000 units each way on a 1000 x 2000 screen.
    auto* lock = MakeRect("Lock", focusObject, {20000, 20000})->gameObject()->AddComponent<platform::Image>();
    lock->raycastTarget = false;
    focus_->lockTouchMask = platform::Ref<platform::Image>(lock);
    auto* frame = Fill("Frame", focusObject)->gameObject();
    frame->AddComponent<platform::Image>()->raycastTarget = false;
    focus_->unmaskedNode = platform::Ref<platform::GameObject>(frame);
    manager_->focus = platform::Ref<zelko::UITutorialFocus>(focus_);

    auto* handObject = MakeRect("Hand", container, {80, 80})->gameObject();
    hand_ = handObject->AddComponent<zelko::UITutorialHand>();
    animator_ = MakeRect("Gesture", handObject, {80, 80})->gameObject()->AddComponent<platform::Animator>();
    hand_->animator = platform::Ref<platform::Animator>(animator_);
    manager_->hand = platform::Ref<zelko::UITutorialHand>(hand_);

    skip_ = MakeButton("Skip", container, {200, 80}, {380, 940});
    manager_->skipButton = platform::Ref<platform::Button>(skip_);
    auto* lockTouch = Fill("LockTouch", container)->gameObject();
    lockTouch->AddComponent<platform::Image>();
    lockTouch->SetActive(false);
    manager_->lockTouchMask = platform::Ref<platform::GameObject>(lockTouch);
    root->SetActive(true);
    // Drawn over the screen that the tests build under the canvas later.
    screen_ = MakeRect("Screen", canvas_, {1000, 2000})->gameObject();
    // Later siblings are drawn on top and screen_ was created after the root, so the root is moved
    // back to the end. Objects added under screen_ stay beneath the tutorial.
    root->transform().SetAsLastSibling();
  }

  // A button of the screen with a focus marker for the given steps.
  platform::Button* MarkedButton(const std::string& name, platform::Vector2 centre, std::vector<int32_t> steps,
                                 bool active = true) {
    auto* button = MakeButton(name, screen_, {200, 100}, centre);
    // Kept inactive until the marker has its step ids and has been Reset, so the marker is not
    // enabled half filled.
    button->gameObject()->SetActive(false);
    auto* marker = button->gameObject()->AddComponent<zelko::UITutorialStepFocus>();
    // The tutorial id is fixed at 1, so these markers only name steps of tutorial 1: steps {2, 3}
    // become the pairs (1, 2) and (1, 3).
    for (int32_t id : steps) marker->tutorialStepIds.push_back(TutorialStepId(1, id));
    marker->Reset();
    button->gameObject()->SetActive(active);
    return button;
  }

  // Runs one Step after the start, so callers look at the state after that update.
  void Start(int32_t tutorialId) {
    manager_->StartTutorial(tutorialId);
    Step();
  }
  // Returns -1 when there is no current step, so authored steps need other ids.
  int32_t CurrentStepId() const { return manager_->currentStep ? manager_->currentStep->id : -1; }
  zelko::UITutorialDialog* Dialog() const { return manager_->dialog.get(); }
  zelko::UITutorialInstruction* Instruction() const { return manager_->instruction.get(); }
  // Accepts null, so Dialog() and Instruction() can be passed straight in. An inactive ancestor
  // also counts as not shown.
  static bool Shown(const platform::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }

  static std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    // A match at position 0 is required, so names that merely contain "tutorial_" further on are
    // left out.
    for (const auto& e : test_support::TrackingProbe::Events())
      if (e.name.rfind("tutorial_", 0) == 0) names.push_back(e.name);
    return names;
  }
  // The index is zero-based and counts only "tutorial_step" events, since seen advances only after
  // the name has matched. With two such events, index 1 gives the second and index 2 gives an
  // empty string.
  static std::string StepParameter(size_t index) {
    size_t seen = 0;
    for (const auto& e : test_support::TrackingProbe::Events())
      if (e.name == "tutorial_step" && seen++ == index) return e.parameters.at("step");
    return "";
  }

  // Plain pointers to scene objects that BuildManager creates; the fixture does not delete them.
  zelko::TutorialManager* manager_ = nullptr;
  zelko::UITutorialFocus* focus_ = nullptr;
  zelko::UITutorialHand* hand_ = nullptr;
  platform::Animator* animator_ = nullptr;
  platform::Button* skip_ = nullptr;
  platform::GameObject* screen_ = nullptr;
};

}  // namespace tutorial_test
