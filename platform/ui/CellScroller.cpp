/*
 * Shows views only for the cells in the visible range and reuses those that leave it. Each view
 * the scroller manages moves between two lists: shown, and kept for later. RefreshVisibleRows
 * first recycles what left the range, then asks the source for the missing cells, and the source
 * normally calls back into GetCellView to reuse or make a view. Nothing is shown until Start has
 * run.
 */
#include "platform/ui/CellScroller.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void CellScroller::SetSource(ICellSource* source, Component* owner) {
  run_.source = source;
  run_.sourceOwner = Ref<Component>(owner);
  // Tells a source given without an owner from one whose owner has died, since the reference is
  // empty in both cases. Source() goes on returning the first and drops the second.
  run_.sourceOwned = owner != nullptr;
}

ICellSource* CellScroller::Source() const {
  if (run_.sourceOwned && !run_.sourceOwner) return nullptr;
  return run_.source;
}

CellView* CellScroller::GetCellView(const CellView* prefab) {
  if (!IsAlive(prefab)) {
    Log::Error(name() + ": there is no cell template to make a view from");
    return nullptr;
  }
  // Kept views can be destroyed from outside, so dead references go before the search reads
  // through them.
  std::erase_if(run_.kept, [](const Ref<CellView>& v) { return !v; });
  for (auto it = run_.kept.begin(); it != run_.kept.end(); ++it) {
    CellView* view = it->get();
    if (view->cellIdentifier != prefab->cellIdentifier) continue;
    // Empty identifiers all compare equal, so the prefab's address has to tell the kinds apart.
    if (prefab->cellIdentifier.empty() && view->madeFrom_ != prefab) continue;
    run_.kept.erase(it);
    view->gameObject()->SetActive(true);
    return view;
  }
  RectTransform* parent = content.get();
  CellView* made = Instantiate(prefab, parent ? parent->gameObject() : gameObject());
  if (!made) return nullptr;
  made->madeFrom_ = prefab;
  made->gameObject()->SetActive(true);
  ++run_.created;
  return made;
}

// Handlers run last, when the view is already hidden and kept; they see a dataIndex of -1, not the
// cell it showed.
void CellScroller::Recycle(CellView* view) {
  if (!view) return;
  view->dataIndex = -1;
  view->active = false;
  view->gameObject()->SetActive(false);
  run_.kept.emplace_back(view);
  cellViewVisibilityChanged.Invoke(*view);
}

void CellScroller::RemapReferences(const CloneMap& map) {
  VirtualScrollView::RemapReferences(map);
  cellViewVisibilityChanged.Clear();
}

void CellScroller::ReloadData(float scrollPositionFactor) {
  // The list is taken out first, so handlers called by Recycle cannot disturb the loop over it.
  std::vector<Ref<CellView>> shown = std::move(run_.shown);
  run_.shown.clear();
  for (auto& view : shown) Recycle(view.get());
  ICellSource* source = Source();
  const int count = source ? std::max(0, source->GetNumberOfCells(*this)) : 0;
  SetRows(count, false, false);
  for (int i = 0; i < count; ++i) SetRowSize(i, source->GetCellViewSize(*this, i));
  // Set last, once the count and sizes are in: a factor of 0.5 with a maximum of 600 scrolls to
  // 300.
  SetScrollPosition(MaxScrollPosition() * std::clamp(scrollPositionFactor, 0.0f, 1.0f));
}

void CellScroller::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, float tweenTime, Ease ease,
                                   std::function<void()> onComplete) {
  // Without a duration the jump is immediate and onComplete runs before this returns.
  if (tweenTime <= 0) {
    ScrollTo(dataIndex, scrollerOffset, cellOffset);
    if (onComplete) onComplete();
    return;
  }
  SmoothScrollTo(dataIndex, tweenTime, scrollerOffset, cellOffset, {}, std::move(onComplete), true, ease);
}

void CellScroller::RefreshActiveCellViews() {
  for (auto& shown : run_.shown)
    if (CellView* view = shown.get()) view->RefreshCellView();
}

CellView* CellScroller::GetCellViewAtDataIndex(int dataIndex) const {
  for (const auto& shown : run_.shown)
    if (CellView* view = shown.get(); view && view->dataIndex == dataIndex) return view;
  return nullptr;
}

void CellScroller::Start() {
  // Must precede ReloadData, because RefreshVisibleRows does nothing until it is set.
  run_.started = true;
  PlaceContent();
  ReloadData();
}

void CellScroller::RefreshVisibleRows() {
  // The source and the handlers run in the middle of a refresh and may trigger another; the nested
  // call is dropped so the lists don't change underneath this one.
  if (!run_.started || run_.refreshing) return;
  run_.refreshing = true;
  // Clears the flag on every way out, exceptions included; otherwise no later refresh would run.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{run_.refreshing};
  // The end is exclusive: 3 to 7 shows cells 3, 4, 5 and 6.
  const auto [from, to] = VisibleRange();
  std::vector<CellView*> leaving;
  for (auto it = run_.shown.begin(); it != run_.shown.end();) {
    CellView* view = it->get();
    if (!view || view->dataIndex < from || view->dataIndex >= to) {
      leaving.push_back(view);
      it = run_.shown.erase(it);
    } else {
      ++it;
    }
  }
  // Recycling comes before the source is asked, so the new cells can take over these views. Dead
  // references arrive as null and are ignored.
  for (CellView* view : leaving) Recycle(view);
  ICellSource* source = Source();
  for (int i = from; source && i < to; ++i) {
    if (GetCellViewAtDataIndex(i)) continue;
    CellView* view = source->GetCellView(*this, i);
    // A cell without a view stays blank and is asked for again at the next refresh.
    if (!view) continue;
    view->dataIndex = i;
    view->active = true;
    if (auto* rect = RectTransform::Of(view->gameObject())) PlaceRow(*rect, i);
    run_.shown.emplace_back(view);
    cellViewVisibilityChanged.Invoke(*view);
  }
}

}  // namespace platform
