/*
 * Turns the frame's touches and mouse state into presses, drags and clicks on UI components.
 * Process runs once per frame: Down raycasts and stores a Pointer, Move turns travel into drag
 * callbacks, and Up ends the drag or clicks the pressed control. The press and the drag target are
 * found by climbing the parents of the topmost graphic hit. The pointer list behind P() is shared
 * state that handlers may change, so pointers are looked up again after handlers have run.
 */
#include <algorithm>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace platform {

namespace {

// Canvas groups on the way up may stop hits.
bool BlocksRaycasts(const GameObject* object) {
  // A disabled group has no say. ignoreParentGroups ends the climb only after the object's other
  // groups were asked, so one beside it with blocksRaycasts off still rejects the hit, while one
  // on a parent does not.
  for (const GameObject* o = object; o; o = o->parent()) {
    bool stop = false;
    for (auto* group : o->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!group->blocksRaycasts) return false;
      if (group->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return true;
}

const Camera* EventCamera(const Canvas* canvas) {
  const Canvas* root = canvas->rootCanvas();
  if (!root || root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  return root->worldCamera.get();
}

}  // namespace

GameObject* EventSystem::RaycastUI(Vector2 screenPoint) {
  struct Candidate {
    GameObject* object;
    bool overlay;
    int sorting;
    int order;
  };
  std::vector<Candidate> found;
  int order = 0;
  ForEachComponent([&](Component& c) {
    auto* graphic = dynamic_cast<Graphic*>(&c);
    if (!graphic) return true;
    // Counted before the filters, so the number is the graphic's place in the walk: parents before
    // children, earlier siblings before later ones.
    ++order;
    if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) return true;
    const Canvas* canvas = graphic->canvas();
    RectTransform* rect = graphic->rectTransform();
    if (!canvas || !canvas->isActiveAndEnabled() || !rect) return true;
    if (!BlocksRaycasts(graphic->gameObject())) return true;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rect, screenPoint, EventCamera(canvas))) return true;
    if (!RectMask2D::PassesMasks(graphic->gameObject(), screenPoint)) return true;
    const Canvas* root = canvas->rootCanvas();
    found.push_back({graphic->gameObject(), !root || root->renderMode == RenderMode::ScreenSpaceOverlay,
                     root ? root->sortingOrder : 0, order});
    return true;
  });
  if (found.empty()) return nullptr;
  // Overlay canvases beat the others, then the higher sortingOrder wins, then the later place in
  // the walk. An overlay hit with sorting 0 beats a camera hit with sorting 5; with both equal,
  // order 9 beats order 4.
  const auto top = std::max_element(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.sorting != b.sorting) return a.sorting < b.sorting;
    return a.order < b.order;
  });
  return top->object;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  if (pointerId == kMousePointerId) {
    if (!Input::mousePresent()) return false;
    const Vector3 p = Input::mousePosition();
    return RaycastUI({p.x, p.y}) != nullptr;
  }
  for (const Touch& t : Input::touches())
    if (t.fingerId == pointerId) return RaycastUI(t.position) != nullptr;
  return false;
}


// ---- pointer handling ----

namespace {

struct Pointer {
  int id = 0;
  // Cleared when a drag begins, which also turns IsPressed off for the control.
  Ref<Selectable> press;
  // The object whose components take this pointer's drag.
  Ref<GameObject> dragTarget;
  bool dragging = false;
  PointerEventData data;
};

struct PointerState {
  std::vector<Pointer> pointers;
  long long processed = -1;  // the frame handled last
};

PointerState& P() {
  static PointerState state;
  return state;
}

const bool kPointerRegistered = [] {
  Application::AddResetHook([] { EventSystem::Clear(); });
  return true;
}();

template <class T>
T* InParents(GameObject* object) {
  for (GameObject* o = object; o; o = o->parent())
    for (auto* c : o->GetComponents<T>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

// The nearest object at or above `object` with an active component that takes drags.
GameObject* DragTargetOf(GameObject* object) {
  for (GameObject* o = object; o; o = o->parent())
    for (const auto& c : o->components())
      if (!c->IsDestroyed() && c->isActiveAndEnabled() && detail::ComponentCast<IDragHandler>(c.get())) return o;
  return nullptr;
}

// Calls `call` on every usable component of the object that has the callback H, in component order.
template <class H, class F>
void SendDrag(GameObject* object, F&& call) {
  if (!object || !object->activeInHierarchy()) return;
  // The copy keeps the components alive and the loop steady while a handler adds or removes some.
  // Each one's state is checked right before its own call, so one disabled by an earlier handler
  // is skipped.
  const std::vector<std::shared_ptr<Component>> components = object->components();
  for (const auto& c : components)
    if (!c->IsDestroyed() && c->isActiveAndEnabled())
      if (auto* handler = detail::ComponentCast<H>(c.get())) call(*handler);
}

Pointer* Find(int id) {
  for (auto& p : P().pointers)
    if (p.id == id) return &p;
  return nullptr;
}

void Down(int id, Vector2 position) {
  auto& pointers = P().pointers;
  std::erase_if(pointers, [id](const Pointer& p) { return p.id == id; });
  Pointer p;
  p.id = id;
  p.data.pointerId = id;
  p.data.position = p.data.pressPosition = position;
  GameObject* hit = EventSystem::RaycastUI(position);
  // Press and drag are looked up separately from the same hit: a button inside a scroll area can
  // hold the press while an ancestor takes the drag.
  p.press = Ref<Selectable>(InParents<Selectable>(hit));
  InputField::PointerPressed(p.press.get());
  GameObject* target = DragTargetOf(hit);
  p.dragTarget = Ref<GameObject>(target);
  // The pointer is stored before the handlers run, so they find it listed; the copy is needed
  // because p is moved from.
  PointerEventData data = p.data;
  pointers.push_back(std::move(p));
  SendDrag<IInitializePotentialDragHandler>(target, [&](auto& h) { h.OnInitializePotentialDrag(data); });
}

void Move(Pointer& p, Vector2 position) {
  p.data.delta = position - p.data.position;
  p.data.position = position;
  // Handlers may press, release or destroy anything: they get copies, and the pointer is found again.
  GameObject* target = p.dragTarget.get();
  if (!target) return;
  const int id = p.id;
  // False for the copy Up passes in, which has left the list and must not be looked up there.
  const bool listed = Find(id) == &p;
  if (!p.dragging && (position - p.data.pressPosition).magnitude() >= EventSystem::kDragThreshold) {
    p.dragging = true;
    p.press.reset();  // a drag is no click
    // The drag starts where the finger went down, so the content keeps under the finger; its delta is
    // the travel so far, which tells the drag's direction.
    PointerEventData start = p.data;
    start.position = p.data.pressPosition;
    start.delta = position - p.data.pressPosition;
    // Pressed at (100, 100) and now at (100, 130), if that passes the threshold: OnBeginDrag gets
    // position (100, 100) and delta (0, 30), then OnDrag gets position (100, 130) with the same
    // delta.
    p.data.delta = start.delta;
    SendDrag<IBeginDragHandler>(target, [&](auto& h) { h.OnBeginDrag(start); });
  }
  // Null when a handler removed the pointer. A new press under the same id is not dragging yet, so
  // it gets no OnDrag, and neither does a resting finger, whose delta is zero.
  Pointer* now = listed ? Find(id) : &p;
  if (now && now->dragging && now->data.delta != Vector2{}) {
    PointerEventData data = now->data;
    SendDrag<IDragHandler>(now->dragTarget.get(), [&](auto& h) { h.OnDrag(data); });
  }
}

// Lifting the pointer; `click` is false for a cancelled touch.
void Up(int id, Vector2 position, bool click) {
  Pointer* found = Find(id);
  if (!found) return;
  // Taken out of the list before any handler runs, so IsPressed no longer counts this pointer.
  Pointer p = std::move(*found);
  std::erase_if(P().pointers, [id](const Pointer& q) { return q.id == id; });
  // The last stretch counts too: a quick flick can cross the threshold here, which starts the drag
  // and clears the press, so no click follows.
  if (click) Move(p, position);
  if (p.dragging) {
    PointerEventData data = p.data;
    SendDrag<IEndDragHandler>(p.dragTarget.get(), [&](auto& h) { h.OnEndDrag(data); });
  }
  Selectable* pressed = p.press.get();
  if (!click || !pressed) return;
  // A click needs a fresh raycast at the release point to lead to the control that was pressed.
  if (EventSystem::ControlAt(position) != pressed) return;
  if (auto* button = dynamic_cast<Button*>(pressed)) button->Click();
  else if (auto* field = dynamic_cast<InputField*>(pressed)) field->ActivateInputField();
}

}  // namespace

void EventSystem::Process() {
  (void)kPointerRegistered;
  auto& state = P();
  const long long frame = Time::frameCount();
  if (state.processed == frame) return;
  state.processed = frame;

  const std::vector<Touch> touches = Input::touches();
  // Fingers that left without an end (the engine skipped frames of handling) are cancelled.
  std::vector<int> gone;
  // The ids are gathered first because Up erases from the list walked here.
  for (const auto& p : state.pointers) {
    if (p.id == kMousePointerId) continue;
    if (std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == p.id; }))
      gone.push_back(p.id);
  }
  // The empty position is not used: without a click Move is skipped, and OnEndDrag gets the last
  // known position.
  for (int id : gone) Up(id, {}, false);

  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began:
        Down(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (Pointer* p = Find(t.fingerId)) Move(*p, t.position);
        break;
      case TouchPhase::Ended:
        Up(t.fingerId, t.position, true);
        break;
      case TouchPhase::Canceled:
        Up(t.fingerId, t.position, false);
        break;
    }
  }

  // The mouse acts as a pointer only while no finger is down.
  if (!touches.empty() || !Input::mousePresent()) return;
  const Vector3 m = Input::mousePosition();
  const Vector2 position{m.x, m.y};
  if (Input::GetMouseButtonDown(0)) {
    Down(kMousePointerId, position);
  } else if (Input::GetMouseButtonUp(0)) {
    Up(kMousePointerId, position, true);
  } else if (Pointer* p = Find(kMousePointerId)) {
    // A button that is neither held nor released in this frame went up while the mouse was not
    // handled, for instance with a finger down. The drag is ended and no click is sent.
    if (Input::GetMouseButton(0)) Move(*p, position);
    else Up(kMousePointerId, position, false);
  }
}

Selectable* EventSystem::ControlAt(Vector2 screenPoint) { return InParents<Selectable>(RaycastUI(screenPoint)); }

// Stays true when the pointer slides off an interactable control, as long as no drag began.
bool EventSystem::IsPressed(const Selectable* control) {
  if (!control || !control->IsInteractable()) return false;
  return std::any_of(P().pointers.begin(), P().pointers.end(),
                     [control](const Pointer& p) { return p.press.get() == control; });
}

// Drops the pointers without OnEndDrag or a click, and lets Process run again in the current
// frame.
void EventSystem::Clear() { P() = PointerState{}; }

}  // namespace platform
