/*
 * Converts points between the world and the screen for an orthographic camera that draws into a
 * fractional part of the screen, and finds the main camera.
 */
#include "platform/ui/Camera.h"

#include <algorithm>

#include "platform/Screen.h"

namespace platform {

// At least one pixel, so the aspect and the conversions never divide by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(rect.width * Screen::width())); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(rect.height * Screen::height())); }
float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 eye = gameObject() ? transform().position() : Vector3{};
  const float hh = orthographicSize, hw = orthographicSize * aspect();
  // A zero size has no extent to divide by, so every point maps to the viewport's corner.
  if (hh == 0) return {rect.x * Screen::width(), rect.y * Screen::height(), world.z - eye.z};
  // With size 5, an 800 by 400 viewport at the origin and the eye at 0, hw is 10 and world x 5
  // gives 15 / 20 * 800 = 600.
  return {(world.x - eye.x + hw) / (2 * hw) * pixelWidth() + rect.x * Screen::width(),
          (world.y - eye.y + hh) / (2 * hh) * pixelHeight() + rect.y * Screen::height(), world.z - eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 eye = gameObject() ? transform().position() : Vector3{};
  const float hh = orthographicSize, hw = orthographicSize * aspect();
  const float u = (screen.x - rect.x * Screen::width()) / pixelWidth();
  const float v = (screen.y - rect.y * Screen::height()) / pixelHeight();
  // Undoes WorldToScreenPoint: in the same setup screen x 600 gives u 0.75 and -10 + 0.75 * 20 =
  // 5.
  return {eye.x - hw + u * 2 * hw, eye.y - hh + v * 2 * hh, eye.z + screen.z};
}

// Null when no enabled camera carries the tag.
Camera* Camera::main() {
  Camera* found = nullptr;
  ForEachComponent([&](Component& c) {
    auto* cam = dynamic_cast<Camera*>(&c);
    if (cam && cam->enabled() && cam->gameObject()->tag == "MainCamera") {
      found = cam;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace platform
