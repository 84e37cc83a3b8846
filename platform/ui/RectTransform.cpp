/*
 * Places a UI rectangle from its anchors, pivot and size, and keeps the Transform's localPosition
 * in step. A setter first takes in a move made elsewhere, then changes its fields and writes the
 * position again; changes to size, anchors or pivot also raise a shared counter. Sizes are worked
 * out up the parent chain and kept until that counter or the structure stamp moves, while
 * positions are derived again on each read. Changes that may resize something end with a look at
 * the listeners, put off while a layout rebuild runs.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"

namespace platform {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Listeners in existence; components can be made on any thread, the checks run on the main thread.
std::mutex& ListenersLock() {
  // Built on first use, so a listener made during another file's static initialisation still finds
  // it.
  static std::mutex lock;
  return lock;
}
std::vector<IRectDimensionsListener*>& Listeners() {
  static std::vector<IRectDimensionsListener*> listeners;
  return listeners;
}
// The list's length, written under the lock, so AnyLive can answer without taking it.
std::atomic<int> g_listenerCount{0};

// Changes to any rectangle's size, anchors or pivot (read on the main thread only).
uint64_t g_rectChanges = 0;

bool HasEnabledCanvas(GameObject* object) {
  if (!object->MayHaveCanvas()) return false;
  // Looks at every canvas on the object: a disabled first one does not hide an enabled second.
  for (auto* c : object->GetComponents<Canvas>())
    if (c->enabled()) return true;
  return false;
}

// Compares addresses and never dereferences, so it can be asked about a listener that is already
// destroyed.
bool Listed(IRectDimensionsListener* listener) {
  std::lock_guard<std::mutex> guard(ListenersLock());
  const auto& all = Listeners();
  return std::find(all.begin(), all.end(), listener) != all.end();
}

// After a change that may resize rectangles. A layout rebuild resizes many at once: its changes are
// looked at once, when it ends.
void SizeMayHaveChanged() {
  if (!IRectDimensionsListener::AnyLive()) return;
  if (LayoutRebuilder::IsRebuildingLayout()) LayoutRebuilder::CheckDimensionsWhenDone();
  else IRectDimensionsListener::CheckAll();
}

}  // namespace

void IRectDimensionsListener::Keep(IRectDimensionsListener* listener) {
  std::lock_guard<std::mutex> guard(ListenersLock());
  Listeners().push_back(listener);
  g_listenerCount = static_cast<int>(Listeners().size());
}

void IRectDimensionsListener::Forget(IRectDimensionsListener* listener) {
  std::lock_guard<std::mutex> guard(ListenersLock());
  auto& all = Listeners();
  if (auto it = std::find(all.begin(), all.end(), listener); it != all.end()) all.erase(it);
  g_listenerCount = static_cast<int>(all.size());
}

bool IRectDimensionsListener::AnyLive() { return g_listenerCount.load() > 0; }

// Works on a copy with the lock released: a callback may create or destroy listeners, and Keep and
// Forget take the same non-recursive mutex. Listeners added during the pass are not in the copy.
void IRectDimensionsListener::CheckAll() {
  std::vector<IRectDimensionsListener*> snapshot;
  {
    std::lock_guard<std::mutex> guard(ListenersLock());
    snapshot = Listeners();
  }
  for (IRectDimensionsListener* listener : snapshot) {
    // One told before may have destroyed this one.
    if (!Listed(listener)) continue;
    auto* component = dynamic_cast<Component*>(listener);
    // Skipped before its size is recorded, so a change made while it was inactive is told at the
    // first check after it is active again.
    if (!component || component->IsDestroyed() || !component->isActiveAndEnabled()) continue;
    auto* rect = component->GetComponent<RectTransform>();
    if (!rect) continue;
    const Vector2 size = rect->rect().size();
    if (listener->seen_.known && listener->seen_.size == size) continue;
    // Recorded before the call. A callback that resizes something enters CheckAll again, and with
    // the old size still kept that inner pass would tell the same change twice.
    listener->seen_.known = true;
    listener->seen_.size = size;
    // Keeps the component alive until its callback returns, even if the callback destroys it.
    auto hold = component->shared_from_this();
    listener->OnRectTransformDimensionsChange();
  }
}

RectTransform* RectTransform::Of(GameObject* object) {
  if (!IsAlive(object)) return nullptr;
  if (auto* rt = object->GetComponent<RectTransform>()) return rt;
  return object->AddComponent<RectTransform>();
}

void RectTransform::RectsChanged() { ++g_rectChanges; }

void RectTransform::Link() const {
  const uint64_t stamp = detail::StructureStamp();
  if (links_.structure == stamp) return;
  // Cleared first, as pointers from an older structure may lead to destroyed rectangles.
  links_.parent = links_.above = nullptr;
  if (auto* go = gameObject()) {
    auto* parent = go->parent();
    links_.parent = parent ? parent->GetComponent<RectTransform>() : nullptr;
    links_.above = links_.parent;
    // Runs only when the direct parent has no rectangle. With a panel, a plain object and a button
    // in a chain, the button's parent link is null and its above link is the panel.
    for (GameObject* p = parent; p && !links_.above; p = p->parent()) links_.above = p->GetComponent<RectTransform>();
  }
  links_.structure = stamp;
}

RectTransform* RectTransform::parentRect() const {
  Link();
  return const_cast<RectTransform*>(links_.parent);
}

const RectTransform* RectTransform::RectAbove() const {
  Link();
  return links_.above;
}

// A disabled canvas counts here too, unlike in HasEnabledCanvas.
Canvas* RectTransform::canvas() const {
  auto* go = gameObject();
  for (GameObject* o = go; o; o = o->parent())
    if (o->MayHaveCanvas())
      if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

// The point, in the parent's space, that anchoredPosition is measured from: the pivot's fraction
// of the way between the anchors. In a 200x100 parent with a centred pivot, anchors (0,0) to (1,0)
// and pivot (0.5,0.5) give fraction (0.5,0), so (0,-50). Without a rectangle on the direct parent
// it is (0,0).
Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = parentRect();
  if (!parent) return {};
  const Rect p = parent->rect();
  const Vector2 point = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return p.position() + Mul(point, p.size());
}

bool RectTransform::DriveByCanvas() const {
  auto* go = gameObject();
  if (!go || IsDestroyed() || !go->MayHaveCanvas()) return false;
  auto* c = go->GetComponent<Canvas>();
  // World-space, nested and disabled canvases do not drive their rectangle; it is then laid out
  // from its anchors like any other.
  if (!c || !c->enabled() || c->renderMode == RenderMode::WorldSpace || !c->isRootCanvas()) return false;
  c->DriveRect(const_cast<RectTransform&>(*this));
  return true;
}

void RectTransform::Sync() const {
  auto* go = gameObject();
  if (!go || IsDestroyed()) return;
  if (DriveByCanvas()) return;
  // Parents first; a plain object in between does not stop the chain.
  if (const RectTransform* above = RectAbove()) above->Sync();
  WriteLocal();
}

void RectTransform::SyncSelf() const {
  // A rectangle's first look brings its parents up to date too, as a new one joins a tree that may
  // not have been laid out yet.
  if (!written_.any) return Sync();
  auto* go = gameObject();
  if (!go || IsDestroyed()) return;
  if (DriveByCanvas()) return;
  WriteLocal();
}

// Only x and y are compared and written; z stays with whoever set it. If the reference is (0,-50),
// we last wrote (10,-50) and a tween makes x 30, anchoredPosition becomes (30,0) and the write
// leaves the tween's position in place.
void RectTransform::WriteLocal() const {
  const Vector2 ref = AnchorReference();
  Vector3& local = gameObject()->transform().localPosition;
  // Moved by someone else since our last write: that position wins.
  if (written_.any && (local.x != written_.at.x || local.y != written_.at.y))
    anchoredPosition_ = Vector2(local.x, local.y) - ref;
  local.x = ref.x + anchoredPosition_.x;
  local.y = ref.y + anchoredPosition_.y;
  written_.at = {local.x, local.y};
  written_.any = true;
}

void RectTransform::set_anchorMin(Vector2 v) {
  // Must come before the change: an outside move has to be measured against the old reference.
  // Otherwise the last SyncSelf would subtract the new one and anchoredPosition would jump.
  SyncSelf();
  anchorMin_ = v;
  RectsChanged();
  SyncSelf();
  SizeMayHaveChanged();
}
void RectTransform::set_anchorMax(Vector2 v) {
  SyncSelf();
  anchorMax_ = v;
  RectsChanged();
  SyncSelf();
  SizeMayHaveChanged();
}
// The size does not depend on the pivot, so listeners are not looked at.
void RectTransform::set_pivot(Vector2 v) {
  SyncSelf();
  pivot_ = v;
  RectsChanged();
  SyncSelf();
}
void RectTransform::set_sizeDelta(Vector2 v) {
  SyncSelf();
  sizeDelta_ = v;
  RectsChanged();
  SyncSelf();
  SizeMayHaveChanged();
}

void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                              Vector2 anchoredPosition) {
  // Settles any outside move now; the second SyncSelf would otherwise read it back over the
  // anchoredPosition given here.
  SyncSelf();
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  anchoredPosition_ = anchoredPosition;
  RectsChanged();
  SyncSelf();
  SizeMayHaveChanged();
}

Vector2 RectTransform::anchoredPosition() const {
  SyncSelf();
  return anchoredPosition_;
}
// The first SyncSelf uses up an outside move that would otherwise replace v in the second. No size
// depends on a position, so the change counter stays.
void RectTransform::set_anchoredPosition(Vector2 v) {
  SyncSelf();
  anchoredPosition_ = v;
  SyncSelf();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
void RectTransform::set_offsetMin(Vector2 v) {
  // offsetMin() has synced, so the fields are current. The opposite corner stays put: with size
  // 100, pivot 0.5 and position 0, moving the minimum from -50 to -30 gives size 80 and position
  // 10, and the maximum is still 50.
  const Vector2 offset = v - offsetMin();
  sizeDelta_ = sizeDelta_ - offset;
  anchoredPosition_ = anchoredPosition_ + Mul(offset, Vector2::one() - pivot_);
  RectsChanged();
  SyncSelf();
  SizeMayHaveChanged();
}

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(sizeDelta_, Vector2::one() - pivot_); }
void RectTransform::set_offsetMax(Vector2 v) {
  // The mirror case: moving the maximum from 50 to 70 gives size 120 and position 10, so the
  // minimum stays at -50.
  const Vector2 offset = v - offsetMax();
  sizeDelta_ = sizeDelta_ + offset;
  anchoredPosition_ = anchoredPosition_ + Mul(offset, pivot_);
  RectsChanged();
  SyncSelf();
  SizeMayHaveChanged();
}

Rect RectTransform::rect() const {
  const Vector2 size = Size();
  return {Vector2{} - Mul(pivot_, size), size};
}

Vector2 RectTransform::Size() const {
  // The size depends on the parents' sizes alone (and a root canvas's on the screen): positions are
  // not needed.
  if (sized_.structure == detail::StructureStamp() && sized_.rects == g_rectChanges) {
    // The canvas at the top takes the screen's size now; a change there is a change of every size below.
    if (sized_.top) sized_.top->DriveByCanvas();
    // Checked again, because driving the canvas may itself have changed a rectangle; the kept size
    // is then worked out afresh.
    if (sized_.structure == detail::StructureStamp() && sized_.rects == g_rectChanges) return sized_.size;
  }
  DriveByCanvas();
  const RectTransform* parent = parentRect();
  const Vector2 parentSize = parent ? parent->Size() : Vector2{};
  // The anchors' share of the parent plus sizeDelta: anchors 0 to 1 with sizeDelta (-20,-10) in a
  // 200x100 parent give 180x90. Without a rectangle on the direct parent the size is sizeDelta
  // alone.
  const Vector2 size = Mul(anchorMax_ - anchorMin_, parentSize) + sizeDelta_;
  auto* go = gameObject();
  // Read after parent->Size(), which has just refreshed the parent's own top; the highest canvas
  // in the chain therefore wins.
  sized_.top = parent && parent->sized_.top ? parent->sized_.top
               : go && !IsDestroyed() && HasEnabledCanvas(go) ? this
                                                              : nullptr;
  sized_.size = size;
  // Stamps are taken at the end, since driving a canvas on the way may have moved them; earlier
  // values would make this entry stale at once.
  sized_.structure = detail::StructureStamp();
  sized_.rects = g_rectChanges;
  return size;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  SyncSelf();
  const int a = static_cast<int>(axis);
  const RectTransform* parent = parentRect();
  const float parentSize = parent ? At(parent->Size(), a) : 0.0f;
  // Size()'s formula solved for sizeDelta: for 150 in a 200 wide parent with anchors 0.25 to 0.75,
  // it is 150 - 100 = 50.
  At(sizeDelta_, a) = size - parentSize * (At(anchorMax_, a) - At(anchorMin_, a));
  RectsChanged();
  SyncSelf();
  SizeMayHaveChanged();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  SyncSelf();
  const int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool far = edge == Edge::Top || edge == Edge::Right;
  const float anchor = far ? 1.0f : 0.0f;
  At(anchorMin_, a) = anchor;
  At(anchorMax_, a) = anchor;
  At(sizeDelta_, a) = size;
  // Both anchors sit on the edge, so sizeDelta is the whole size. For Right, inset 10, size 40 and
  // pivot 0.5 this gives -30, which puts the right side at -10 from the edge; for Left it gives
  // 30.
  At(anchoredPosition_, a) = far ? -inset - size * (1 - At(pivot_, a)) : inset + size * At(pivot_, a);
  RectsChanged();
  SyncSelf();
  SizeMayHaveChanged();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin()), Vector3(r.xMin(), r.yMax()), Vector3(r.xMax(), r.yMax()),
          Vector3(r.xMax(), r.yMin())};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  if (!gameObject()) return corners;
  // The full Sync, as TransformPoint goes through every parent's position.
  Sync();
  for (auto& c : corners) c = transform().TransformPoint(c);
  return corners;
}

Rect RectTransform::worldRect() const {
  const auto c = GetWorldCorners();
  // Starts from a real corner, as zeros would stretch the box to the origin.
  float xmin = c[0].x, xmax = c[0].x, ymin = c[0].y, ymax = c[0].y;
  for (const auto& p : c) {
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const {
  if (!gameObject()) return false;
  Sync();
  // Tested in local space, so a rotated rectangle is matched exactly and not by its bounding box.
  // The point is given the rectangle's own depth.
  const Vector3 local = transform().InverseTransformPoint(Vector3(point.x, point.y, transform().position().z));
  return rect().Contains({local.x, local.y});
}

Vector3 RectTransform::localPosition() const {
  if (!gameObject()) return {};
  SyncSelf();
  return transform().localPosition;
}

Vector3 RectTransform::position() const {
  if (!gameObject()) return {};
  Sync();
  return transform().position();
}

void RectTransform::set_position(Vector3 world) {
  if (!gameObject()) return;
  // Laid out first, so the move is taken as one made by someone else.
  Sync();
  // anchoredPosition catches up at the next sync, when WriteLocal finds a position it did not
  // write.
  transform().set_position(world);
}

// ---- RectTransformUtility ----

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  // A destroyed camera is treated like a null one.
  if (IsAlive(camera)) {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  return {world.x, world.y};
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  if (!IsAlive(rect) || !rect->gameObject()) return false;
  // position() also syncs the whole chain, which the inverse transform below relies on.
  const float z = rect->position().z;
  Vector3 world = IsAlive(camera) ? camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, 0))
                                  : Vector3(screenPoint.x, screenPoint.y, 0);
  // Puts the point at the pivot's depth by replacing z; no ray is cast. localPoint is left
  // untouched when the call fails.
  world.z = z;
  const Vector3 local = rect->transform().InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  return rect->rect().Contains(local);
}

Rect RectTransformUtility::ScreenRect(const RectTransform* rect) {
  if (!rect) return {};
  const Canvas* canvas = rect->canvas();
  const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  const Camera* camera =
      root && root->renderMode != RenderMode::ScreenSpaceOverlay ? root->worldCamera.get() : nullptr;
  // Overlay canvases come here even with a camera set, as do rectangles under no canvas.
  if (!camera) return rect->worldRect();
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool first = true;
  for (const auto& corner : rect->GetWorldCorners()) {
    const Vector2 p = WorldToScreenPoint(camera, corner);
    x0 = first ? p.x : std::min(x0, p.x);
    x1 = first ? p.x : std::max(x1, p.x);
    y0 = first ? p.y : std::min(y0, p.y);
    y1 = first ? p.y : std::max(y1, p.y);
    first = false;
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace platform
