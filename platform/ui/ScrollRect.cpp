/*
 * Moves a content rectangle by pointer drags, velocity and normalized positions, testing its edges
 * in the view's local space. UpdateBounds measures view and content into motion_, and
 * CalculateOffset turns those cached bounds into the shift that brings the content back to the
 * edges, so measuring has to come first. OnBeginDrag records where pointer and content started,
 * and OnDrag places the content relative to that start. LateUpdate applies spring or inertia while
 * no drag runs, samples the velocity while one does, and raises onValueChanged when position or
 * bounds differ from those last recorded.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/Application.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards target (the engine's usual smoothing of a value).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A rational approximation of exp(-x), which stays between 0 and 1 for long frames too, so a
  // large dt cannot make the spring blow up.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or crossed the target from either side: going from 0 towards 10, an
  // out of 10.4 becomes 10 and the velocity becomes 0.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

// Turns an overshoot into a smaller visible stretch of the same sign that approaches viewSize but
// does not reach it. With a view of 100, an overshoot of 100 gives (1 - 1 / 1.55) * 100, about
// 35.5.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  const float s = overStretching < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (auto* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  motion_.viewBounds = view ? view->rect() : Rect{};
  if (!view || !c) {
    motion_.contentBounds = Rect{};
    return;
  }
  // The corners go through world space into the view's space, so scale or rotation between the two
  // is included; the result is the axis-aligned box around them.
  const auto corners = c->GetWorldCorners();
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vector3 p = view->transform().InverseTransformPoint(corners[i]);
    // The first corner seeds the box; otherwise the initial zeros would count as a point of the
    // content.
    if (i == 0) {
      xmin = xmax = p.x;
      ymin = ymax = p.y;
    }
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  // Content smaller than the view is treated as the view's size, placed by its pivot.
  Vector2 mn{xmin, ymin}, mx{xmax, ymax};
  const Vector2 pivot = c->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = At(motion_.viewBounds.size(), axis) - (At(mx, axis) - At(mn, axis));
    if (excess > 0) {
      // With a view of 100, content of 60 and a pivot of 1, the excess of 40 all goes to the min
      // side; a pivot of 0.5 puts 20 on each side.
      At(mn, axis) -= excess * At(pivot, axis);
      At(mx, axis) += excess * (1 - At(pivot, axis));
    }
  }
  motion_.contentBounds = Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

Rect ScrollRect::contentBounds() const {
  UpdateBounds();
  return motion_.contentBounds;
}

Rect ScrollRect::viewBounds() const {
  UpdateBounds();
  return motion_.viewBounds;
}

float ScrollRect::GetNormalized(int axis) const {
  UpdateBounds();
  const float contentSize = At(motion_.contentBounds.size(), axis), viewSize = At(motion_.viewBounds.size(), axis);
  const float contentMin = At(motion_.contentBounds.min(), axis), viewMin = At(motion_.viewBounds.min(), axis);
  // With nothing to scroll the division below would be by about zero, so the answer is just one
  // end or the other.
  if (contentSize <= viewSize || std::fabs(contentSize - viewSize) < 1e-5f) return viewMin > contentMin ? 1.0f : 0.0f;
  // Content of 300 starting at -50 in a view of 100 starting at 0 gives 50 / 200 = 0.25.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content.get();
  if (!c || std::isnan(value)) return;
  UpdateBounds();
  const float hidden = At(motion_.contentBounds.size(), axis) - At(motion_.viewBounds.size(), axis);
  // Where the content's min edge has to lie for this value: with 200 hidden and a value of 0.25,
  // 50 before the view's min edge. The value is not clamped, so one outside 0 to 1 places the
  // content past an edge.
  const float contentBoundsMin = At(motion_.viewBounds.min(), axis) - value * hidden;
  Vector3 local = c->localPosition();
  float& l = axis == 0 ? local.x : local.y;
  const float target = l + contentBoundsMin - At(motion_.contentBounds.min(), axis);
  // A shift of 0.01 or less is dropped and leaves the velocity alone; a real move clears it on
  // this axis, so old inertia does not carry on from the new place.
  if (std::fabs(l - target) > 0.01f) {
    l = target;
    c->transform().localPosition = local;
    c->ForceUpdate();
    At(motion_.velocity, axis) = 0;
  }
}

Vector2 ScrollRect::normalizedPosition() const { return {GetNormalized(0), GetNormalized(1)}; }

void ScrollRect::set_normalizedPosition(Vector2 value) {
  SetNormalized(value.x, 0);
  SetNormalized(value.y, 1);
}

// Gives the shift that would close the gap at a view edge if the content first moved by delta. It
// reads the cached bounds without refreshing them, so callers run UpdateBounds before it. Content
// spanning 20 to 320 in a view of 0 to 100 yields -20; an axis that is switched off yields 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  const Vector2 mn = motion_.contentBounds.min() + delta, mx = motion_.contentBounds.max() + delta;
  const Vector2 vmn = motion_.viewBounds.min(), vmx = motion_.viewBounds.max();
  if (horizontal) {
    if (mn.x > vmn.x) offset.x = vmn.x - mn.x;
    else if (mx.x < vmx.x) offset.x = vmx.x - mx.x;
  }
  if (vertical) {
    if (mx.y < vmx.y) offset.y = vmx.y - mx.y;
    else if (mn.y > vmn.y) offset.y = vmn.y - mn.y;
  }
  return offset;
}

// Keeps the current coordinate on a disabled axis, and measures again after a real move so that
// the cached bounds match the new position.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position != now) {
    c->set_anchoredPosition(position);
    UpdateBounds();
  }
}

bool ScrollRect::ScreenToView(Vector2 screen, Vector2& local) const {
  const RectTransform* view = viewRect();
  // The camera stays null unless the root canvas renders in camera space.
  const Camera* cam = nullptr;
  if (auto* canvas = view ? view->canvas() : nullptr) {
    const Canvas* root = canvas->rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceCamera) cam = root->worldCamera.get();
  }
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(view, screen, cam, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) { motion_.velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  UpdateBounds();
  // When the pointer cannot be mapped into the view, dragging stays false and the OnDrag calls
  // that follow do nothing.
  if (!ScreenToView(e.position, motion_.pointerStartLocal)) return;
  motion_.contentStartPosition = content->anchoredPosition();
  motion_.dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!motion_.dragging || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!ScreenToView(e.position, local)) return;
  UpdateBounds();
  // Computed from the recorded start and not from the previous event, so clamping and rubber
  // stretch do not build up over a drag.
  Vector2 position = motion_.contentStartPosition + (local - motion_.pointerStartLocal);
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position = position + offset;
  // The offset has already put the position at the edge; elastic movement lets part of the
  // overshoot back out, so 100 past the edge of a 100 wide view shows as about 35.5.
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, motion_.viewBounds.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, motion_.viewBounds.height);
  }
  SetContentAnchoredPosition(position);
}

// Leaves the velocity as LateUpdate last sampled it, which is what inertia continues from.
void ScrollRect::OnEndDrag(PointerEventData& e) { motion_.dragging = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  // Unscaled time keeps the scrolling alive while the time scale is zero.
  const float dt = Time::unscaledDeltaTime();
  const Vector2 offset = CalculateOffset({});
  if (!motion_.dragging && (offset != Vector2{} || motion_.velocity != Vector2{}) && dt > 0) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = At(motion_.velocity, axis);
      // The axes are handled apart: one can spring back to its edge while the other still glides.
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        At(position, axis) = SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // decelerationRate is the share of velocity left after one second, whatever the frame
        // rate: at 0.135 a speed of 1000 drops to 135. Speeds below 1 are cut to 0 so the motion
        // comes to an end.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(position, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    // The planned position is corrected before it is applied, so the content does not show past
    // the edge for a frame.
    if (movementType == MovementType::Clamped) {
      UpdateBounds();
      position = position + CalculateOffset(position - c->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
  }
  // Has to run before prevPosition is overwritten below, since the speed is the distance moved
  // since that record. The blend takes 20% of the new speed at a dt of 0.02 and is capped at 1 for
  // long frames.
  if (motion_.dragging && inertia && dt > 0) {
    const Vector2 newVelocity = (c->anchoredPosition() - motion_.prevPosition) / dt;
    motion_.velocity = motion_.velocity + (newVelocity - motion_.velocity) * std::min(1.0f, dt * 10);
  }
  UpdateBounds();
  const Vector2 now = c->anchoredPosition();
  if (!motion_.hasPrev || now != motion_.prevPosition || !(motion_.contentBounds == motion_.prevContentBounds) ||
      !(motion_.viewBounds == motion_.prevViewBounds)) {
    // The first pass only records a baseline and raises no event. The records are written before
    // the event, so a move made by a handler is noticed on the next pass.
    const bool first = !motion_.hasPrev;
    motion_.hasPrev = true;
    motion_.prevPosition = now;
    motion_.prevContentBounds = motion_.contentBounds;
    motion_.prevViewBounds = motion_.viewBounds;
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::RemapReferences(const CloneMap& map) {
  content = map.Map(content);
  viewport = map.Map(viewport);
  // Listeners belong to the source object, so the copy starts without them.
  onValueChanged.Clear();
}

}  // namespace platform
