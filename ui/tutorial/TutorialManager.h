#pragma once
// Runs the tutorials of the TutorialAsset, one at a time. A step waits its delay (touches blocked),
// shows a dialog, or an instruction with an optional focus and pointing hand, announces itself to the
// step handlers of the scene, and closes when the dialog hides, the instruction is tapped, the focused
// button has been pressed often enough or its timer runs out. Then the next step begins at once, or when
// a game action arrives, or when a caller asks; without steps left the tutorial ends, is recorded as
// played and raises the game action "Complete Tutorial". The skip button ends it early, and in a
// non-forced tutorial so does a tap on any other button.
//
// Whatever a step sets going ends with the step: its timers, its late focus and its routine; whatever a
// run sets going ends with the run: the listeners of the other buttons and of the game-action bus.
//
// Placed in a scene with its views; set its references before it wakes (build its object inactive),
// since it hides the container and wires the skip button when it does. A manager without views runs
// the steps all the same and shows nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/Singleton.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "ui/tutorial/TutorialAsset.h"

namespace platform {
class Button;
class Camera;
class RectTransform;
}  // namespace platform

namespace zelko {

struct ActionData;
class UITutorialDialog;
class UITutorialFocus;
class UITutorialHand;
class UITutorialInstruction;
class UITutorialStepFocus;

using TutorialStepHandlers = std::vector<std::shared_ptr<TutorialStepHandler>>;

class TutorialManager : public SingletonMono<TutorialManager> {
 public:
  // A button listened to while a non-forced tutorial runs: its clicks are raised with the wrapper.
  class EventButtonClicked {
   public:
    explicit EventButtonClicked(platform::Button* button);
    platform::Ref<platform::Button> button;
    platform::Event<EventButtonClicked*> OnClicked;
    void RemoveEvent() { click_.Disconnect(); }

   private:
    platform::Connection click_;
  };

  // Blocks touches while a step waits to show and while a late focus waits.
  platform::Ref<platform::GameObject> lockTouchMask;
  // Parent of the views; shown when a tutorial starts.
  platform::Ref<platform::GameObject> container;
  platform::Ref<UITutorialHand> hand;
  platform::Ref<UITutorialFocus> focus;
  // Shown while a tutorial that allows skipping runs.
  platform::Ref<platform::Button> skipButton;

  // The running tutorial's copies of its templates.
  platform::Ref<UITutorialInstruction> instruction;
  platform::Ref<UITutorialDialog> dialog;
  // The button of the current step's focus target.
  platform::Ref<platform::Button> focusedButton;

  // None when idle.
  std::shared_ptr<TutorialDetail> tutorial;
  // Not begun yet, in play order.
  std::vector<std::shared_ptr<TutorialStep>> tutorialSteps;
  // Begun last; stays after it closes, until the next one begins or the tutorial ends.
  std::shared_ptr<TutorialStep> currentStep;
  // Presses of the focused button the current step still takes.
  int32_t rewind = 0;
  // Steps begun in this run.
  int32_t stepCount = 0;
  TutorialStepHandlers stepHandlers;
  std::vector<platform::Ref<UITutorialStepFocus>> stepFocuses;

  platform::Event<TutorialDetail*> OnTutorialStart;
  platform::Event<TutorialDetail*> OnTutorialEnd;
  platform::Event<TutorialStep*> OnTutorialStepEnter;
  platform::Event<TutorialStep*> OnTutorialStepExit;

  // True while the current step is announced again by a press of its focused button.
  bool StepRewinding() const { return stepRewinding_; }
  bool IsTutorialPlaying() const { return tutorial != nullptr; }
  bool NonForceTutorial() const { return tutorial && tutorial->nonForce; }
  // The manager's own rectangle.
  platform::RectTransform* Rect();
  // The camera of the master canvas (none for an overlay canvas).
  platform::Camera* CameraUI();

  void StartTutorial(int32_t tutorialId);
  // Begins the next step of that running tutorial without closing the current one. Without a step left
  // the tutorial ends (logged).
  void ProcessNextStep(int32_t tutorialId);
  void CloseStep();
  // One press on the current step.
  void DoNext();
  void SkipTutorial();
  void EndTutorial();
  bool IsPlaying(TutorialId tutorialId) const;
  bool IsPlayingStep(TutorialId tutorialId, TutorialStepId stepId) const;
  void RegisterHandlers(const TutorialStepHandlers& handlers);
  void UnregisterHandlers(const TutorialStepHandlers& handlers);
  void HandleGameAction(const ActionData& action);

  // Focus targets.
  void RegisterStepFocus(UITutorialStepFocus* marker);
  void UnregisterStepFocus(UITutorialStepFocus* marker);
  void OnStepFocusDestroyed(UITutorialStepFocus* marker);
  void SetStepFocus(UITutorialStepFocus* marker);
  void FocusToTarget(platform::RectTransform* target);
  void FocusToPosition(platform::Vector2 screenPoint, platform::Vector2 size);
  void PlayHandDrag(platform::Vector2 from, platform::Vector2 to, float duration);
  void ShowInstructionTapToContinue(bool show);
  void OnFocusButtonClicked();
  void OnInstructionWritingSkipped();

  // Whether the current step is shown and not yet closed.
  bool StepOpen() const { return stepOpen_; }
  // Buttons listened to in the running non-forced tutorial.
  size_t OtherButtonsListened() const { return otherButtons_.size(); }

  // The live manager, without making one (for those that only let go of it).
  static TutorialManager* Existing() { return instance.get(); }

  void Awake() override;

 private:
  void InitUI();
  void BeginNextStep();
  void _ProcessNextStep(std::shared_ptr<TutorialStep> step);
  void ShowStep(const std::shared_ptr<TutorialStep>& step, uint64_t run);
  UITutorialDialog* CreateCustomDialog(const PrefabRef& prefab, uint64_t run);
  void NotifyStepEnter();
  void NotifyStepExit();
  void NotifyStep(platform::Event<TutorialStep*>& event, platform::SceneEvent<TutorialStep*> TutorialStepHandler::*reaction);
  UITutorialStepFocus* FindStepFocus(int32_t stepId) const;
  void AttachFocusedButton(platform::Button* button);
  void ReleaseFocusedButton();
  void CancelStepTimers();
  void ListenOtherButtons();
  void OnOtherButtonClicked(EventButtonClicked* wrapper);
  void RemoveOtherButtons();
  void ShowLock(bool show);

  bool stepRewinding_ = false;
  bool stepOpen_ = false;
  // Counts the steps begun and the runs ended: a routine or a timer of a step that is gone does nothing.
  uint64_t stepRun_ = 0;
  platform::Ref<platform::RectTransform> rect_;
  platform::DelayedCalls delayed_;
  platform::DelayedCall stepTimer_;
  platform::Connection skipClick_;
  platform::Connection focusClick_;
  platform::Connection dialogHide_;
  platform::Connection instructionClick_;
  platform::Connection instructionWritten_;
  platform::Connection actionListener_;
  struct MarkerListener {
    platform::Ref<UITutorialStepFocus> marker;
    platform::Connection destroyed;
  };
  std::vector<MarkerListener> markerListeners_;
  std::vector<std::unique_ptr<EventButtonClicked>> otherButtons_;
};

}  // namespace zelko
