/*
 * Sizes the root rectangle of a UI tree to the screen or a camera's view, and answers questions
 * about scale, covered pixels and groups by walking up the parents. A scaler's factor feeds
 * DriveRect, which divides the pixel size by it and puts it back as the object's local scale.
 * LateUpdate and ForceUpdateCanvases hand root rectangles to the layout rebuilder. Disabled
 * canvases and groups count as absent in the upward walks.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Screen.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// ---- Canvas ----

float Canvas::scaleFactor() const {
  // An enabled scaler overrides the stored factor, which applies again once the scaler is
  // disabled.
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) return scaler->ComputeScaleFactor();
  return scaleFactor_;
}

// Zero, negative and NaN factors are ignored and the old one stays, because sizes are divided by
// it.
void Canvas::set_scaleFactor(float factor) {
  if (factor > 0) scaleFactor_ = factor;
}

// Only enabled canvases above decide this; the canvas's own enabled state is not looked at, so
// callers that care must check it themselves.
bool Canvas::isRootCanvas() const {
  auto* go = gameObject();
  if (!go) return false;
  for (GameObject* p = go->parent(); p; p = p->parent()) {
    // Spares the component lookup on ancestors without canvases, so MayHaveCanvas must not answer
    // false for one that has a canvas.
    if (!p->MayHaveCanvas()) continue;
    for (auto* c : p->GetComponents<Canvas>())
      if (c->enabled()) return false;
  }
  return true;
}

// The walk goes on to the top, so the highest enabled canvas wins: with A enabled above B disabled
// above C, the root of C is A. Without any above, the canvas is its own root.
Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  auto* go = gameObject();
  for (GameObject* p = go ? go->parent() : nullptr; p; p = p->parent()) {
    if (!p->MayHaveCanvas()) continue;
    for (auto* c : p->GetComponents<Canvas>())
      if (c->enabled()) root = c;
  }
  return root;
}

// The root decides for nested canvases. A camera rectangle starting at x 0.5 on a screen 800 wide
// gives a left edge at pixel 400.
Rect Canvas::pixelRect() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera) {
    const Camera* cam = root->worldCamera.get();
    return {cam->rect.x * Screen::width(), cam->rect.y * Screen::height(), static_cast<float>(cam->pixelWidth()),
            static_cast<float>(cam->pixelHeight())};
  }
  // A world space root without a RectTransform falls through to the whole screen, as does a camera
  // canvas without a camera.
  if (root->renderMode == RenderMode::WorldSpace) {
    if (auto* rt = root->GetComponent<RectTransform>()) return rt->worldRect();
  }
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::DriveRect(RectTransform& rt) const {
  float s = scaleFactor();
  // Written as a negation so that NaN is caught along with zero and negatives before the divisions
  // below.
  if (!(s > 0)) s = 1;
  const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
  const float w = cam ? static_cast<float>(cam->pixelWidth()) : static_cast<float>(Screen::width());
  const float h = cam ? static_cast<float>(cam->pixelHeight()) : static_cast<float>(Screen::height());
  const Vector2 size{w / s, h / s};
  // The sizes kept below this canvas hold while it keeps its own.
  if (rt.anchorMin_ != Vector2{} || rt.anchorMax_ != Vector2{} || rt.pivot_ != Vector2{0.5f, 0.5f} ||
      rt.sizeDelta_ != size)
    RectTransform::RectsChanged();
  // These writes go straight to the fields, so the change has to be announced by hand above.
  rt.anchorMin_ = rt.anchorMax_ = Vector2{};
  rt.pivot_ = {0.5f, 0.5f};
  rt.sizeDelta_ = size;
  Transform& tr = rt.gameObject()->transform();
  if (cam) {
    // orthographicSize is half the view's height, so a size of 5 over 1000 pixels makes 0.01 world
    // units per pixel.
    const float unitsPerPixel = 2 * cam->orthographicSize / h;
    tr.localScale = Vector3::one() * (s * unitsPerPixel);
    const float cx = cam->rect.x * Screen::width() + w / 2, cy = cam->rect.y * Screen::height() + h / 2;
    tr.set_position(cam->ScreenToWorldPoint(Vector3(cx, cy, planeDistance)));
  } else {
    // On a 1600 by 1200 screen with factor 2 the rectangle is 800 by 600, scaled by 2 and centred
    // at (800, 600).
    tr.localScale = Vector3(s, s, s);
    tr.set_position(Vector3(w / 2, h / 2, 0));
  }
  // Must follow set_position: the anchored position and the recorded one are both taken from the
  // resulting local position.
  const Vector2 ref = rt.AnchorReference();
  rt.anchoredPosition_ = Vector2(tr.localPosition.x, tr.localPosition.y) - ref;
  rt.written_.at = {tr.localPosition.x, tr.localPosition.y};
  rt.written_.any = true;
}

void Canvas::ForceUpdateCanvases() {
  for (auto* canvas : FindObjectsOfType<Canvas>()) {
    if (!canvas->enabled() || !canvas->isRootCanvas()) continue;
    if (auto* rt = canvas->GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  }
}

void Canvas::LateUpdate() {
  if (!isRootCanvas()) return;
  if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  // The screen's size reaches the canvas rectangle without a setter.
  if (IRectDimensionsListener::AnyLive()) IRectDimensionsListener::CheckAll();
}

void Canvas::RemapReferences(const CloneMap& map) { worldCamera = map.Map(worldCamera); }

// ---- CanvasScaler ----

float CanvasScaler::ComputeScaleFactor() const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Guards the divisions below against an empty reference resolution.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float w = static_cast<float>(Screen::width()) / referenceResolution.x;
  const float h = static_cast<float>(Screen::height()) / referenceResolution.y;
  // A 1600 by 600 screen against 800 by 600 gives w = 2 and h = 1: Expand picks 1, Shrink picks 2.
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(w, h);
    case ScreenMatchMode::Shrink:
      return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Asked at every look at a rectangle under the canvas; the screen seldom changes.
      const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      Blend& last = blend_;
      if (last.known && last.w == w && last.h == h && last.t == t) return last.factor;
      // Blending logarithms makes doubling and halving cancel out: w = 2, h = 0.5 and t = 0.5 give
      // a factor of 1, where a plain average would give 1.25.
      const float blend = std::log2(w) + (std::log2(h) - std::log2(w)) * t;
      last = {true, w, h, t, std::pow(2.0f, blend)};
      return last.factor;
    }
  }
}

// ---- CanvasGroup ----

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->parent()) {
    bool stop = false;
    for (auto* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      // Remembered rather than acted on at once, so that the other groups on this object still
      // count whatever their order.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

// Two nested groups at 0.5 give 0.25. A null object gives 1.
float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  float alpha = 1;
  for (const GameObject* o = object; o; o = o->parent()) {
    bool stop = false;
    for (auto* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      alpha *= g->alpha;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return alpha;
}

}  // namespace platform
