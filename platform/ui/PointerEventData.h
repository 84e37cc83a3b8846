#pragma once
// What a pointer (mouse or finger) event carries to the UI: screen positions in pixels.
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

}  // namespace platform
