#pragma once
// What a pointer (mouse or finger) event carries to the UI: screen positions in pixels. A drag reaches
// the components that take part in it through the four drag callbacks below.
#include "platform/Math.h"

namespace platform {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // now
  Vector2 pressPosition;  // where the press began
  Vector2 delta;          // since the previous event
  bool used = false;
  void Use() { used = true; }
};

// The four drag callbacks. The event system picks, at a press, the nearest object at or above the hit
// element that has an active component with the drag callback; that object's components get the drag:
// about to start (at the press), begin (once the pointer travelled the drag threshold; its delta is
// the travel since the press), drag (every move after) and end (at the release).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace platform
