#pragma once
// Tweens of UI elements: fades and colours of graphics and canvas groups, moves and sizes of rectangles.
// Each tween's target is the element, so it stops untouched when the element is destroyed.
#include "platform/Tween.h"
#include "platform/ui/Color.h"

namespace platform {

class CanvasGroup;
class Graphic;
class RectTransform;

class UITweens {
 public:
  static Tween Fade(Graphic& graphic, float endAlpha, float duration);
  static Tween Fade(CanvasGroup& group, float endAlpha, float duration);
  static Tween ToColor(Graphic& graphic, Color endValue, float duration);
  static Tween AnchorPos(RectTransform& rect, Vector2 endValue, float duration, bool snapping = false);
  static Tween AnchorPosX(RectTransform& rect, float endValue, float duration, bool snapping = false);
  static Tween AnchorPosY(RectTransform& rect, float endValue, float duration, bool snapping = false);
  static Tween SizeDelta(RectTransform& rect, Vector2 endValue, float duration, bool snapping = false);
};

}  // namespace platform
