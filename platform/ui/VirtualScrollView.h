#pragma once
// The base of the virtualised lists: a scroll view whose content is a run of rows along one axis,
// laid out from their sizes, the spacing and the padding, without an object per row. The view knows
// where each row lies, which rows the viewport shows, and moves to a row at once or smoothly; a
// subclass keeps views for the rows shown (RecycledListView, CellScroller).
//
// Scroll position: the distance from the content's start edge (top, or left) to the viewport's start
// edge, 0 at the start, clamped to [0, ContentLength() - ViewLength()] by the jumps.
#include <functional>
#include <utility>
#include <vector>

#include "platform/NotCopied.h"
#include "platform/TweenEase.h"
#include "platform/ui/ScrollRect.h"

namespace platform {

// How rows are laid out and scrolled; the lists' parameter records extend it.
struct ScrollLayout {
  bool verticalLayout = true;  // rows top to bottom; false: left to right
  float spacing = 0;           // between two rows
  float paddingStart = 0;      // before the first row
  float paddingEnd = 0;        // after the last row
  float defaultRowSize = 100;  // a row's size along the axis until told otherwise
  bool dragEnabled = true;     // the player may drag the content
  bool scrollEnabled = true;   // the player may scroll it (wheel); moves by code always work
  bool useUnscaledTime = true;  // smooth scrolls run on real time

  void SetDragEnable(bool enable) { dragEnabled = enable; }
  void SetScrollEnable(bool enable) { scrollEnabled = enable; }
};

class VirtualScrollView : public ScrollRect {
 public:
  // Progress t of a smooth scroll, 0 to 1; answer false to end the reports (the move goes on).
  using ScrollProgress = std::function<bool(float t)>;

  virtual ScrollLayout& layout() = 0;
  const ScrollLayout& layout() const { return const_cast<VirtualScrollView*>(this)->layout(); }

  int RowCount() const { return static_cast<int>(rows_.sizes.size()); }
  float RowSize(int index) const;
  // From the content's start edge to the row's start edge.
  float RowStart(int index) const;
  float ContentLength() const;
  float ViewLength() const;
  float ScrollPosition() const;
  float MaxScrollPosition() const;
  // Clamped to the content; stops any motion of the content.
  void SetScrollPosition(float position);

  // The scroll position that puts the point of row `index` at `rowPivot` (0 its start edge, 1 its end
  // edge) at `viewOffset` (a fraction of the view from its start edge), clamped.
  float PositionOf(int index, float viewOffset, float rowPivot) const;
  // A jump there.
  void ScrollTo(int index, float viewOffset = 0, float rowPivot = 0);
  // A move there over `duration`, reporting its progress every frame. A move under way is replaced
  // when `replaceRunning`, else this one is refused (false). onDone runs when the move arrives.
  bool SmoothScrollTo(int index, float duration, float viewOffset = 0, float rowPivot = 0,
                      ScrollProgress onProgress = {}, std::function<void()> onDone = {}, bool replaceRunning = true,
                      Ease ease = Ease::InOutSine);
  bool IsSmoothScrolling() const { return run_.smooth.active; }
  void CancelSmoothScroll() { run_.smooth = {}; }

  // The rows the view shows, at least partly: [first, end).
  std::pair<int, int> VisibleRange() const;

  // Drags only while the layout lets them.
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void Update() override;
  void LateUpdate() override;

 protected:
  VirtualScrollView() = default;
  VirtualScrollView(const VirtualScrollView&) = default;

  // `count` rows of the default size. The start edge stays where it is (the position is clamped), or
  // the end edge with `keepEndEdge`. The content's motion stops unless `keepVelocity`.
  void SetRows(int count, bool keepEndEdge, bool keepVelocity);
  // Rows added after the last one, of the default size.
  void AppendRows(int count, bool keepEndEdge, bool keepVelocity);
  // The size of one row along the axis; true when it changed.
  bool SetRowSize(int index, float size);
  // Anchors and sizes the content for the rows (once when the view starts, then after each change).
  void PlaceContent();
  // Places a row's rectangle at its slot in the content, across the whole width (or height).
  void PlaceRow(RectTransform& rect, int index) const;

  // Bring the row views in line with the rows shown now.
  virtual void RefreshVisibleRows() = 0;

 private:
  void Recompute() const;
  float ContentPosition() const;
  void SetContentPosition(float position);

  struct Rows {
    std::vector<float> sizes;
    mutable std::vector<float> starts;  // prefix sums, built when needed
    mutable bool dirty = true;
  };
  struct Smooth {
    bool active = false;
    float from = 0, to = 0, duration = 0, elapsed = 0;
    Ease ease = Ease::InOutSine;
    ScrollProgress onProgress;
    std::function<void()> onDone;
  };
  struct Running {
    Smooth smooth;
  };
  NotCopied<Rows> rows_;
  NotCopied<Running> run_;
};

}  // namespace platform
