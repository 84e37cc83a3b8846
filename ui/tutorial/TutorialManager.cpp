/*
 * Plays one tutorial at a time as a queue of steps: StartTutorial loads the steps, cut to the
 * saved one, BeginNextStep takes the first off, and ShowStep puts up its dialog, or its
 * instruction and focus. A hidden dialog, a click or a timer leads to CloseStep, which begins the
 * next step, waits for an action or ends the tutorial through EndTutorial. Listeners run in the
 * middle of these methods and may end the tutorial or begin another step, so code that continues
 * after them or after a delay compares `tutorial`, `currentStep` or `stepRun_` with what it held
 * before.
 */
#include "ui/tutorial/TutorialManager.h"

#include <algorithm>

#include "core/util/ListExt.h"
#include "definitions/ActionDefinition.h"
#include "platform/Log.h"
#include "platform/ObjectTemplate.h"
#include "platform/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/RectTransform.h"
#include "player/CoreHandler.h"
#include "player/UserTutorial.h"
#include "tracking/TrackingManager.h"
#include "ui/tutorial/UITutorialDialog.h"
#include "ui/tutorial/UITutorialFocus.h"
#include "ui/tutorial/UITutorialHand.h"
#include "ui/tutorial/UITutorialInstruction.h"
#include "ui/tutorial/UITutorialStepFocus.h"

namespace zelko {

using tracking::TrackingManager;

namespace {
// The copy of an object template under `parent`, with its component T; none (logged) when the template
// is missing or lacks T.
template <class T>
T* CopyTemplate(const PrefabRef& prefab, platform::GameObject* parent, const std::string& what) {
  platform::GameObject* original = platform::ObjectTemplates::Load(prefab.name);
  if (!original) {
    platform::Log::Error("TutorialManager: Can not find the " + what + " template " + prefab.name);
    return nullptr;
  }
  platform::GameObject* copy = platform::Instantiate(original, parent);
  T* view = copy ? copy->GetComponent<T>() : nullptr;
  if (copy && !view) {
    platform::Log::Error("TutorialManager: the " + what + " template " + prefab.name + " has no " +
                         platform::SimpleTypeName<T>());
    platform::Destroy(copy);
  }
  return view;
}
}  // namespace

// The connection captures `this`, so a wrapper must keep its address: ListenOtherButtons holds
// each one in a unique_ptr, and when otherButtons_ grows the pointers move, not the wrappers.
TutorialManager::EventButtonClicked::EventButtonClicked(platform::Button* b) : button(b) {
  if (b)
    click_ = b->onClick.Connect([this] { OnClicked.Invoke(this); });
}

void TutorialManager::Awake() {
  SingletonMono::Awake();
  delayed_.Bind(this);
  if (auto* views = container.get()) views->SetActive(false);
  if (auto* skip = skipButton.get())
    skipClick_ = skip->onClick.Connect([self = platform::Ref<TutorialManager>(this)] {
      if (auto* me = self.get()) me->SkipTutorial();
    });
}

platform::RectTransform* TutorialManager::Rect() {
  if (!rect_.get()) rect_ = platform::Ref<platform::RectTransform>(GetComponent<platform::RectTransform>());
  return rect_.get();
}

platform::Camera* TutorialManager::CameraUI() {
  platform::Canvas* master = platform::UIPopupManager::masterCanvas();
  return master ? master->worldCamera.get() : nullptr;
}

bool TutorialManager::IsPlaying(TutorialId tutorialId) const { return tutorial && tutorial->id == tutorialId.id; }

// Stays true after the step has closed while the tutorial waits for an action or a ProcessNextStep
// call, because CloseStep leaves currentStep set.
bool TutorialManager::IsPlayingStep(TutorialId tutorialId, TutorialStepId stepId) const {
  return currentStep && currentStep->tutorialId == tutorialId.id && currentStep->id == stepId.stepId;
}

void TutorialManager::ShowLock(bool show) {
  if (auto* mask = lockTouchMask.get()) mask->SetActive(show);
}

// ---- starting ----

void TutorialManager::StartTutorial(int32_t tutorialId) {
  TutorialAsset* asset = TutorialAsset::Ins();
  // A request for the running tutorial is ignored silently; one for another tutorial is logged and
  // refused, and the running one goes on.
  if (tutorial) {
    if (tutorial->id == tutorialId) return;
    const auto requested = asset ? asset->FindTutorial(tutorialId) : nullptr;
    platform::Log::Error("Tutorial " + tutorial->name + " is running. Can not start tutorial " +
                         (requested ? requested->name : std::to_string(tutorialId)));
    return;
  }
  const auto found = asset ? asset->FindTutorial(tutorialId) : nullptr;
  if (!found) {
    platform::Log::Error("TutorialManager: Can not find tutorial " + std::to_string(tutorialId));
    return;
  }
  tutorial = found;
  tutorialSteps = asset->FindSteps(tutorialId);
  currentStep = nullptr;
  stepOpen_ = false;
  InitUI();
  stepCount = 0;
  if (auto* skip = skipButton.get())
    if (auto* object = skip->gameObject()) object->SetActive(tutorial->allowSkip);
  if (auto* views = container.get()) views->SetActive(true);
  if (auto* f = focus.get()) {
    f->NonForce = tutorial->nonForce;
    f->Hide();
  }
  if (auto* h = hand.get()) h->Hide();
  if (tutorial->nonForce) ListenOtherButtons();
  const auto started = tutorial;
  OnTutorialStart.Invoke(started.get());
  TrackingManager::OnTutorialBegin(started->trackingId);
  if (tutorial != started) return;  // ended by a listener of the start
  // Resume at the saved step itself, which plays again.
  const UserTutorial* progress = UserTutorial::Ins();
  const int32_t saved = progress ? progress->GetCurrentStep(tutorialId) : -1;
  const int index = ListExt::IndexOf(tutorialSteps, [saved](const std::shared_ptr<TutorialStep>& s) { return s->id == saved; });
  // Only a positive index cuts the list: with steps 11, 12, 13 and 12 saved, the index is 1 and
  // 12, 13 remain. With nothing saved, an id that is not in the list or the first step saved, the
  // whole list plays.
  if (index > 0) tutorialSteps = ListExt::SubList(tutorialSteps, index);
  BeginNextStep();
}

void TutorialManager::InitUI() {
  platform::GameObject* parent = container.get() ? container.get() : gameObject();
  if (tutorial->defaultDialog) {
    if (auto* copy = CopyTemplate<UITutorialDialog>(tutorial->defaultDialog, parent, "dialog")) {
      // The former copy is replaced only once the new one exists, so a failed copy leaves `dialog`
      // as it was. Its connection is dropped before it is destroyed.
      dialogHide_.Disconnect();
      if (auto* previous = dialog.get()) platform::Destroy(previous->gameObject());
      dialog = platform::Ref<UITutorialDialog>(copy);
      copy->gameObject()->SetActive(false);
      // A dialog step closes by hiding its dialog. This connection serves every step that uses the
      // default dialog, so it carries no run number; the stepOpen_ test in CloseStep rejects a
      // hide that comes late.
      dialogHide_ = copy->OnHide.Connect([self = platform::Ref<TutorialManager>(this)] {
        if (auto* me = self.get()) me->CloseStep();
      });
    }
  } else {
    platform::Log::Error("Tutorial " + tutorial->name + " isn't set default dialog");
  }
  if (tutorial->defaultInstruction) {
    if (auto* copy = CopyTemplate<UITutorialInstruction>(tutorial->defaultInstruction, parent, "instruction")) {
      instructionClick_.Disconnect();
      instructionWritten_.Disconnect();
      if (auto* previous = instruction.get()) platform::Destroy(previous->gameObject());
      instruction = platform::Ref<UITutorialInstruction>(copy);
      copy->gameObject()->SetActive(false);
      const platform::Ref<TutorialManager> self(this);
      instructionWritten_ = copy->OnWritingEnded.Connect([self] {
        if (auto* me = self.get()) me->OnInstructionWritingSkipped();
      });
      instructionClick_ = copy->OnClicked.Connect([self] {
        if (auto* me = self.get()) me->CloseStep();
      });
    }
  } else {
    platform::Log::Error("Tutorial " + tutorial->name + " isn't set default instruction");
  }
  // Drawn above the copies.
  if (auto* skip = skipButton.get()) skip->transform().SetAsLastSibling();
}

// ---- steps ----

void TutorialManager::ProcessNextStep(int32_t tutorialId) {
  // The id guards against a caller whose tutorial has ended meanwhile; its request must not
  // advance another one.
  if (!tutorial || tutorial->id != tutorialId) return;
  BeginNextStep();
}

void TutorialManager::BeginNextStep() {
  if (!tutorial) return;
  // Reached by a tutorial without steps, or by ProcessNextStep during the last one. This end does
  // not send the completion event that CloseStep sends to tracking.
  if (tutorialSteps.empty()) {
    platform::Log::Error("Tutorial " + tutorial->name + " has no step left: it ends");
    EndTutorial();
    return;
  }
  _ProcessNextStep(ListExt::Shift(tutorialSteps));
}

void TutorialManager::_ProcessNextStep(std::shared_ptr<TutorialStep> step) {
  // The instruction is hidden here only if the new step has none; otherwise the old text stays up,
  // even through delayStart, until ShowStep replaces it.
  if (auto* copy = instruction.get(); copy && step->instruction.empty()) copy->Hide();
  ++stepCount;
  rewind = step->rewind;
  stepRewinding_ = false;
  // The step before ends here, with whatever it set going.
  CancelStepTimers();
  // Numbers this run of a step. Coroutines, timers and custom dialogs keep the number they began
  // with and leave the tutorial alone once stepRun_ has moved on, which happens at the next step
  // and in EndTutorial.
  const uint64_t run = ++stepRun_;
  currentStep = step;
  stepOpen_ = true;
  if (step->saveStep)
    if (UserTutorial* progress = UserTutorial::Ins()) progress->SetCurrentStep(tutorial->id, step->id);
  ShowLock(true);
  // The coroutine needs an active component. On an inactive manager the delay is dropped and the
  // step shows at once, so the touch lock is not left waiting for a coroutine that cannot run.
  if (step->delayStart > 0 && isActiveAndEnabled()) {
    StartCoroutine([this, step, run]() -> platform::Task<void> {
      co_await platform::Delay(step->delayStart);
      if (run != stepRun_) co_return;  // ended, or another step began; whoever did it owns the lock now
      ShowLock(false);
      ShowStep(step, run);
    });
    return;
  }
  ShowLock(false);
  ShowStep(step, run);
}

void TutorialManager::ShowStep(const std::shared_ptr<TutorialStep>& step, uint64_t run) {
  if (!tutorial) return;
  bool shown = true;
  if (step->IsDialog()) {
    UITutorialDialog* view = step->customDialog ? CreateCustomDialog(step->customDialog, run) : dialog.get();
    if (view) {
      view->Show(step->dialogTitle, step->dialogContent);
      if (step->autoCloseStep) stepTimer_ = view->HideAfter(step->closeAfterSeconds);
    } else {
      platform::Log::Error("Tutorial " + tutorial->name + ": step " + step->name + " has no dialog to show; it closes");
      shown = false;
    }
  } else {
    if (auto* copy = instruction.get(); copy && !step->instruction.empty()) copy->Show(step->instruction, step->showOverlay);
    // A focus marker wins over autoCloseStep: with one present no timer is set here. A marker that
    // is missing now can still be focused later through RegisterStepFocus if the step has
    // latelyFocus.
    if (UITutorialStepFocus* marker = FindStepFocus(step->id)) {
      SetStepFocus(marker);
    } else if (step->autoCloseStep) {
      stepTimer_ = delayed_.DelayRealtime(step->closeAfterSeconds, [this, run] {
        if (run == stepRun_) CloseStep();
      });
    }
  }
  NotifyStepEnter();
  // Closed only after the enter was announced, so handlers get the exit of a step they saw begin,
  // and only if none of them has already ended or advanced the run.
  if (!shown && run == stepRun_) CloseStep();
}

UITutorialDialog* TutorialManager::CreateCustomDialog(const PrefabRef& prefab, uint64_t run) {
  platform::GameObject* parent = container.get() ? container.get() : gameObject();
  UITutorialDialog* copy = CopyTemplate<UITutorialDialog>(prefab, parent, "dialog");
  if (!copy) return nullptr;
  // The copy serves one step and is destroyed at its first hide, whichever run is current by then.
  // The manager is held by reference because it may be gone when that hide comes.
  copy->OnHide.Add([self = platform::Ref<TutorialManager>(this), object = platform::Ref<platform::GameObject>(copy->gameObject()), run] {
    if (auto* o = object.get()) platform::Destroy(o);
    // Only for its own step: a copy left from a skipped run closes nothing of a later one.
    if (auto* me = self.get(); me && run == me->stepRun_) me->CloseStep();
  });
  return copy;
}

void TutorialManager::NotifyStepEnter() { NotifyStep(OnTutorialStepEnter, &TutorialStepHandler::onEnter); }

void TutorialManager::NotifyStepExit() { NotifyStep(OnTutorialStepExit, &TutorialStepHandler::onExit); }

void TutorialManager::NotifyStep(platform::Event<TutorialStep*>& event, platform::SceneEvent<TutorialStep*> TutorialStepHandler::*reaction) {
  // The shared pointer keeps the step alive and the same for all reactions, even when one of them
  // ends the tutorial or begins another step.
  const std::shared_ptr<TutorialStep> step = currentStep;
  if (!step) return;
  event.Invoke(step.get());
  // The handlers of the moment: a reaction that registers or removes handlers changes nothing here.
  TutorialStepHandlers matching;
  for (const auto& handler : stepHandlers)
    if (handler && handler->tutorialStep.stepId == step->id) matching.push_back(handler);
  for (const auto& handler : matching) ((*handler).*reaction).Invoke(step.get());
}

void TutorialManager::CancelStepTimers() {
  stepTimer_.Cancel();
  stepTimer_ = {};
}

void TutorialManager::CloseStep() {
  // A closed step closes once: a late dialog, a stale timer or a second tap do nothing.
  if (!tutorial || !currentStep || !stepOpen_) return;
  // Cleared before anything is called, so a handler that comes back into CloseStep finds the step
  // already closed.
  stepOpen_ = false;
  const std::shared_ptr<TutorialStep> step = currentStep;
  const std::shared_ptr<TutorialDetail> running = tutorial;
  CancelStepTimers();
  NotifyStepExit();
  TrackingManager::OnTutorialStepCompleted(running->trackingId, stepCount);
  if (auto* f = focus.get()) f->Hide();
  if (auto* h = hand.get()) h->Hide();
  ReleaseFocusedButton();
  if (tutorial != running || currentStep != step) return;  // a step handler moved on already
  if (tutorialSteps.empty()) {
    TrackingManager::OnTutorialCompleted(running->trackingId);
    EndTutorial();
    return;
  }
  if (step->autoNextStep) {
    BeginNextStep();
    return;
  }
  // From here the tutorial is still running but its step is closed. The next one begins with the
  // action named by actionTrigger or, when that is -1, with a call of ProcessNextStep.
  if (auto* copy = instruction.get()) copy->Hide();
  actionListener_.Disconnect();
  if (step->actionTrigger != -1)
    actionListener_ = CoreHandler::OnGameActionEvent().Connect([self = platform::Ref<TutorialManager>(this)](const ActionData& action) {
      if (auto* me = self.get()) me->HandleGameAction(action);
    });
}

void TutorialManager::HandleGameAction(const ActionData& action) {
  if (!tutorial || !currentStep || currentStep->actionTrigger != action.id) return;
  // Dropped before the next step begins: one arrival of the action moves the tutorial on by one
  // step.
  actionListener_.Disconnect();
  BeginNextStep();
}

void TutorialManager::DoNext() {
  if (!tutorial || !currentStep || !stepOpen_) return;
  // With a rewind of 3, the first press leaves 2 and the second leaves 1, each announcing the step
  // again; the third leaves 0 and closes it. From 0 or 1 the first press closes.
  rewind -= 1;
  if (rewind > 0) {
    stepRewinding_ = true;
    NotifyStepEnter();
    return;
  }
  CloseStep();
}

// ---- ending ----

void TutorialManager::SkipTutorial() {
  if (!tutorial) return;
  if (auto* copy = dialog.get()) {
    // Disconnected before Hide, whose OnHide would otherwise run CloseStep: the step would be
    // tracked as completed and the next one would begin before the skip is handled.
    dialogHide_.Disconnect();
    copy->Hide();
    // The next start makes a new copy; this one stays hidden under the container.
    dialog = nullptr;
  }
  TrackingManager::OnTutorialSkipped(tutorial->trackingId);
  EndTutorial();
}

void TutorialManager::EndTutorial() {
  if (!tutorial) return;
  const std::shared_ptr<TutorialDetail> ended = tutorial;
  // Outdates the pending coroutines and timers. A coroutine outdated this way leaves the touch
  // lock untouched, so the ShowLock(false) below has to release it.
  ++stepRun_;
  stepOpen_ = false;
  if (auto* copy = instruction.get()) copy->Hide();
  if (auto* h = hand.get()) h->Hide();
  if (auto* f = focus.get()) f->Hide();
  if (auto* skip = skipButton.get())
    if (auto* object = skip->gameObject()) object->SetActive(false);
  ShowLock(false);
  ReleaseFocusedButton();
  CancelStepTimers();
  // What the run listened to goes with it.
  actionListener_.Disconnect();
  RemoveOtherButtons();
  // `tutorial` is still set while these listeners run, so IsPlaying answers true for the ending
  // tutorial and StartTutorial refuses another.
  OnTutorialEnd.Invoke(ended.get());
  if (UserTutorial* progress = UserTutorial::Ins()) progress->OnTutorialEnd(ended->id);
  if (tutorial == ended) {
    tutorial = nullptr;
    currentStep = nullptr;
    tutorialSteps.clear();
  }
  // Raised after the state is cleared, so a listener of this action can start the next tutorial;
  // any earlier, StartTutorial would log an error and return.
  CoreHandler::DoAction(ActionDefinition::CompleteTutorial(TutorialId(ended->id)), 1);
}

// ---- handlers ----

void TutorialManager::RegisterHandlers(const TutorialStepHandlers& handlers) {
  for (const auto& handler : handlers)
    if (handler) stepHandlers.push_back(handler);
}

void TutorialManager::UnregisterHandlers(const TutorialStepHandlers& handlers) {
  // Matches by pointer and removes one entry per handler, so a list registered twice has to be
  // unregistered twice. A handler that is not registered is passed over.
  for (const auto& handler : handlers) {
    auto it = std::find(stepHandlers.begin(), stepHandlers.end(), handler);
    if (it != stepHandlers.end()) stepHandlers.erase(it);
  }
}

// ---- other buttons of a non-forced tutorial ----

void TutorialManager::ListenOtherButtons() {
  RemoveOtherButtons();
  const platform::Ref<TutorialManager> self(this);
  // Covers the buttons active at this moment. A button that a step focuses later can be among
  // them, which is why OnOtherButtonClicked has to let it pass.
  for (platform::Button* button : platform::Button::AllActive()) {
    auto wrapper = std::make_unique<EventButtonClicked>(button);
    wrapper->OnClicked.Add([self](EventButtonClicked* clicked) {
      if (auto* me = self.get()) me->OnOtherButtonClicked(clicked);
    });
    otherButtons_.push_back(std::move(wrapper));
  }
}

void TutorialManager::OnOtherButtonClicked(EventButtonClicked* wrapper) {
  if (!wrapper) return;
  // The focused button moves the tutorial on through focusClick_; without this test its press
  // would end the tutorial instead.
  if (focusedButton.get() && wrapper->button.get() == focusedButton.get()) return;
  RemoveOtherButtons();
  EndTutorial();
}

void TutorialManager::RemoveOtherButtons() {
  // Safe while one of them raises its click: a raise holds what it calls.
  for (auto& wrapper : otherButtons_) wrapper->RemoveEvent();
  otherButtons_.clear();
}

// ---- focus targets ----

UITutorialStepFocus* TutorialManager::FindStepFocus(int32_t stepId) const {
  // When several markers serve the step, the one registered first wins; a reference whose marker
  // is gone is skipped.
  for (const auto& ref : stepFocuses)
    if (UITutorialStepFocus* marker = ref.get())
      if (marker->ServesStep(stepId)) return marker;
  return nullptr;
}

void TutorialManager::RegisterStepFocus(UITutorialStepFocus* marker) {
  if (!marker) return;
  MarkerListener listener{platform::Ref<UITutorialStepFocus>(marker), {}};
  listener.destroyed = marker->OnDestroyed.Connect([self = platform::Ref<TutorialManager>(this)](UITutorialStepFocus* gone) {
    if (auto* me = self.get()) me->OnStepFocusDestroyed(gone);
  });
  markerListeners_.push_back(std::move(listener));
  stepFocuses.push_back(platform::Ref<UITutorialStepFocus>(marker));
  const std::shared_ptr<TutorialStep> step = currentStep;
  // ShowStep looks for markers registered before it runs. This is the path for one that arrives
  // while its step is already current, and only when that step has latelyFocus.
  if (!step || !step->latelyFocus || !marker->ServesStep(step->id)) return;
  const uint64_t run = stepRun_;
  ShowLock(true);
  if (!isActiveAndEnabled()) {
    ShowLock(false);
    if (stepOpen_) SetStepFocus(marker);
    return;
  }
  StartCoroutine([this, run, late = platform::Ref<UITutorialStepFocus>(marker), delay = step->latelyDelay]() -> platform::Task<void> {
    if (delay > 0) co_await platform::Delay(delay);
    if (run != stepRun_) co_return;  // the step is gone, and the lock with it
    ShowLock(false);
    // CloseStep does not change stepRun_, so a step closed during the delay passes the run test
    // and has to be caught by stepOpen_.
    if (!tutorial || !stepOpen_) co_return;
    if (UITutorialStepFocus* m = late.get()) SetStepFocus(m);
  });
}

void TutorialManager::UnregisterStepFocus(UITutorialStepFocus* marker) {
  auto listener = std::find_if(markerListeners_.begin(), markerListeners_.end(),
                               [marker](const MarkerListener& l) { return l.marker.raw() == marker; });
  if (listener != markerListeners_.end()) markerListeners_.erase(listener);
  OnStepFocusDestroyed(marker);
}

void TutorialManager::OnStepFocusDestroyed(UITutorialStepFocus* marker) {
  // Compared by the stored pointer without following it, since this also runs from OnDestroyed,
  // while the marker is going away.
  auto it = std::find_if(stepFocuses.begin(), stepFocuses.end(),
                         [marker](const platform::Ref<UITutorialStepFocus>& r) { return r.raw() == marker; });
  if (it != stepFocuses.end()) stepFocuses.erase(it);
}

void TutorialManager::AttachFocusedButton(platform::Button* button) {
  // Null is accepted: focusedButton is then empty, no click is listened to, and the step has to
  // close in another way.
  focusedButton = platform::Ref<platform::Button>(button);
  // Attached exactly once, and only to the button focused now.
  focusClick_.Disconnect();
  if (button)
    focusClick_ = button->onClick.Connect([self = platform::Ref<TutorialManager>(this)] {
      if (auto* me = self.get()) me->OnFocusButtonClicked();
    });
}

void TutorialManager::ReleaseFocusedButton() {
  focusClick_.Disconnect();
  focusedButton = nullptr;
}

void TutorialManager::SetStepFocus(UITutorialStepFocus* marker) {
  if (!marker || !currentStep) return;
  AttachFocusedButton(marker->button.get());
  if (auto* f = focus.get()) {
    f->SetStepConfig(currentStep.get());
    if (auto* target = marker->GetComponent<platform::RectTransform>()) {
      f->FocusToTarget(target);
    } else {
      // Without a RectTransform there is no rectangle to measure, so the marker's position is used
      // with the size the marker carries.
      const platform::Vector3 at = marker->transform().position();
      f->FocusToPosition({at.x, at.y}, marker->size);
    }
  }
  if (currentStep->showHandFocus)
    if (auto* h = hand.get()) h->Show(marker->transform());
}

void TutorialManager::FocusToTarget(platform::RectTransform* target) {
  if (!target || !currentStep) return;
  AttachFocusedButton(target->GetComponent<platform::Button>());
  if (auto* f = focus.get()) {
    f->SetStepConfig(currentStep.get());
    f->FocusToTarget(target);
  }
  if (currentStep->showHandFocus)
    if (auto* h = hand.get()) h->Show(target->transform());
}

void TutorialManager::FocusToPosition(platform::Vector2 screenPoint, platform::Vector2 size) {
  if (!currentStep) return;
  platform::Vector2 local = screenPoint;
  // The point arrives in screen coordinates, while the focus and the hand get it in the local
  // space of the manager's rectangle. No button is attached here, unlike in FocusToTarget.
  platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(Rect(), screenPoint, CameraUI(), local);
  if (auto* f = focus.get()) {
    f->SetStepConfig(currentStep.get());
    f->FocusToPosition(local, size);
  }
  if (currentStep->showHandFocus)
    if (auto* h = hand.get()) h->Show(local);
}

void TutorialManager::PlayHandDrag(platform::Vector2 from, platform::Vector2 to, float duration) {
  // A click on the instruction closes the step, so its clicks are switched off before the hand
  // shows the drag.
  if (auto* copy = instruction.get()) copy->EnableClick(false);
  platform::Vector2 localFrom = from, localTo = to;
  platform::Camera* camera = CameraUI();
  platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(Rect(), from, camera, localFrom);
  platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(Rect(), to, camera, localTo);
  if (auto* h = hand.get()) h->PlayDrag(localFrom, localTo, duration);
}

void TutorialManager::ShowInstructionTapToContinue(bool show) {
  if (auto* copy = instruction.get()) copy->ShowContinueText(show);
}

void TutorialManager::OnFocusButtonClicked() { DoNext(); }

void TutorialManager::OnInstructionWritingSkipped() {
  // With a focused button only that button goes on.
  if (focusedButton.get())
    if (auto* copy = instruction.get()) copy->EnableClick(false);
}

}  // namespace zelko
