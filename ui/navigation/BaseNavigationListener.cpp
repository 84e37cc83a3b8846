/*
 * Turns named game events into UI actions: a button press, a scroll focus or a tab click. The path
 * id is resolved to an event on Awake or enable, the listener connects under that event's name,
 * and an arriving message ends in the subclass's InvokeEvent. OnDisable drops the connection.
 * Reset works the other way round, finding or creating the event from the object's name.
 */
#include "ui/navigation/BaseNavigationListener.h"

#include "definitions/GameDefinitionAsset.h"
#include "platform/Log.h"
#include "platform/Task.h"
#include "platform/UIFlow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "ui/widgets/FixContentSizeFitter.h"
#include "ui/widgets/UITab.h"

using platform::Ref;
using platform::RectTransform;

namespace navigation_detail {

// Without a size fitter the rectangle is raised at once. With one, layout may still be changing
// it, so a coroutine compares it frame by frame and raises it at the first repeat: heights of 80,
// 120 and 120 raise on the third look.
void RaiseWhenSettled(platform::Component& owner, RectTransform* rect, std::function<void(RectTransform*)> raise) {
  if (!rect || !raise) return;
  platform::GameObject* object = owner.gameObject();
  const bool fitted = object && (object->GetComponent<zelko::FixContentSizeFitter>() ||
                                 object->GetComponent<platform::ContentSizeFitter>());
  if (!fitted) {
    raise(rect);
    return;
  }
  owner.StartCoroutine([target = Ref<RectTransform>(rect), raise = std::move(raise)]() -> platform::Task<void> {
    platform::Rect remembered{};
    for (int frame = 0;; ++frame) {
      // The target can be destroyed during a wait, so it is looked up anew each frame and the
      // raise is dropped once it is gone.
      RectTransform* r = target.get();
      if (!r) co_return;
      const platform::Rect now = r->rect();
      if (now == remembered) break;
      // Bounds the wait: a rectangle that changes every frame would otherwise never be raised.
      if (frame >= kMaxSettleFrames) {
        platform::Log::Warning("Navigation: " + r->gameObject()->name() + " did not settle in " +
                               std::to_string(kMaxSettleFrames) + " frames; focused as it is");
        break;
      }
      remembered = now;
      co_await platform::NextFrame();
    }
    if (RectTransform* r = target.get()) raise(r);
  });
}

}  // namespace navigation_detail

// ---- BaseNavigationListener ----

RectTransform* BaseNavigationListener::rectTransform() {
  if (!rect_) rect_ = Ref<RectTransform>(GetComponent<RectTransform>());
  return rect_.get();
}

void BaseNavigationListener::Resolve() {
  // An event already held is kept, so after changing the id gameEvent_ must be cleared first, as
  // Reset does. An id of 0 or below means none is set.
  if (gameEvent_ || navigationPathId.id <= 0) return;
  const zelko::GameDefinitionAsset* definitions = zelko::GameDefinitionAsset::Ins();
  gameEvent_ = definitions ? definitions->FindGameEvent(navigationPathId.id) : nullptr;
  if (!gameEvent_)
    platform::Log::Warning("Navigation: " + gameObject()->name() + " listens to game event " +
                           std::to_string(navigationPathId.id) + ", which does not exist");
}

void BaseNavigationListener::Awake() { Resolve(); }

void BaseNavigationListener::OnEnable() {
  // An id set after creation is resolved here.
  Resolve();
  if (gameEvent_) RegisterListener();
}

void BaseNavigationListener::OnDisable() {
  if (gameEvent_) UnregisterListener();
}

void BaseNavigationListener::RegisterListener() {
  const std::string name = gameEvent_->name;
  // The name is captured by value and compared again on arrival, because Reset can swap the event
  // while this connection stands; a message for the old name is then ignored.
  run_.listening = platform::GameEventMessage::Connect(name, [self = Ref<BaseNavigationListener>(this), name] {
    BaseNavigationListener* listener = self.get();
    if (listener && listener->gameEvent_ && listener->gameEvent_->name == name) listener->InvokeEvent(name);
  });
}

void BaseNavigationListener::UnregisterListener() { run_.listening.Disconnect(); }

// Looks for an event named by the prefix plus the object's name and takes its id, or appends a new
// event to the definitions. Objects with the same prefix and name therefore share one event.
void BaseNavigationListener::Reset() {
  zelko::GameDefinitionAsset* definitions = zelko::GameDefinitionAsset::Ins();
  if (!definitions || !gameObject()) return;
  const std::string name = PrefixName() + gameObject()->name();
  for (const auto& event : definitions->events)
    if (event && event->name == name) {
      navigationPathId.id = event->id;
      gameEvent_.reset();
      Resolve();
      return;
    }
  auto event = std::make_shared<zelko::GameEvent>(name);
  definitions->events.push_back(event);
  navigationPathId.id = event->id;
  gameEvent_.reset();
  Resolve();
}

// The cached rectangle is dropped rather than mapped; rectTransform finds the clone's own on its
// next call.
void BaseNavigationListener::RemapReferences(const platform::CloneMap& map) { rect_.reset(); }

// ---- the listener kinds ----

void NavigationButtonListener::Reset() {
  BaseNavigationListener::Reset();
  // Fills only an empty reference, so a button already assigned is kept.
  if (!button) button = Ref<platform::Button>(GetComponent<platform::Button>());
}

void NavigationButtonListener::InvokeEvent(const std::string& message) {
  platform::Button* b = button.get();
  if (!b) return;
  // Click can refuse the press, which leaves only the warning as a trace.
  if (!b->Click())
    platform::Log::Warning("Navigation: " + b->gameObject()->name() + " cannot be pressed now; " + message +
                           " presses nothing");
}

void NavigationButtonListener::RemapReferences(const platform::CloneMap& map) {
  BaseNavigationListener::RemapReferences(map);
  button = map.Map(button);
}

void NavigationButton::Reset() {
  BaseNavigationListener::Reset();
  if (!button) button = Ref<platform::Button>(GetComponent<platform::Button>());
}

void NavigationButton::InvokeEvent(const std::string& message) {
  // Raises the button's scene event directly instead of going through Click, so no refusal is
  // checked or logged here.
  if (platform::Button* b = button.get()) b->clickTrigger.sceneEvent.Invoke();
}

void NavigationButton::RemapReferences(const platform::CloneMap& map) {
  BaseNavigationListener::RemapReferences(map);
  button = map.Map(button);
}

void NavigationScrollFocusItem::InvokeEvent(const std::string& message) {
  // The raise may come some frames later, so the callback holds a reference and checks that the
  // item still exists.
  navigation_detail::RaiseWhenSettled(*this, rectTransform(), [self = Ref<NavigationScrollFocusItem>(this)](RectTransform* r) {
    if (NavigationScrollFocusItem* item = self.get()) item->sceneEvent.Invoke(r);
  });
}

void NavigationTabItem::Reset() {
  BaseNavigationListener::Reset();
  if (!tabItem) tabItem = Ref<zelko::UITabItem>(GetComponent<zelko::UITabItem>());
}

void NavigationTabItem::InvokeEvent(const std::string& message) {
  if (zelko::UITabItem* item = tabItem.get()) item->InvokeClick();
}

void NavigationTabItem::RemapReferences(const platform::CloneMap& map) {
  BaseNavigationListener::RemapReferences(map);
  tabItem = map.Map(tabItem);
}
