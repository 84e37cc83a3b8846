/*
 * Looks up a graphic's rectangle and canvas afresh on each call and works out its final alpha.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  auto* go = gameObject();
  return go ? go->GetComponentInParent<Canvas>(true) : nullptr;
}

// A colour alpha of 0.5 under groups giving 0.5 yields 0.25.
float Graphic::EffectiveAlpha() const { return color_.a * CanvasGroup::EffectiveAlpha(gameObject()); }

}  // namespace platform
