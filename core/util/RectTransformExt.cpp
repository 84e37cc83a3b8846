/*
 * Places UI rectangles by writing their anchors, pivot, offset and size, converts positions
 * between cameras, scales plain rectangles about a point and scrolls a scroll view to a child. The
 * corner and centre presets funnel into Preset and the full-width or full-height ones into
 * Stretch, and both check the rectangle through Usable before touching it. No state is kept
 * between calls: what a call works out goes straight into the rectangle or back to the caller. A
 * bad pointer is logged under the calling function's name and the call then leaves the layout as
 * it was.
 */
#include "core/util/RectTransformExt.h"

#include "platform/Log.h"
#include "platform/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"

using platform::Rect;
using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

namespace {

bool Usable(const RectTransform* rt, const char* what) {
  if (platform::IsAlive(rt) && rt->gameObject()) return true;
  platform::Log::Error(std::string("RectTransormExt.") + what + ": the rectangle is missing or destroyed");
  return false;
}

// Both anchors land on one point, so the size delta is the rectangle's whole size and the anchored
// position is the distance from that point of the parent to the same point of the rectangle. With
// point (1, 1) and position (-10, -10), the top right corner sits 10 units in from the parent's
// top right corner.
void Preset(RectTransform* rt, Vector2 point, Vector2 size, Vector2 anchorPosition, const char* what) {
  if (!Usable(rt, what)) return;
  rt->set_pivot(point);
  rt->set_anchorMax(point);
  rt->set_anchorMin(point);
  rt->set_sizeDelta(size);
  rt->set_anchoredPosition(anchorPosition);
}

// On an axis where the anchors differ, the size is added to the stretched length; where they
// coincide, it is the full length. A null pivot keeps the rectangle's current one, so the same
// offset can then place two rectangles differently.
void Stretch(RectTransform* rt, Vector2 anchorMin, Vector2 anchorMax, const Vector2* pivot, Vector2 anchorPosition,
             Vector2 size, const char* what) {
  if (!Usable(rt, what)) return;
  rt->transform().localScale = Vector3::one();
  rt->set_anchorMin(anchorMin);
  rt->set_anchorMax(anchorMax);
  if (pivot) rt->set_pivot(*pivot);
  rt->set_anchoredPosition(anchorPosition);
  rt->set_sizeDelta(size);
}

// Lower bound first when the bounds cross, as the engine's clamp does.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void RectTransormExt::TopLeft(RectTransform* rt, Vector2 size, Vector2 pos) { Preset(rt, {0, 1}, size, pos, "TopLeft"); }
void RectTransormExt::TopCenter(RectTransform* rt, Vector2 size, Vector2 pos) {
  Preset(rt, {0.5f, 1}, size, pos, "TopCenter");
}
void RectTransormExt::TopRight(RectTransform* rt, Vector2 size, Vector2 pos) { Preset(rt, {1, 1}, size, pos, "TopRight"); }
void RectTransormExt::MidLeft(RectTransform* rt, Vector2 size, Vector2 pos) {
  Preset(rt, {0, 0.5f}, size, pos, "MidLeft");
}
void RectTransormExt::MidCenter(RectTransform* rt, Vector2 size, Vector2 pos) {
  Preset(rt, {0.5f, 0.5f}, size, pos, "MidCenter");
}
void RectTransormExt::MidRight(RectTransform* rt, Vector2 size, Vector2 pos) {
  Preset(rt, {1, 0.5f}, size, pos, "MidRight");
}
void RectTransormExt::BottomLeft(RectTransform* rt, Vector2 size, Vector2 pos) {
  Preset(rt, {0, 0}, size, pos, "BottomLeft");
}
void RectTransormExt::BottomCenter(RectTransform* rt, Vector2 size, Vector2 pos) {
  Preset(rt, {0.5f, 0}, size, pos, "BottomCenter");
}
void RectTransormExt::BottomRight(RectTransform* rt, Vector2 size, Vector2 pos) {
  Preset(rt, {1, 0}, size, pos, "BottomRight");
}

void RectTransormExt::FitParent(RectTransform* rt, Vector2 size, Vector2 anchorPosition) {
  // The size is an addition to the parent's size: (-20, -20) with a centred pivot and no offset
  // leaves a margin of 10 on each side. A tiny remainder such as (0.000005, 0) has squared length
  // 2.5e-11 and is flattened to an exact fit.
  if (size.x * size.x + size.y * size.y < 1e-10f) size = {0, 0};
  Stretch(rt, {0, 0}, {1, 1}, nullptr, anchorPosition, size, "FitParent");
}

void RectTransormExt::MidStretch(RectTransform* rt, float height, float posY) {
  Stretch(rt, {0, 0.5f}, {1, 0.5f}, nullptr, {0, posY}, {0, height}, "MidStretch");
}

void RectTransormExt::TopStretch(RectTransform* rt, float height, float posY) {
  // With the pivot on the top edge, posY is the gap between the two top edges: 0 is flush and -10
  // hangs the strip 10 units lower, whatever its height.
  const Vector2 pivot{0.5f, 1};
  Stretch(rt, {0, 1}, {1, 1}, &pivot, {0, posY}, {0, height}, "TopStretch");
}

void RectTransormExt::BottomStretch(RectTransform* rt, float height, float posY) {
  const Vector2 pivot{0.5f, 0};
  Stretch(rt, {0, 0}, {1, 0}, &pivot, {0, posY}, {0, height}, "BottomStretch");
}

void RectTransormExt::RightStretch(RectTransform* rt, float width, float posX) {
  // Pivot x of 0 makes the strip grow to the right from posX as the width increases.
  const Vector2 pivot{0, 0.5f};
  Stretch(rt, {0, 0}, {0, 1}, &pivot, {posX, 0}, {width, 0}, "RightStretch");
}

Vector2 RectTransormExt::ConvertToPositionOfTarget(const RectTransform* rt, const platform::Camera* camera,
                                                   const RectTransform* target, const platform::Camera* targetCamera) {
  if (!Usable(rt, "ConvertToPositionOfTarget") || !Usable(target, "ConvertToPositionOfTarget")) return {};
  // The screen point is the common ground between the two cameras: the first one projects the
  // world position onto it and the second one carries it into the target's rectangle.
  const Vector2 screen = platform::RectTransformUtility::WorldToScreenPoint(camera, rt->position());
  Vector2 local;
  platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(target, screen, targetCamera, local);
  return local;
}

// ---- RectExt ----

Vector2 RectExt::TopLeft(const Rect& rect) { return {rect.xMin(), rect.yMin()}; }

Vector2 RectExt::Center(const Rect& rect) { return {rect.xMin() + rect.width * 0.5f, rect.yMin() + rect.height * 0.5f}; }

Rect RectExt::ScaleSizeBy(const Rect& rect, float scale) { return ScaleSizeBy(rect, scale, rect.center()); }

Rect RectExt::ScaleSizeBy(const Rect& rect, float scale, Vector2 pivotPoint) {
  return ScaleSizeBy(rect, Vector2(scale, scale), pivotPoint);
}

Rect RectExt::ScaleSizeBy(const Rect& rect, Vector2 scale) { return ScaleSizeBy(rect, scale, rect.center()); }

// The other overloads end here. Edges 10 and 30 scaled by 2 about 10 become 10 and 50, and about
// their centre 20 they become 0 and 40. A negative scale swaps the order of the edges, which are
// passed on unsorted.
Rect RectExt::ScaleSizeBy(const Rect& rect, Vector2 scale, Vector2 pivotPoint) {
  const float xmin = pivotPoint.x + (rect.xMin() - pivotPoint.x) * scale.x;
  const float xmax = pivotPoint.x + (rect.xMax() - pivotPoint.x) * scale.x;
  const float ymin = pivotPoint.y + (rect.yMin() - pivotPoint.y) * scale.y;
  const float ymax = pivotPoint.y + (rect.yMax() - pivotPoint.y) * scale.y;
  return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

// ---- ScrollRectExtensions ----

void ScrollRectExtensions::SmoothScrollTo(platform::ScrollRect* scrollRect, const std::string& childName,
                                          float duration) {
  if (!platform::IsAlive(scrollRect) || !scrollRect->content) {
    platform::Log::Error("ScrollRectExtensions.SmoothScrollTo: no scroll view or no content");
    return;
  }
  // An unknown name ends quietly, whereas a missing scroll view is logged. The viewport and the
  // target are checked by the overload this hands over to.
  platform::Transform* found = scrollRect->content->transform().Find(childName);
  if (!found) return;
  if (auto* target = found->gameObject()->GetComponent<RectTransform>()) SmoothScrollTo(scrollRect, target, duration);
}

void ScrollRectExtensions::SmoothScrollTo(platform::ScrollRect* scrollRect, RectTransform* target, float duration) {
  if (!platform::IsAlive(scrollRect) || !scrollRect->content || !scrollRect->viewRect()) {
    platform::Log::Error("ScrollRectExtensions.SmoothScrollTo: no scroll view or no content");
    return;
  }
  if (!platform::IsAlive(target) || !target->gameObject()) {
    platform::Log::Error("ScrollRectExtensions.SmoothScrollTo: the target is missing or destroyed");
    return;
  }
  // Pending layout has to be settled before anything is measured, or the sizes and positions below
  // could be those from before the latest change.
  platform::Canvas::ForceUpdateCanvases();
  RectTransform* content = scrollRect->content.get();
  RectTransform* viewport = scrollRect->viewRect();
  const Vector2 contentSize = content->rect().size();
  const Vector2 viewSize = viewport->rect().size();
  const Vector3 c = viewport->transform().InverseTransformPoint(content->position());
  const Vector3 t = viewport->transform().InverseTransformPoint(target->position());
  // Both points are in the viewport's space, so this is where the content must go for the target's
  // pivot to reach the viewport's origin, given a content placed directly under the viewport.
  // Content at y 0 and target at y -250 give 250, which raises the content by 250.
  float x = c.x - t.x;
  float y = c.y - t.y;
  // The layout group's leading padding stays visible: with a top padding of 20, the 250 above
  // becomes 230 and the target stops 20 below the origin.
  if (auto* h = content->GetComponent<platform::HorizontalLayoutGroup>()) x += static_cast<float>(h->padding.left);
  if (auto* v = content->GetComponent<platform::VerticalLayoutGroup>()) y -= static_cast<float>(v->padding.top);
  const Vector2 p = content->pivot();
  const Vector2 hidden = contentSize - viewSize;
  // The range depends on the content's pivot. A content height of 1000 in a view of 400 hides 600,
  // so a top pivot (1) allows y from 0 to 600 and a bottom pivot (0) from -600 to 0. Content
  // smaller than the view makes the hidden size negative, which is how the bounds come to cross in
  // Clamp.
  x = Clamp(x, hidden.x * (p.x - 1), hidden.x * p.x);
  y = Clamp(y, hidden.y * (p.y - 1), hidden.y * p.y);
  if (duration != 0) {
    platform::Tweens::MoveLocal(content->transform(), Vector3(x, y, 0), duration, true);
  } else {
    content->transform().localPosition = Vector3(x, y, 0);
    content->ForceUpdate();
  }
}
