/*
 * Lays out rows of individual sizes along one scroll axis and works out which of them the view
 * shows. Scroll positions grow from 0 at the start edge in both directions, and ContentPosition
 * and SetContentPosition convert them to and from the content's anchored position. Changing
 * rows_.sizes marks the rows dirty, and Recompute rebuilds the start offsets when they are next
 * read. Update advances a smooth scroll held in run_.smooth, and LateUpdate refreshes the visible
 * rows once the base class has moved the content.
 */
#include "platform/ui/VirtualScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/Application.h"
#include "platform/TweenEase.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void VirtualScrollView::Recompute() const {
  if (!rows_.dirty) return;
  const ScrollLayout& l = layout();
  rows_.starts.resize(rows_.sizes.size());
  // With a start padding of 10, sizes 50 and 30 and a spacing of 5, the starts are 10 and 65.
  float at = l.paddingStart;
  for (size_t i = 0; i < rows_.sizes.size(); ++i) {
    rows_.starts[i] = at;
    at += rows_.sizes[i] + l.spacing;
  }
  rows_.dirty = false;
}

float VirtualScrollView::RowSize(int index) const {
  if (index < 0 || index >= RowCount()) return layout().defaultRowSize;
  return rows_.sizes[static_cast<size_t>(index)];
}

float VirtualScrollView::RowStart(int index) const {
  Recompute();
  const ScrollLayout& l = layout();
  if (rows_.sizes.empty() || index <= 0) return l.paddingStart;
  // An index at or past the count gives the place where the next row would start: 65 + 30 + 5 =
  // 100 in the same example.
  if (index >= RowCount()) {
    const size_t last = rows_.sizes.size() - 1;
    return rows_.starts[last] + rows_.sizes[last] + l.spacing;
  }
  return rows_.starts[static_cast<size_t>(index)];
}

float VirtualScrollView::ContentLength() const {
  const ScrollLayout& l = layout();
  if (rows_.sizes.empty()) return l.paddingStart + l.paddingEnd;
  // Takes back the spacing counted after the last row, as spacing lies only between rows: 100 - 5
  // plus the end padding.
  return RowStart(RowCount()) - l.spacing + l.paddingEnd;
}

float VirtualScrollView::ViewLength() const {
  const RectTransform* view = viewRect();
  if (!view) return 0;
  const Rect r = view->rect();
  return layout().verticalLayout ? r.height : r.width;
}

float VirtualScrollView::MaxScrollPosition() const { return std::max(0.0f, ContentLength() - ViewLength()); }

float VirtualScrollView::ContentPosition() const {
  const RectTransform* c = content.get();
  if (!c) return 0;
  // Scrolling forward moves vertical content up, raising y, but horizontal content left, lowering
  // x, hence the changed sign.
  return layout().verticalLayout ? c->anchoredPosition().y : -c->anchoredPosition().x;
}

void VirtualScrollView::SetContentPosition(float position) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 p = c->anchoredPosition();
  if (layout().verticalLayout) p.y = position;
  else p.x = -position;
  c->set_anchoredPosition(p);
}

float VirtualScrollView::ScrollPosition() const { return ContentPosition(); }

// Stops the velocity so inertia does not carry the content on from the new place. A running smooth
// scroll is left active and would move the content again in Update, which is why ScrollTo cancels
// it first.
void VirtualScrollView::SetScrollPosition(float position) {
  SetContentPosition(std::clamp(position, 0.0f, MaxScrollPosition()));
  StopMovement();
  RefreshVisibleRows();
}

float VirtualScrollView::PositionOf(int index, float viewOffset, float rowPivot) const {
  // rowPivot picks a point in the row and viewOffset the place in the view where it should land. A
  // row at 500 of size 100, both values 0.5 and a view of 300 give 550 - 150 = 400.
  const float point = RowStart(index) + RowSize(index) * rowPivot;
  return std::clamp(point - ViewLength() * viewOffset, 0.0f, MaxScrollPosition());
}

void VirtualScrollView::ScrollTo(int index, float viewOffset, float rowPivot) {
  CancelSmoothScroll();
  SetScrollPosition(PositionOf(index, viewOffset, rowPivot));
}

bool VirtualScrollView::SmoothScrollTo(int index, float duration, float viewOffset, float rowPivot,
                                       ScrollProgress onProgress, std::function<void()> onDone, bool replaceRunning,
                                       Ease ease) {
  if (run_.smooth.active && !replaceRunning) return false;
  Smooth s;
  s.active = true;
  s.from = ScrollPosition();
  // The destination is fixed here, so rows resized during the scroll do not shift it.
  s.to = PositionOf(index, viewOffset, rowPivot);
  s.duration = std::max(0.0f, duration);
  s.ease = ease;
  s.onProgress = std::move(onProgress);
  s.onDone = std::move(onDone);
  // Overwrites a scroll still running, whose onDone is then not called.
  run_.smooth = std::move(s);
  StopMovement();
  return true;
}

// Returns a half-open range, from included and to excluded. For starts 0, 55, 110, sizes of 50 and
// a view from 52 to 112, the search first gives row 0; it ends at 50, so from becomes 1, and to is
// 3.
std::pair<int, int> VirtualScrollView::VisibleRange() const {
  const int count = RowCount();
  if (count == 0) return {0, 0};
  Recompute();
  const float start = ScrollPosition();
  const float end = start + ViewLength();
  // The first row whose end edge lies past the view's start edge.
  auto first = std::upper_bound(rows_.starts.begin(), rows_.starts.end(), start);
  int from = static_cast<int>(first - rows_.starts.begin()) - 1;
  from = std::max(0, from);
  if (RowStart(from) + RowSize(from) <= start && from + 1 < count) ++from;
  auto last = std::lower_bound(rows_.starts.begin(), rows_.starts.end(), end);
  int to = static_cast<int>(last - rows_.starts.begin());
  // Keeps at least one row in the range, even when the view has no length or lies past the last
  // row.
  to = std::clamp(to, from + 1, count);
  return {from, to};
}

void VirtualScrollView::OnBeginDrag(PointerEventData& e) {
  const ScrollLayout& l = layout();
  if (!l.dragEnabled || !l.scrollEnabled) return;
  // Otherwise Update would go on setting the position against the pointer.
  CancelSmoothScroll();
  ScrollRect::OnBeginDrag(e);
}

void VirtualScrollView::OnDrag(PointerEventData& e) {
  const ScrollLayout& l = layout();
  if (!l.dragEnabled || !l.scrollEnabled) return;
  ScrollRect::OnDrag(e);
}

void VirtualScrollView::Update() {
  if (!run_.smooth.active) return;
  Smooth& s = run_.smooth;
  const float dt = layout().useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  s.elapsed += dt;
  // A duration of zero finishes on the first update and avoids the division.
  const float t = s.duration <= 0 ? 1.0f : std::min(1.0f, s.elapsed / s.duration);
  SetContentPosition(s.from + (s.to - s.from) * EaseValue(s.ease, t));
  StopMovement();
  RefreshVisibleRows();
  Ref<Component> self(this);
  // A callback that returns false gets no further progress calls, but the scroll itself runs on.
  // The callback may also destroy this component, so self is checked before members are used
  // again.
  if (s.onProgress && !s.onProgress(t) && self.get()) run_.smooth.onProgress = nullptr;
  if (!self.get() || t < 1) return;
  // onDone is moved out and the state cleared before the call, so that it can start another smooth
  // scroll without having it wiped.
  auto done = std::move(run_.smooth.onDone);
  run_.smooth = {};
  if (done) done();
}

void VirtualScrollView::LateUpdate() {
  ScrollRect::LateUpdate();
  RefreshVisibleRows();
}

void VirtualScrollView::SetRows(int count, bool keepEndEdge, bool keepVelocity) {
  // Measured before the sizes are replaced. With a length of 1000 and a position of 700 this is
  // 300, so a new length of 1500 puts the position at 1200. Every row goes back to the default
  // size, including those changed by SetRowSize.
  const float fromEnd = ContentLength() - ScrollPosition();
  const Vector2 velocity = this->velocity();
  rows_.sizes.assign(static_cast<size_t>(std::max(0, count)), layout().defaultRowSize);
  rows_.dirty = true;
  PlaceContent();
  const float position = keepEndEdge ? ContentLength() - fromEnd : ScrollPosition();
  SetContentPosition(std::clamp(position, 0.0f, MaxScrollPosition()));
  if (keepVelocity) set_velocity(velocity);
  else StopMovement();
}

void VirtualScrollView::AppendRows(int count, bool keepEndEdge, bool keepVelocity) {
  if (count <= 0) return;
  const float fromEnd = ContentLength() - ScrollPosition();
  const Vector2 velocity = this->velocity();
  rows_.sizes.insert(rows_.sizes.end(), static_cast<size_t>(count), layout().defaultRowSize);
  rows_.dirty = true;
  PlaceContent();
  // Without keepEndEdge the position stays as it is, since the new rows lie after the existing
  // ones.
  if (keepEndEdge) SetContentPosition(std::clamp(ContentLength() - fromEnd, 0.0f, MaxScrollPosition()));
  if (keepVelocity) set_velocity(velocity);
  else StopMovement();
}

bool VirtualScrollView::SetRowSize(int index, float size) {
  if (index < 0 || index >= RowCount()) return false;
  float& now = rows_.sizes[static_cast<size_t>(index)];
  // Differences under 0.01 count as no change and cause no new layout; the result tells the caller
  // whether anything was resized.
  if (std::fabs(now - size) < 0.01f) return false;
  now = size;
  rows_.dirty = true;
  PlaceContent();
  return true;
}

// Pins the content to the start edge and stretches it across the view. With the pivot on that
// edge, a change of length grows the far end and leaves the anchored position usable as the scroll
// offset. The layout also overwrites the horizontal and vertical switches here.
void VirtualScrollView::PlaceContent() {
  RectTransform* c = content.get();
  if (!c) return;
  const bool v = layout().verticalLayout;
  vertical = v;
  horizontal = !v;
  const float length = ContentLength();
  if (v) {
    if (c->anchorMin() != Vector2{0, 1}) c->set_anchorMin({0, 1});
    if (c->anchorMax() != Vector2{1, 1}) c->set_anchorMax({1, 1});
    if (c->pivot() != Vector2{0.5f, 1}) c->set_pivot({0.5f, 1});
    c->set_sizeDelta({0, length});
  } else {
    if (c->anchorMin() != Vector2{0, 0}) c->set_anchorMin({0, 0});
    if (c->anchorMax() != Vector2{0, 1}) c->set_anchorMax({0, 1});
    if (c->pivot() != Vector2{0, 0.5f}) c->set_pivot({0, 0.5f});
    c->set_sizeDelta({length, 0});
  }
}

void VirtualScrollView::PlaceRow(RectTransform& rect, int index) const {
  const bool v = layout().verticalLayout;
  const int cross = v ? 0 : 1;
  Vector2 mn = rect.anchorMin(), mx = rect.anchorMax(), size = rect.sizeDelta(), at = rect.anchoredPosition();
  (cross == 0 ? mn.x : mn.y) = 0;
  (cross == 0 ? mx.x : mx.y) = 1;
  (cross == 0 ? size.x : size.y) = 0;
  (cross == 0 ? at.x : at.y) = 0;
  rect.set_anchorMin(mn);
  rect.set_anchorMax(mx);
  rect.set_sizeDelta(size);
  rect.set_anchoredPosition(at);
  // Comes last because the setters above write whole vectors read earlier, which would undo the
  // inset and size along the scroll axis.
  rect.SetInsetAndSizeFromParentEdge(v ? RectTransform::Edge::Top : RectTransform::Edge::Left, RowStart(index),
                                     RowSize(index));
}

}  // namespace platform
