// The virtualised lists: rows laid out from sizes, views only for the rows shown, recycled while
// scrolling; jumps and smooth scrolls to a row; the row store; the cell scroller; authored tween sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/CellScroller.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenSet.h"
#include "support/EngineFixture.h"

namespace {

using platform::GameObject;
using platform::RectTransform;

// A row with a single text view, looked up on the row's root object; label stays empty if the root
// has no Text, which is why UpdateHolder tests it.
struct TextRow : platform::RecycledRow {
  platform::Ref<platform::Text> label;
  void CollectViews() override { label = platform::Ref<platform::Text>(root()->GetComponent<platform::Text>()); }
};

struct Params : platform::RecycledListParams {};

// A list that shows numbers and records its own work: each UpdateHolder call adds the row's index
// to filled, so a test can clear it and then see whether an operation filled rows again.
class NumberList : public platform::Cloneable<NumberList, platform::RecycledListView<Params, TextRow>> {
 public:
  std::vector<int> filled;
  std::vector<int> values;
  // The holder is allocated here and handed over to the caller; nothing in this class deletes it.
  TextRow* CreateHolder(int index) override {
    auto* row = new TextRow();
    row->Init(parameters.rowTemplate.get(), content->gameObject(), index);
    return row;
  }
  void UpdateHolder(TextRow& holder) override {
    filled.push_back(holder.itemIndex);
    const int i = holder.itemIndex;
    // Rows beyond values show their own index: with values empty, row 9999 reads "9999".
    if (auto* t = holder.label.get()) t->set_text(std::to_string(i < static_cast<int>(values.size()) ? values[i] : i));
  }
};

RectTransform* Sized(GameObject* object, float w, float h) {
  auto* rect = RectTransform::Of(object);
  rect->set_sizeDelta({w, h});
  return rect;
}

class RecycledListTest : public test_support::EngineTest {
 protected:
  // A list 400 high of rows 100 high with 10 between them.
  NumberList* MakeList(int rows = 0) {
    auto* object = GameObject::Create("List");
    Sized(object, 300, 400);
    auto* list = object->AddComponent<NumberList>();
    auto* content = GameObject::Create("Content", object);
    list->content = platform::Ref<RectTransform>(RectTransform::Of(content));
    auto* row = GameObject::Create("Row", object);
    Sized(row, 300, 100);
    row->AddComponent<platform::Text>();
    // The template sits under the list like a real row, so it is switched off to keep it from
    // showing beside the rows.
    row->SetActive(false);
    list->parameters.rowTemplate = platform::Ref<GameObject>(row);
    list->parameters.defaultRowSize = 100;
    list->parameters.spacing = 10;
    // The list initialises itself during this frame; the rows are set only after that.
    Step();
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(list->Initialized());
    list->ResetRows(rows);
    return list;
  }
  static std::vector<int> Shown(const NumberList& list) {
    std::vector<int> out;
    for (const auto& h : list.VisibleHolders()) out.push_back(h->itemIndex);
    return out;
  }
};

TEST_F(RecycledListTest, RowsAreLaidOutFromSizeAndSpacingAndOnlyTheShownOnesHaveViews) {
  NumberList* list = MakeList(10000);
  // Each row takes 100 + 10, and no gap follows the last one: 1,099,990. Row 3 starts at 3 * 110 =
  // 330, still above the view's end at 400, so it is the fourth row shown; row 4 would start at
  // 440.
  EXPECT_FLOAT_EQ(list->ContentLength(), 10000 * 110 - 10);
  EXPECT_FLOAT_EQ(list->RowStart(3), 330);
  EXPECT_EQ(Shown(*list), (std::vector<int>{0, 1, 2, 3}));
  // Down is negative: row 2 starts at 220 and its middle lies 50 further.
  EXPECT_EQ(list->HolderOf(2)->root()->anchoredPosition().y, -220 - 50) << "the pivot is the row's middle";

  // Scrolling the whole board makes no more views than a screenful and a spare.
  for (int i = 0; i < 400; ++i) {
    // A step of 2750 is 25 rows, so no row stays in view from one step to the next. 400 steps ask
    // for 1,100,000, more than the largest position of 1,099,590, so the last one must be clamped.
    list->SetScrollPosition(list->ScrollPosition() + 2750);
    Step();
  }
  // A view of 400 can touch five rows: at position 50 it reaches 450 and cuts into row 4, which
  // starts at 440. With one spare that makes six.
  EXPECT_LE(list->CreatedHolderCount(), 6);
  EXPECT_EQ(list->ScrollPosition(), list->MaxScrollPosition());
  EXPECT_EQ(Shown(*list).back(), 9999);
  EXPECT_EQ(list->HolderOf(9999)->label->text(), "9999");
}

TEST_F(RecycledListTest, AJumpPlacesTheRowsPivotAtTheViewOffsetWithinTheContent) {
  // The position is the row's start plus pivot * 100 minus offset * 400. For row 10 with both at
  // one half: 1100 + 50 - 200 = 950. Row 0 would give -150 and is held at 0; row 99 would give
  // 10890 and is held at 10590.
  NumberList* list = MakeList(100);
  struct Case {
    int index;
    float offset, pivot, position;
  } cases[] = {
      {10, 0, 0, 1100},         // start edge at the view's start edge
      {10, 0.5f, 0.5f, 950},    // middle at the middle
      {0, 0.5f, 0.5f, 0},       // clamped at the start
      {99, 0, 0, 100 * 110 - 10 - 400},  // clamped at the end
  };
  for (const auto& c : cases) {
    list->ScrollTo(c.index, c.offset, c.pivot);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), c.position) << c.index << " " << c.offset;
    // The range is half open: its second number is one past the last row shown.
    const auto [from, to] = list->VisibleRange();
    EXPECT_EQ(Shown(*list).front(), from);
    EXPECT_EQ(Shown(*list).back(), to - 1);
  }
}

TEST_F(RecycledListTest, ASmoothScrollReportsItsProgressUntilItArrives) {
  NumberList* list = MakeList(100);
  // Starts the move from 50 * 110 = 5500, so that there is a distance to cover back to 0.
  list->ScrollTo(50);
  std::vector<float> reported;
  int done = 0;
  list->SmoothScrollTo(0, 1.0f, 0, 0, [&](float t) {
    reported.push_back(t);
    return true;
  }, [&] { ++done; });
  Advance(0.5);
  EXPECT_TRUE(list->IsSmoothScrolling());
  EXPECT_GT(list->ScrollPosition(), 0);
  EXPECT_LT(list->ScrollPosition(), 50 * 110);
  // Brings the total to 1.1 seconds, past the duration of 1, so the move must have ended and
  // reported exactly 1.
  Advance(0.6);
  EXPECT_FALSE(list->IsSmoothScrolling());
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  ASSERT_FALSE(reported.empty());
  EXPECT_FLOAT_EQ(reported.back(), 1.0f);
  for (size_t i = 1; i < reported.size(); ++i) EXPECT_GE(reported[i], reported[i - 1]);

  // Answering false ends the reports; a second move replaces the first, or is refused.
  int reports = 0;
  // The first report answers true and the second false, so the count stops at 2 while the move
  // itself goes on to row 90. The last argument of the next call forbids it to replace a running
  // move, so it returns false.
  list->SmoothScrollTo(90, 1.0f, 0, 0, [&](float) { return ++reports < 2; });
  EXPECT_FALSE(list->SmoothScrollTo(10, 1.0f, 0, 0, {}, {}, false));
  Advance(1.1);
  EXPECT_EQ(reports, 2);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), list->PositionOf(90, 0, 0));
}

TEST_F(RecycledListTest, TheRowStoreAppendsWithoutDisturbingTheShownRowsOrTheVelocity) {
  NumberList* list = MakeList();
  platform::RowStore<int, NumberList> store(list);
  store.ResetItems({0, 1, 2, 3, 4, 5});
  // Six rows are 650 long, so position 220 is within reach and the view ends at 620. The appended
  // row 6 starts at 660, out of sight, so the append has no row to fill.
  list->ScrollTo(2);
  list->set_velocity({0, 300});
  // Drops the fills of the reset and the jump, leaving only what the append causes.
  list->filled.clear();
  store.InsertItemsAtEnd({6, 7});
  EXPECT_EQ(list->RowCount(), 8);
  EXPECT_EQ(list->velocity().y, 300) << "the content keeps moving";
  EXPECT_TRUE(list->filled.empty()) << "the rows shown stay as they are";
  // A reset fills again what is shown and stops the content.
  store.ResetItems({9, 9});
  EXPECT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->velocity().y, 0);
  EXPECT_EQ(Shown(*list), (std::vector<int>{0, 1}));
}

TEST_F(RecycledListTest, TheSecondSizingPassTakesEachRowsOwnSize) {
  NumberList* list = MakeList();
  list->parameters.measureRows = true;
  // Added to the template before ResetRows, which does the measuring. The preferred height of 150
  // then wins over the default of 100: row 1 starts at 150 + 10 = 160 and its middle lies at 235.
  auto* tall = list->parameters.rowTemplate->AddComponent<platform::LayoutElement>();
  tall->set_preferredHeight(150);
  list->ResetRows(5);
  EXPECT_FLOAT_EQ(list->RowSize(0), 150);
  EXPECT_FLOAT_EQ(list->RowStart(1), 160);
  EXPECT_FLOAT_EQ(list->HolderOf(1)->root()->anchoredPosition().y, -160 - 75);
}

TEST_F(RecycledListTest, DragsAreIgnoredWhileTheDragOrScrollSwitchIsOff) {
  NumberList* list = MakeList(100);
  platform::PointerEventData e;
  list->parameters.SetDragEnable(false);
  list->OnBeginDrag(e);
  EXPECT_FALSE(list->dragging());
  // Dragging is allowed again first, so the second refusal can come only from the scroll switch.
  list->parameters.SetDragEnable(true);
  list->parameters.SetScrollEnable(false);
  list->OnBeginDrag(e);
  EXPECT_FALSE(list->dragging());
}

// ---- the cell scroller ----

class Cell : public platform::Cloneable<Cell, platform::CellView> {
 public:
  // Counts the calls of RefreshCellView, to tell a refresh from a cell merely being shown.
  int refreshed = 0;
  void RefreshCellView() override { ++refreshed; }
};

// Cells alternate between 100 for even and 50 for odd indices, so a pair takes 150. The count can
// be changed by a test, but the scroller learns of it only at ReloadData.
class Source : public platform::Cloneable<Source>, public platform::ICellSource {
 public:
  platform::Ref<Cell> prefab;
  int count = 1000;
  int GetNumberOfCells(platform::CellScroller&) override { return count; }
  float GetCellViewSize(platform::CellScroller&, int dataIndex) override { return dataIndex % 2 ? 50 : 100; }
  platform::CellView* GetCellView(platform::CellScroller& scroller, int) override {
    return scroller.GetCellView(prefab.get());
  }
};

TEST_F(RecycledListTest, TheCellScrollerAsksItsSourceAndRecyclesCellsOfOneKind) {
  auto* object = GameObject::Create("Scroller");
  Sized(object, 300, 300);
  auto* scroller = object->AddComponent<platform::CellScroller>();
  scroller->content = platform::Ref<RectTransform>(RectTransform::Of(GameObject::Create("Content", object)));
  auto* cellObject = GameObject::Create("Cell", object);
  auto* cell = cellObject->AddComponent<Cell>();
  cell->cellIdentifier = "row";
  cellObject->SetActive(false);
  auto* source = object->AddComponent<Source>();
  source->prefab = platform::Ref<Cell>(cell);
  scroller->SetSource(source, source);
  // The first cells appear in this frame, after content and source are in place.
  Step();

  EXPECT_EQ(scroller->NumberOfCells(), 1000);
  EXPECT_FLOAT_EQ(scroller->ContentLength(), 500 * 150);
  EXPECT_EQ(scroller->ActiveCellViews().size(), 4u);  // 100 + 50 + 100 + 50 fill 300
  int done = 0;
  // 600 cells lie before the target, 300 pairs of 150, so it starts at 45000. The move takes 0.5
  // seconds, and the 0.6 below carry it past its end.
  scroller->JumpToDataIndex(600, 0, 0, 0.5f, platform::Ease::OutQuad, [&] { ++done; });
  Advance(0.6);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 300 * 150);
  ASSERT_NE(scroller->GetCellViewAtDataIndex(600), nullptr);
  EXPECT_LE(scroller->CreatedCellViewCount(), 12) << "cells are recycled while the scroller moves";
  scroller->RefreshActiveCellViews();
  // Exactly 1: showing or recycling the cell has not called RefreshCellView, only the request
  // above did.
  EXPECT_EQ(static_cast<Cell*>(scroller->GetCellViewAtDataIndex(600))->refreshed, 1);

  // Three cells are 100 + 50 + 100 = 250 long and fit into 300, so each of them is active.
  source->count = 3;
  scroller->ReloadData();
  EXPECT_EQ(scroller->ActiveCellViews().size(), 3u);
  // Destroyed at once, not at the end of the frame, so the reload already meets a source that is
  // gone.
  platform::DestroyImmediate(static_cast<platform::Component*>(source));
  scroller->ReloadData();
  EXPECT_EQ(scroller->NumberOfCells(), 0) << "a source that is gone is not asked";
}

// Two cell kinds without identifiers, by index: a visibility report for every cell that comes or goes.
class TwoKinds : public platform::Cloneable<TwoKinds>, public platform::ICellSource {
 public:
  platform::Ref<Cell> even, odd;
  int GetNumberOfCells(platform::CellScroller&) override { return 40; }
  float GetCellViewSize(platform::CellScroller&, int) override { return 100; }
  platform::CellView* GetCellView(platform::CellScroller& scroller, int dataIndex) override {
    return scroller.GetCellView(dataIndex % 2 ? odd.get() : even.get());
  }
};

TEST_F(RecycledListTest, TheCellScrollerReportsCellsComingAndGoingAndKeepsPrefabsWithoutIdentifierApart) {
  auto* object = GameObject::Create("Scroller");
  Sized(object, 300, 300);
  auto* scroller = object->AddComponent<platform::CellScroller>();
  scroller->content = platform::Ref<RectTransform>(RectTransform::Of(GameObject::Create("Content", object)));
  auto* source = object->AddComponent<TwoKinds>();
  // Runs over the addresses of the two references, so that the assignment fills the fields of the
  // source itself.
  for (auto* kind : {&source->even, &source->odd}) {
    auto* cellObject = GameObject::Create("Cell", object);
    *kind = platform::Ref<Cell>(cellObject->AddComponent<Cell>());
    cellObject->SetActive(false);
  }
  std::vector<std::pair<int, bool>> seen;
  // The connection is kept in a variable for the length of the test. A cell that goes is recorded
  // as -1, so the checks don't depend on the index it still carries.
  auto watch = scroller->cellViewVisibilityChanged.Connect([&](platform::CellView& cell) {
    seen.emplace_back(cell.active ? cell.dataIndex : -1, cell.active);
  });
  scroller->SetSource(source, source);
  Step();
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}}));
  seen.clear();
  scroller->ScrollTo(1);  // rows 1 to 3
  // Cell 0 is given back before cell 3 is asked for; cells 1 and 2 stay and are not reported.
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{-1, false}, {3, true}}));
  // Moving by three replaces the whole view and swaps the kinds: 0 to 2 need two even cells and
  // one odd, 3 to 5 the reverse. A view reused for the wrong kind would show here.
  for (int i = 0; i < 40; i += 3) {
    scroller->ScrollTo(i);
    for (const auto& view : scroller->ActiveCellViews())
      EXPECT_EQ(view->madeFrom(), view->dataIndex % 2 ? source->odd.get() : source->even.get())
          << "cell " << view->dataIndex << " shows in a view of its own kind";
  }
  seen.clear();
  scroller->ReloadData();
  // Three views taken back and three shown again make at least six reports.
  ASSERT_GE(seen.size(), 6u);
  EXPECT_FALSE(seen.front().second) << "a reload reports the views it takes back first";
  EXPECT_TRUE(seen.back().second);
}

// ---- authored tween sets ----

TEST_F(RecycledListTest, ATweenSetRestartsOnlyTheTweensOfAnIdAndRaisesTheirEvents) {
  auto* object = GameObject::Create("Row");
  auto* rect = RectTransform::Of(object);
  auto* set = object->AddComponent<platform::TweenSet>();
  platform::AuthoredTween move;
  move.id = "start";
  move.kind = platform::AuthoredTween::Kind::AnchorPos;
  move.endValue = platform::Vector3(0, 100, 0);
  move.duration = 1;
  // Linear, so that half the time gives half the way in the check further down.
  move.ease = platform::Ease::Linear;
  set->tweens.push_back(move);
  // No kind is set here; the default one changes the scale, as the checks on localScale show.
  platform::AuthoredTween grow;
  grow.id = "end";
  grow.endValue = platform::Vector3(2, 2, 2);
  grow.duration = 0.5f;
  grow.completeEvent = "ended";
  set->tweens.push_back(grow);
  std::vector<std::string> events;
  auto connection = set->onEvent.Connect([&](const std::string& e) { events.push_back(e); });
  Step();
  Advance(1);
  EXPECT_EQ(rect->anchoredPosition().y, 0) << "nothing plays until asked";

  // The result is the number of tweens with that id, here one of the two; an unknown id gives 0.
  EXPECT_EQ(set->RestartById("start"), 1);
  Advance(1.2);
  EXPECT_NEAR(rect->anchoredPosition().y, 100, 0.01);
  EXPECT_FLOAT_EQ(object->transform().localScale.x, 1);
  // Finished tweens are kept: a restart runs them again from their start.
  EXPECT_EQ(set->RestartById("start"), 1);
  Advance(0.5);
  // The value moves 100 per second, so the tolerance of 2 allows 0.02 seconds of difference in
  // time.
  EXPECT_NEAR(rect->anchoredPosition().y, 50, 2);
  EXPECT_EQ(set->RewindById("start"), 1);
  EXPECT_NEAR(rect->anchoredPosition().y, 0, 0.01);

  EXPECT_EQ(set->RestartById("end"), 1);
  Advance(0.6);
  EXPECT_FLOAT_EQ(object->transform().localScale.x, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"ended"}));
  // The two restarts count; the rewind between them and the end does not.
  EXPECT_EQ(set->RestartCount("start"), 2);
  EXPECT_EQ(set->RestartById("none"), 0);
}

}  // namespace
