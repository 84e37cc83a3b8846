#pragma once
// An orthographic camera looking down -z at its object's position (rotation is not modelled: the
// game's scenes are 2D). It maps world points to screen pixels and back.
#include <memory>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

namespace platform {

class Camera : public CopyableComponent {
 public:
  // Half the view's height in world units.
  float orthographicSize = 5;
  int depth = 0;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  // The part of the screen drawn into, as fractions.
  Rect rect{0, 0, 1, 1};

  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the view: the pixel rectangle's unless set.
  float aspect() const;
  void set_aspect(float aspect) { aspect_ = aspect > 0 ? aspect : 0; }
  void ResetAspect() { aspect_ = 0; }

  // Screen pixels (origin bottom left); z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  // The first enabled camera tagged "MainCamera" in the loaded scenes; null when none.
  static Camera* main();

  PLATFORM_CLONE_BY_COPY(Camera)

 private:
  float aspect_ = 0;  // 0: follow the pixel rectangle
};

}  // namespace platform
