#pragma once
// Clips what lies under its object to its object's rectangle: parts outside are not drawn, and a
// pointer outside it hits nothing under it.
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/Math.h"

namespace platform {

class RectMask2D : public CopyableComponent {
 public:
  // Whether a screen point may hit `object`: inside the rectangle of every enabled mask above it.
  static bool PassesMasks(const GameObject* object, Vector2 screenPoint);
  PLATFORM_CLONE_BY_COPY(RectMask2D)
};

}  // namespace platform
