#pragma once
// A virtualised list with recycled row holders: only the rows the viewport shows have views. A row
// that scrolls out gives its holder back to a spare pool; a row that scrolls in takes a spare one, or
// a new one made by CreateHolder(index), and is filled by UpdateHolder(holder). A subclass names its
// parameters (a RecycledListParams) and its holder (a RecycledRow), and overrides the two calls:
//
//   class Scores : public platform::Cloneable<Scores, platform::RecycledListView<Params, ScoreRow>> {
//     ScoreRow* CreateHolder(int index) override;   // new holder from parameters.rowTemplate
//     void UpdateHolder(ScoreRow& holder) override; // fill it for holder.itemIndex
//   };
//
// The list starts in its first Start (Initialized() from then on); ResetRows sets the row count.
// With parameters.measureRows a second sizing pass runs after filling: each row's layout is rebuilt
// and its size along the axis, when it differs from the one laid out, is taken and the rows behind it
// move. RowStore keeps a list's own copy of its rows and tells the list of every change of count.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VirtualScrollView.h"

namespace platform {

// The views of one row, kept while the row is recycled.
class RecycledRow {
 public:
  virtual ~RecycledRow() = default;

  // The row's object; none once it was destroyed.
  RectTransform* root() const { return root_.get(); }
  // The row it shows now; -1 while spare.
  int itemIndex = -1;

  // A copy of `rowTemplate` under `parent`, activated, for row `index`, with its views collected.
  void Init(const GameObject* rowTemplate, GameObject* parent, int index);
  // Looks up the views under the root; subclasses run this first, then take their own.
  virtual void CollectViews() {}
  // The second sizing pass: the row's layout rebuilt (a subclass may size its root first), then its
  // size along `axis` (0 across rows, 1 down them) taken; 0 keeps the size laid out.
  virtual void RebuildLayout();
  virtual float MeasuredSize(int axis) const;

 private:
  Ref<RectTransform> root_;
};

// A row that takes the size of what it shows: after a fill sets RequestUpdateSize and SizeDelta, the
// second sizing pass gives the root that size along the list (across it the row keeps the content's
// width) and the list lays its rows out again.
class ResizableRow : public RecycledRow {
 public:
  bool RequestUpdateSize = false;
  Vector2 SizeDelta;
  // The list's axis, set by the list when it makes the row.
  bool verticalList = true;

  void RebuildLayout() override;
  float MeasuredSize(int axis) const override;
};

struct RecycledListParams : ScrollLayout {
  Ref<GameObject> rowTemplate;  // copied for new rows; usually kept inactive
  bool measureRows = false;     // the second sizing pass
};

template <class Params, class Holder>
class RecycledListView : public VirtualScrollView {
  static_assert(std::is_base_of_v<RecycledListParams, Params>, "list parameters extend RecycledListParams");
  static_assert(std::is_base_of_v<RecycledRow, Holder>, "row holders extend RecycledRow");

 public:
  Params parameters;

  ScrollLayout& layout() override { return parameters; }
  bool Initialized() const { return run_.initialized; }

  // `count` rows; every row shown is filled again. The start edge holds its place unless `keepEndEdge`.
  void ResetRows(int count, bool keepEndEdge = false) {
    if (!Initialized()) return;
    ReleaseAll();
    SetRows(count, keepEndEdge, false);
    RefreshVisibleRows();
  }
  // Rows added at the end; the rows shown stay as they are. The content keeps its velocity.
  void InsertRowsAtEnd(int count, bool keepEndEdge = false) {
    if (!Initialized() || count <= 0) return;
    AppendRows(count, keepEndEdge, true);
    RefreshVisibleRows();
  }

  // The holders of the rows shown, in row order.
  const std::vector<std::unique_ptr<Holder>>& VisibleHolders() const { return run_.visible; }
  int VisibleHolderCount() const { return static_cast<int>(run_.visible.size()); }
  // The holder showing row `index`, or none.
  Holder* HolderOf(int index) const {
    for (const auto& h : run_.visible)
      if (h->itemIndex == index) return h.get();
    return nullptr;
  }
  // Holders made since the list started (CreateHolder calls).
  int CreatedHolderCount() const { return run_.created; }
  // Fills the rows shown again.
  void RefreshShownRows() {
    for (const auto& h : run_.visible) Fill(*h);
    MeasureShown();
  }

  void Start() override {
    run_.initialized = true;
    PlaceContent();
    RefreshVisibleRows();
  }
  void OnDestroy() override {
    run_.visible.clear();
    run_.spare.clear();
  }
  void RemapReferences(const CloneMap& map) override {
    VirtualScrollView::RemapReferences(map);
    parameters.rowTemplate = map.Map(parameters.rowTemplate);
  }

 protected:
  RecycledListView() = default;
  RecycledListView(const RecycledListView&) = default;

  // A new holder for row `index`, usually `holder->Init(parameters.rowTemplate.get(), content, index)`.
  virtual Holder* CreateHolder(int index) = 0;
  // Fills the holder for its itemIndex.
  virtual void UpdateHolder(Holder& holder) = 0;

  void RefreshVisibleRows() override {
    if (!Initialized() || run_.refreshing) return;
    run_.refreshing = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{run_.refreshing};
    const auto [from, to] = VisibleRange();
    // Holders of rows no longer shown become spare.
    for (auto it = run_.visible.begin(); it != run_.visible.end();) {
      if ((*it)->itemIndex < from || (*it)->itemIndex >= to) {
        Release(std::move(*it));
        it = run_.visible.erase(it);
      } else {
        ++it;
      }
    }
    bool added = false;
    for (int i = from; i < to; ++i) {
      if (HolderOf(i)) continue;
      std::unique_ptr<Holder> holder = Take(i);
      if (!holder) continue;
      Holder& h = *holder;
      auto at = std::lower_bound(run_.visible.begin(), run_.visible.end(), i,
                                 [](const std::unique_ptr<Holder>& x, int index) { return x->itemIndex < index; });
      run_.visible.insert(at, std::move(holder));
      Fill(h);
      added = true;
    }
    if (added) MeasureShown();
  }

 private:
  void Fill(Holder& h) {
    if (RectTransform* rect = h.root()) PlaceRow(*rect, h.itemIndex);
    UpdateHolder(h);
  }

  // The second sizing pass over the rows shown; rows behind a resized one move.
  void MeasureShown() {
    if (!parameters.measureRows) return;
    bool changed = false;
    for (const auto& h : run_.visible) {
      RectTransform* rect = h->root();
      if (!rect) continue;
      h->RebuildLayout();
      const float size = h->MeasuredSize(parameters.verticalLayout ? 1 : 0);
      if (size > 0 && SetRowSize(h->itemIndex, size)) changed = true;
    }
    if (!changed) return;
    for (const auto& h : run_.visible)
      if (RectTransform* rect = h->root()) PlaceRow(*rect, h->itemIndex);
    RefreshVisibleRows();
  }

  std::unique_ptr<Holder> Take(int index) {
    if (!run_.spare.empty()) {
      std::unique_ptr<Holder> h = std::move(run_.spare.back());
      run_.spare.pop_back();
      h->itemIndex = index;
      if (RectTransform* rect = h->root()) rect->gameObject()->SetActive(true);
      return h;
    }
    Holder* made = CreateHolder(index);
    if (!made) {
      Log::Error(name() + ": the list made no row holder for row " + std::to_string(index));
      return nullptr;
    }
    ++run_.created;
    made->itemIndex = index;
    return std::unique_ptr<Holder>(made);
  }
  void Release(std::unique_ptr<Holder> h) {
    h->itemIndex = -1;
    if (RectTransform* rect = h->root()) rect->gameObject()->SetActive(false);
    else return;  // its object is gone: nothing to recycle
    run_.spare.push_back(std::move(h));
  }
  void ReleaseAll() {
    for (auto& h : run_.visible) Release(std::move(h));
    run_.visible.clear();
  }

  struct Running {
    bool initialized = false;
    bool refreshing = false;
    int created = 0;
    std::vector<std::unique_ptr<Holder>> visible;  // by row index
    std::vector<std::unique_ptr<Holder>> spare;
  };
  NotCopied<Running> run_;
};

// A list's own copy of its rows. Every change of count is passed to the list; rows added at the end
// keep the list's scroll velocity.
template <class T, class List>
class RowStore {
 public:
  explicit RowStore(List* list) : list_(list) {}

  int Count() const { return static_cast<int>(items_.size()); }
  const T& operator[](int index) const { return items_[static_cast<size_t>(index)]; }
  const std::vector<T>& Items() const { return items_; }

  // All rows replaced; the list starts again from them.
  void ResetItems(std::vector<T> items, bool keepEndEdge = false) {
    items_ = std::move(items);
    if (auto* list = list_.get()) list->ResetRows(Count(), keepEndEdge);
  }
  void InsertItemsAtEnd(const std::vector<T>& items, bool keepEndEdge = false) {
    if (items.empty()) return;
    items_.insert(items_.end(), items.begin(), items.end());
    if (auto* list = list_.get()) list->InsertRowsAtEnd(static_cast<int>(items.size()), keepEndEdge);
  }

 private:
  Ref<List> list_;
  std::vector<T> items_;
};

}  // namespace platform
