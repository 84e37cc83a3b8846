/*
 * Builds tweens for UI elements by handing the general tween functions a getter, a setter, an end
 * value and a duration. The closures hold a plain pointer to the element, which keeps nothing
 * alive, so each tween is also given the element as its target. Fade passes that target as an
 * argument, while the other methods set it on the returned tween.
 */
#include "platform/TweenUI.h"

#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Tween UITweens::Fade(Graphic& graphic, float endAlpha, float duration) {
  Graphic* g = &graphic;
  return Tweens::Fade(g, [g] { return g->alpha(); }, [g](float a) { g->set_alpha(a); }, endAlpha, duration);
}

Tween UITweens::Fade(CanvasGroup& group, float endAlpha, float duration) {
  CanvasGroup* c = &group;
  return Tweens::Fade(c, [c] { return c->alpha; }, [c](float a) { c->alpha = a; }, endAlpha, duration);
}

Tween UITweens::ToColor(Graphic& graphic, Color endValue, float duration) {
  Graphic* g = &graphic;
  // Shared because the getter writes the start colour and the setter reads it, both after this
  // function has returned.
  auto from = std::make_shared<Color>();
  // The getter runs once, when the tween starts: it keeps the start colour and the tween runs 0 to 1.
  return Tweens::To([g, from] {
                      *from = g->color();
                      return 0.0f;
                    },
                    [g, from, endValue](float p) {
                      const Color& a = *from;
                      // Each channel is interpolated without clamping: red from 0.2 to 1 is 0.6 at
                      // p = 0.5, and 1.08 if an overshooting ease gives p = 1.1.
                      g->set_color({a.r + (endValue.r - a.r) * p, a.g + (endValue.g - a.g) * p,
                                    a.b + (endValue.b - a.b) * p, a.a + (endValue.a - a.a) * p});
                    },
                    1.0f, duration)
      .SetTarget(g);
}

Tween UITweens::AnchorPos(RectTransform& rect, Vector2 endValue, float duration, bool snapping) {
  RectTransform* r = &rect;
  return Tweens::ToVector2([r] { return r->anchoredPosition(); }, [r](Vector2 v) { r->set_anchoredPosition(v); },
                           endValue, duration)
      .SetTarget(r)
      .SetSnapping(snapping);
}

Tween UITweens::AnchorPosX(RectTransform& rect, float endValue, float duration, bool snapping) {
  RectTransform* r = &rect;
  // Only x is tweened. The setter reads y afresh at each step, so a tween of y running at the same
  // time is not overwritten.
  return Tweens::To([r] { return r->anchoredPosition().x; },
                    [r](float x) { r->set_anchoredPosition({x, r->anchoredPosition().y}); }, endValue, duration)
      .SetTarget(r)
      .SetSnapping(snapping);
}

Tween UITweens::AnchorPosY(RectTransform& rect, float endValue, float duration, bool snapping) {
  RectTransform* r = &rect;
  return Tweens::To([r] { return r->anchoredPosition().y; },
                    [r](float y) { r->set_anchoredPosition({r->anchoredPosition().x, y}); }, endValue, duration)
      .SetTarget(r)
      .SetSnapping(snapping);
}

Tween UITweens::SizeDelta(RectTransform& rect, Vector2 endValue, float duration, bool snapping) {
  RectTransform* r = &rect;
  return Tweens::ToVector2([r] { return r->sizeDelta(); }, [r](Vector2 v) { r->set_sizeDelta(v); }, endValue,
                           duration)
      .SetTarget(r)
      .SetSnapping(snapping);
}

}  // namespace platform
