#pragma once
// Helpers over UI rectangles: anchor presets, screen conversions between rectangles, rectangle
// scaling about a point, and a scroll that brings a child of a scroll view into view.
#include <string>

#include "platform/Math.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

// Presets: the corner and centre ones set pivot, upper anchor and lower anchor to the preset point,
// then the size delta and the anchored position. The stretch ones first reset the local scale to 1.
class RectTransormExt {
 public:
  static void TopLeft(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);
  static void TopCenter(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);
  static void TopRight(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);
  static void MidLeft(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);
  static void MidCenter(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);
  static void MidRight(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);
  static void BottomLeft(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);
  static void BottomCenter(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);
  static void BottomRight(platform::RectTransform* rt, platform::Vector2 size, platform::Vector2 anchorPosition);

  // Anchors (0, 0) to (1, 1); a size whose squared length is below 1e-10 becomes exactly (0, 0).
  static void FitParent(platform::RectTransform* rt, platform::Vector2 size = {},
                        platform::Vector2 anchorPosition = {});
  static void MidStretch(platform::RectTransform* rt, float height, float posY);
  static void TopStretch(platform::RectTransform* rt, float height, float posY);
  static void BottomStretch(platform::RectTransform* rt, float height, float posY);
  // Along the parent's left edge (anchors at x = 0), despite the name.
  static void RightStretch(platform::RectTransform* rt, float width, float posX);

  // The screen point of `rt`'s world position seen through `camera`, as a local point of `target`
  // seen through `targetCamera`. Null cameras are the overlay case.
  static platform::Vector2 ConvertToPositionOfTarget(const platform::RectTransform* rt, const platform::Camera* camera,
                                                     const platform::RectTransform* target,
                                                     const platform::Camera* targetCamera);
};

class RectExt {
 public:
  static platform::Vector2 TopLeft(const platform::Rect& rect);
  static platform::Vector2 Center(const platform::Rect& rect);
  // Every edge e becomes pivotPoint + (e - pivotPoint) x scale; the centre is the default pivot.
  static platform::Rect ScaleSizeBy(const platform::Rect& rect, float scale);
  static platform::Rect ScaleSizeBy(const platform::Rect& rect, float scale, platform::Vector2 pivotPoint);
  static platform::Rect ScaleSizeBy(const platform::Rect& rect, platform::Vector2 scale);
  static platform::Rect ScaleSizeBy(const platform::Rect& rect, platform::Vector2 scale, platform::Vector2 pivotPoint);
};

class ScrollRectExtensions {
 public:
  // Moves the content so that the descendant `childName` (a name or a path under the content) comes
  // into view; nothing when there is no such rectangle.
  static void SmoothScrollTo(platform::ScrollRect* scrollRect, const std::string& childName, float duration);
  // Moves the content so that `target` sits at the viewport's origin, clamped to the content's ends:
  // a tween of the local position with whole-unit snapping, or at once when `duration` is 0.
  static void SmoothScrollTo(platform::ScrollRect* scrollRect, platform::RectTransform* target, float duration);
};
