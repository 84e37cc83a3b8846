/*
 * Looks for the named, enabled camera on each update while the canvas has none.
 */
#include "game/FindCamera.h"

#include "platform/ui/Camera.h"

platform::Canvas* FindCamera::Canvas() {
  if (!_canvas.get()) _canvas = platform::Ref<platform::Canvas>(GetComponent<platform::Canvas>());
  return _canvas.get();
}

void FindCamera::Update() {
  platform::Canvas* canvas = Canvas();
  // A bound camera skips the scene-wide search; if the reference becomes empty, searching resumes.
  if (!canvas || canvas->worldCamera.get()) return;
  for (auto* camera : platform::FindObjectsOfType<platform::Camera>()) {
    if (camera->enabled() && camera->gameObject()->name() == cameraName) {
      canvas->worldCamera = platform::Ref<platform::Camera>(camera);
      return;
    }
  }
}
