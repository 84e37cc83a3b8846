/*
 * Decides whether a control can be used and runs what a click sets off. Click checks usability and
 * then calls RunClickTrigger, which makes no such check itself when called directly. Listeners of
 * the shared click event are dropped on every engine reset.
 */
#include "platform/ui/Button.h"

#include <exception>
#include <string>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/UIFlow.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform {

bool Selectable::IsInteractable() const {
  if (IsDestroyed() || !interactable_ || !isActiveAndEnabled()) return false;
  return CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::RemapReferences(const CloneMap& map) { targetGraphic = map.Map(targetGraphic); }

void Button::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  // Only the handlers added in code are dropped; clickTrigger is left as it is.
  onClick.Clear();
}

namespace {

Event<Button*>& ClickTriggered() {
  static Event<Button*> event;
  return event;
}

const bool kRegistered = [] {
  Application::AddResetHook([] { ClickTriggered().Clear(); });
  return true;
}();

}  // namespace

bool Button::Click() {
  if (!IsInteractable()) return false;
  RunClickTrigger();
  return true;
}

void Button::RunClickTrigger() {
  (void)kRegistered;
  // A handler may destroy this button; keep it alive until the raise is over.
  auto keep = shared_from_this();
  const std::string name = gameObject() ? gameObject()->name() : std::string();
  try {
    // A copy, so a handler that edits the button's list can not invalidate the loop.
    const std::vector<std::string> events = clickTrigger.gameEvents;
    for (const auto& gameEvent : events) GameEventMessage::SendEvent(gameEvent);
    onClick.Invoke();
    clickTrigger.sceneEvent.Invoke();
  } catch (const std::exception& e) {
    // A throw skips the remaining parts of the trigger, but the listeners below are still told.
    // The name was copied beforehand because a handler may have destroyed the object.
    Log::Error("Exception in a click handler of '" + name + "': " + e.what());
  }
  ClickTriggered().Invoke(this);
}

Event<Button*>& Button::OnClickTriggered() { return ClickTriggered(); }

std::vector<Button*> Button::AllActive() {
  std::vector<Button*> out;
  for (Button* button : FindObjectsOfType<Button>())
    if (button->isActiveAndEnabled()) out.push_back(button);
  return out;
}

}  // namespace platform
