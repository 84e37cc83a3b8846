/*
 * Tests a screen point against the active masks above an object, walking up its parents, and fails
 * at the first mask rectangle that does not contain the point.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

bool RectMask2D::PassesMasks(const GameObject* object, Vector2 screenPoint) {
  // Starts at the parent, so a mask does not clip its own object; a null object passes.
  for (const GameObject* o = object ? object->parent() : nullptr; o; o = o->parent()) {
    for (auto* mask : o->GetComponents<RectMask2D>()) {
      if (!mask->isActiveAndEnabled()) continue;
      auto* rect = o->GetComponent<RectTransform>();
      if (!rect) continue;
      const Canvas* canvas = rect->canvas();
      const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
      const Camera* camera =
          root && root->renderMode != RenderMode::ScreenSpaceOverlay ? root->worldCamera.get() : nullptr;
      if (!RectTransformUtility::RectangleContainsScreenPoint(rect, screenPoint, camera)) return false;
    }
  }
  return true;
}

}  // namespace platform
