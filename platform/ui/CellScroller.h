#pragma once
// A virtualised scroller that asks a data source for its cells: how many, the size of each, and the
// view of each one shown. Views of cells that scroll out are kept by their identifier and handed back
// by GetCellView(prefab) for the next cell of the same kind, so a long list costs a screenful of views.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/TweenEase.h"
#include "platform/ui/VirtualScrollView.h"

namespace platform {

class CellScroller;

// The view of one cell; subclass it for the cell's widgets.
class CellView : public CopyableComponent {
 public:
  // Views of one identifier stand in for each other when recycled; without one, only views of the
  // same prefab do.
  std::string cellIdentifier;
  int dataIndex = -1;  // the cell it shows; -1 while kept for later
  bool active = false;

  // Called when the scroller shows the cell again without asking the source (RefreshActiveCellViews).
  virtual void RefreshCellView() {}
  // The prefab the scroller made this view from (compared, never used); none for a prefab itself.
  const CellView* madeFrom() const { return madeFrom_; }

  PLATFORM_CLONE_BY_COPY(CellView)

 private:
  friend class CellScroller;
  const CellView* madeFrom_ = nullptr;
};

class ICellSource {
 public:
  virtual ~ICellSource() = default;
  virtual int GetNumberOfCells(CellScroller& scroller) = 0;
  virtual float GetCellViewSize(CellScroller& scroller, int dataIndex) = 0;
  // The view for the cell, normally scroller.GetCellView(prefab) filled for `dataIndex`.
  virtual CellView* GetCellView(CellScroller& scroller, int dataIndex) = 0;
};

class CellScroller : public VirtualScrollView {
 public:
  ScrollLayout settings;
  // A view came into sight (active) or went out of it (not active, kept for later). A copy starts
  // without handlers.
  Event<CellView&> cellViewVisibilityChanged;

  ScrollLayout& layout() override { return settings; }

  // The source is asked while `owner` lives (the source itself, usually); none clears it.
  void SetSource(ICellSource* source, Component* owner);
  ICellSource* Source() const;

  // A kept view of the prefab's identifier, or a new copy of the prefab under the content; active.
  CellView* GetCellView(const CellView* prefab);

  // Asks the source again for the count and sizes, and places the view at `scrollPositionFactor` of
  // the way through (0 the start, 1 the end).
  void ReloadData(float scrollPositionFactor = 0);
  // Moves so that the point at `cellOffset` of the cell (0 start edge, 1 end edge) lies at
  // `scrollerOffset` of the view; over `tweenTime` with the ease when above 0. `onComplete` at arrival.
  void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, float tweenTime = 0,
                       Ease ease = Ease::Linear, std::function<void()> onComplete = {});
  // The shown cells' RefreshCellView.
  void RefreshActiveCellViews();

  int NumberOfCells() const { return RowCount(); }
  // The view showing the cell, or none.
  CellView* GetCellViewAtDataIndex(int dataIndex) const;
  const std::vector<Ref<CellView>>& ActiveCellViews() const { return run_.shown; }
  // Views made by GetCellView since the scroller started.
  int CreatedCellViewCount() const { return run_.created; }

  void Start() override;
  PLATFORM_CLONE_BY_COPY(CellScroller)
  void RemapReferences(const CloneMap& map) override;

 protected:
  void RefreshVisibleRows() override;

 private:
  void Recycle(CellView* view);

  struct Running {
    bool started = false;
    bool refreshing = false;
    int created = 0;
    ICellSource* source = nullptr;
    Ref<Component> sourceOwner;
    bool sourceOwned = false;
    std::vector<Ref<CellView>> shown;
    std::vector<Ref<CellView>> kept;
  };
  NotCopied<Running> run_;
};

}  // namespace platform
