/*
 * Hooks a component into the broadcast of game event names while it is enabled. A matching name
 * leads to InvokeEvent, which raises the scene event with the rectangle and calls the overridable
 * hook. The name may be set directly or be filled in from the id.
 */
#include "ui/navigation/NavigationListener.h"

#include "definitions/GameDefinitionAsset.h"
#include "platform/UIFlow.h"
#include "ui/navigation/BaseNavigationListener.h"

using platform::Ref;
using platform::RectTransform;

RectTransform* NavigationListener::rectTransform() {
  if (!rect_) rect_ = Ref<RectTransform>(GetComponent<RectTransform>());
  return rect_.get();
}

void NavigationListener::Resolve() {
  // A name already set wins over the id. The second call, from OnEnable, serves an id or
  // definitions that arrived after Awake.
  if (!GameEvent.empty() || navigationPathId.id <= 0) return;
  const zelko::GameDefinitionAsset* definitions = zelko::GameDefinitionAsset::Ins();
  if (auto event = definitions ? definitions->FindGameEvent(navigationPathId.id) : nullptr) GameEvent = event->name;
}

void NavigationListener::Awake() { Resolve(); }

void NavigationListener::OnEnable() {
  Resolve();
  run_.listening = platform::GameEventMessage::Connect([self = Ref<NavigationListener>(this)](const std::string& name) {
    NavigationListener* listener = self.get();
    if (listener && !listener->GameEvent.empty() && listener->GameEvent == name) listener->InvokeEvent(name);
  });
}

void NavigationListener::OnDisable() {
  run_.listening.Disconnect();
  sceneEvent.RemoveAllListeners();
}

void NavigationListener::InvokeEvent(const std::string& message) {
  // With nothing bound to the scene event, OnNavigationEvent is skipped as well.
  if (message.empty() || sceneEvent.Empty()) return;
  navigation_detail::RaiseWhenSettled(*this, rectTransform(), [self = Ref<NavigationListener>(this)](RectTransform* r) {
    if (NavigationListener* listener = self.get()) listener->sceneEvent.Invoke(r);
  });
  // Runs now, even while the raise above is still waiting for the rectangle to settle.
  OnNavigationEvent();
}
