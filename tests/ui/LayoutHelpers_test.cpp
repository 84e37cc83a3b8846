// The layout helpers: a fitter that may be dirtied during a layout pass, the drag router and the
// scroll view built on it, the grid that aligns its last line on its own, and the rectangle that takes
// a side from the canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "platform/ui/Layout.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScrollRect.h"
#include "ui/widgets/FixContentSizeFitter.h"
#include "ui/widgets/ForwardParentDrag.h"
#include "ui/widgets/GridLayoutGroupExt.h"
#include "ui/widgets/KeepSquareRatio.h"
#include "ui/widgets/ScrollRectExt.h"

using namespace platform;
using zelko::FixContentSizeFitter;
using zelko::ForwardParentDrag;

namespace {

// ---- the fitter ----

// A controller that dirties a fitter from inside the layout pass.
class DirtyingController : public Component, public ILayoutController {
 public:
  // May stay null, in which case a pass only records the flag below.
  FixContentSizeFitter* fitter = nullptr;
  // Shows that the fitter really was dirtied inside a pass. Without it, the deferral test could
  // succeed although the controller had never run.
  bool rebuildingSeen = false;
  void SetLayoutHorizontal() override {
    rebuildingSeen = LayoutRebuilder::IsRebuildingLayout();
    if (fitter) fitter->SetDirty();
  }
  void SetLayoutVertical() override {}
};

class FitterTest : public widget_test::WidgetTest {
 protected:
  // A column of two 100-high rows; not under a canvas, so nothing rebuilds it but the test.
  void SetUp() override {
    WidgetTest::SetUp();
    auto* holder = GameObject::Create("Holder");
    RectTransform::Of(holder)->set_sizeDelta({400, 800});
    // The starting height of 50 differs from both sums the rows can give, 200 preferred and 80
    // minimum, so the height alone tells which fit mode was applied.
    column_ = MakeRect("Column", holder, {400, 50});
    auto* layout = column_->gameObject()->AddComponent<VerticalLayoutGroup>();
    layout->childForceExpandHeight = false;
    for (int i = 0; i < 2; ++i) {
      auto* row = MakeRect("Row" + std::to_string(i), column_->gameObject(), {400, 100});
      row->gameObject()->AddComponent<LayoutElement>()->set_preferredHeight(100);
      row->gameObject()->GetComponent<LayoutElement>()->set_minHeight(40);
    }
    fitter_ = column_->gameObject()->AddComponent<FixContentSizeFitter>();
    // Leaves no rebuild request pending, so a mark seen later in a test comes from that test's own
    // calls.
    Rebuild();
  }
  // Runs the layout at once, so size checks need no frame; tests that care about timing step
  // frames separately.
  void Rebuild() { LayoutRebuilder::ForceRebuildLayoutImmediate(column_); }

  RectTransform* column_ = nullptr;
  FixContentSizeFitter* fitter_ = nullptr;
};

TEST_F(FitterTest, EachAxisTakesTheMinimumOrThePreferredSizeOrIsLeftAlone) {
  EXPECT_FLOAT_EQ(column_->rect().height, 50) << "unconstrained";
  // An unconstrained axis is still entered in the tracker, only with no property driven, so the
  // entry's presence does not mean that the size is controlled.
  EXPECT_TRUE(fitter_->tracker().Contains(column_));
  EXPECT_EQ(fitter_->tracker().PropertiesOf(column_), DrivenTransformProperties::None);

  fitter_->set_verticalFit(FixContentSizeFitter::FitMode::PreferredSize);
  // Setting the mode only requests a layout; the height changes in the rebuild, to 2 x 100 = 200.
  Rebuild();
  EXPECT_FLOAT_EQ(column_->rect().height, 200);
  EXPECT_EQ(fitter_->tracker().PropertiesOf(column_), DrivenTransformProperties::SizeDeltaY);
  EXPECT_FLOAT_EQ(column_->rect().width, 400) << "the other axis stays";

  fitter_->set_verticalFit(FixContentSizeFitter::FitMode::MinSize);
  Rebuild();
  // Two rows with a minimum of 40 each.
  EXPECT_FLOAT_EQ(column_->rect().height, 80);
}

TEST_F(FitterTest, SettingTheFitItAlreadyHasMarksNothing) {
  EXPECT_FALSE(LayoutRebuilder::IsMarkedForRebuild(column_));
  // The fitter starts out unconstrained, so this assigns the value it already has and must not
  // cost a layout pass.
  fitter_->set_horizontalFit(FixContentSizeFitter::FitMode::Unconstrained);
  EXPECT_FALSE(LayoutRebuilder::IsMarkedForRebuild(column_));
  fitter_->set_horizontalFit(FixContentSizeFitter::FitMode::PreferredSize);
  EXPECT_TRUE(LayoutRebuilder::IsMarkedForRebuild(column_));
  Rebuild();
  EXPECT_FALSE(LayoutRebuilder::IsMarkedForRebuild(column_)) << "the rebuild covered the request";
}

TEST_F(FitterTest, DirtiedDuringALayoutPassItAsksAgainOneFrameLater) {
  // Placed under the column so that the column's rebuild reaches it during the pass; ignoreLayout
  // then keeps its own rectangle out of the column's sizes.
  auto* controller = MakeRect("Dirtier", column_->gameObject(), {10, 10})->gameObject()->AddComponent<DirtyingController>();
  controller->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
  controller->fitter = fitter_;
  // Cleared so that the log check below speaks only of the rebuild that follows.
  log_.Clear();
  Rebuild();
  EXPECT_TRUE(controller->rebuildingSeen);
  EXPECT_FALSE(LayoutRebuilder::IsRebuildingLayout());
  EXPECT_FALSE(LayoutRebuilder::IsMarkedForRebuild(column_)) << "not during that pass";
  EXPECT_FALSE(log_.Contains("during a rebuild")) << "it did not ask inside the pass";
  // The fitter holds its request back while a pass is running and makes it on a later frame, so
  // the column is unmarked right after the pass and marked after one step.
  Step();
  EXPECT_TRUE(LayoutRebuilder::IsMarkedForRebuild(column_)) << "one frame later";
}

TEST_F(FitterTest, AnInactiveFitterAsksForNothing) {
  Rebuild();
  fitter_->set_enabled(false);
  // A disabled fitter must not enter the column again during a layout. This rebuild also covers
  // any request the disabling may have made, so the last check sees only the effect of SetDirty.
  Rebuild();
  EXPECT_FALSE(fitter_->tracker().Contains(column_)) << "disabling clears what it drives";
  fitter_->SetDirty();
  EXPECT_FALSE(LayoutRebuilder::IsMarkedForRebuild(column_));
}

// These helpers compare first, store only a different value, and return whether they stored, which
// lets a setter skip the rebuild when nothing changed.
TEST(FitterHelpers, SetIfChangedReportsWhetherItStored) {
  Color c = Color(1, 1, 1, 1);
  EXPECT_FALSE(FixContentSizeFitter::SetColor(c, Color(1, 1, 1, 1)));
  // Only the alpha differs, and that is enough to count as a change.
  EXPECT_TRUE(FixContentSizeFitter::SetColor(c, Color(1, 1, 1, 0.5f)));
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  int v = 3;
  EXPECT_FALSE(FixContentSizeFitter::SetStruct(v, 3));
  EXPECT_TRUE(FixContentSizeFitter::SetStruct(v, 4));
  int a = 0, b = 0;
  int* p = nullptr;
  // The type is spelled out because nullptr gives the compiler nothing to deduce it from.
  EXPECT_FALSE(FixContentSizeFitter::SetClass<int>(p, nullptr));
  EXPECT_TRUE(FixContentSizeFitter::SetClass(p, &a));
  EXPECT_FALSE(FixContentSizeFitter::SetClass(p, &a));
  // Pointers are compared by address and not by what they point to: a and b both hold 0, yet
  // moving from one to the other is a change.
  EXPECT_TRUE(FixContentSizeFitter::SetClass(p, &b));
}

// ---- the drag router ----

// Records what reaches it as "<tag> <callback>".
class DragRecorder : public Component,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  // Not owned. Several recorders may write to one list, which keeps their calls in overall order;
  // a null list makes the recorder silent.
  std::vector<std::string>* out = nullptr;
  std::string tag;
  void OnInitializePotentialDrag(PointerEventData&) override { Note("init"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }

 private:
  void Note(const char* what) {
    if (out) out->push_back(tag + " " + what);
  }
};

// Has the first callback only.
class InitOnly : public Component, public IInitializePotentialDragHandler {
 public:
  // Does nothing on purpose: the component is there to be met first in the search for a handler,
  // not to respond.
  void OnInitializePotentialDrag(PointerEventData&) override {}
};

// Only the movement is filled in, since the router's choice in these tests depends on nothing else
// in the event.
PointerEventData Moved(float dx, float dy) {
  PointerEventData e;
  e.delta = {dx, dy};
  return e;
}

class RouterTest : public widget_test::WidgetTest {
 protected:
  DragRecorder* Recorder(GameObject* object, const std::string& tag) {
    auto* r = object->AddComponent<DragRecorder>();
    r->out = &seen_;
    r->tag = tag;
    return r;
  }
  // Shared by all recorders of a test, so a single comparison checks who was called, how often and
  // in what order.
  std::vector<std::string> seen_;
};

TEST_F(RouterTest, ADragIsRoutedByItsDirectionAndTheDirectionsTheOwnerHandles) {
  struct Case {
    bool horizontal, vertical;
    float dx, dy;
    // Whether begin, drag and end are expected to reach the parent as well.
    bool routed;
  };
  // A drag is routed when its larger component lies on an axis the owner does not handle. With
  // only horizontal handled, (2, 10) is vertical and goes to the parent, while (10, 2) stays. The
  // comparison is strict, so (5, 5) is not routed even when neither axis is handled, and it uses
  // magnitudes, so (-7, 3) counts as horizontal.
  const Case cases[] = {
      {true, false, 10, 2, false}, {true, false, 2, 10, true},  {true, true, 10, 2, false},
      {true, true, 2, 10, false},  {false, false, 10, 2, true}, {false, false, 2, 10, true},
      {false, false, 5, 5, false}, {false, true, 10, 2, true},  {false, true, 2, 10, false},
      {false, false, -7, 3, true},
  };
  auto* parent = GameObject::Create("Parent", canvas_);
  Recorder(parent, "parent");
  auto* owner = GameObject::Create("Owner", parent);
  for (const Case& c : cases) {
    seen_.clear();
    // A new router for each case, so neither a cached parent nor a routing decision carries over
    // from the previous one.
    ForwardParentDrag drag(owner->transform());
    drag.Horizontal = c.horizontal;
    drag.Vertical = c.vertical;
    PointerEventData e = Moved(c.dx, c.dy);
    drag.OnInitializePotentialDrag(e);
    drag.OnBeginDrag(e);
    drag.OnDrag(e);
    drag.OnEndDrag(e);
    const std::vector<std::string> routed = {"parent init", "parent begin", "parent drag", "parent end"};
    // The initial callback is passed on whatever the direction, because it comes before the
    // decision made at the start of the drag; a drag that is kept therefore still leaves this one
    // entry.
    const std::vector<std::string> kept = {"parent init"};
    EXPECT_EQ(seen_, c.routed ? routed : kept)
        << "H " << c.horizontal << " V " << c.vertical << " dx " << c.dx << " dy " << c.dy;
    EXPECT_FALSE(drag.RouteToParent) << "reset at the end of a drag";
  }
}

TEST_F(RouterTest, AnAncestorWhoseFirstStartingComponentLacksTheOthersIsSkipped) {
  auto* far = GameObject::Create("Far", canvas_);
  Recorder(far, "far");
  auto* near = GameObject::Create("Near", far);
  // The order of these two components is the point of the test. Were the recorder added first,
  // this object would qualify and the search would end here instead of at the outer one.
  near->AddComponent<InitOnly>();
  Recorder(near, "near");  // has all four, but is not the first on its object
  auto* owner = GameObject::Create("Owner", near);
  ForwardParentDrag drag(owner->transform());
  // The owner's two direction flags keep their defaults, under which a purely vertical drag is
  // routed.
  PointerEventData e = Moved(0, 10);
  drag.OnInitializePotentialDrag(e);
  EXPECT_TRUE(drag.cachedParent());
  drag.OnBeginDrag(e);
  EXPECT_EQ(seen_, (std::vector<std::string>{"far init", "far begin"}));
}

TEST_F(RouterTest, WithoutASuitableAncestorARoutedDragGoesNowhere) {
  auto* owner = GameObject::Create("Owner", canvas_);
  ForwardParentDrag drag(owner->transform());
  PointerEventData e = Moved(0, 10);
  drag.OnInitializePotentialDrag(e);
  // The flag says that the search is done, not that it succeeded, so the missing handler has to be
  // checked for separately before each call.
  EXPECT_TRUE(drag.cachedParent()) << "searched once, also when nothing was found";
  EXPECT_EQ(drag.ParentDragHandler(), nullptr);
  drag.OnBeginDrag(e);
  // The decision to route does not depend on having a receiver. An owner that looks at this flag
  // thus leaves the drag alone even when nobody else takes it.
  EXPECT_TRUE(drag.RouteToParent);
  drag.OnDrag(e);
  drag.OnEndDrag(e);
  EXPECT_FALSE(drag.RouteToParent);
}

TEST_F(RouterTest, AParentDestroyedAfterTheSearchIsNotCalled) {
  auto* parent = GameObject::Create("Parent", canvas_);
  auto* recorder = Recorder(parent, "parent");
  auto* owner = GameObject::Create("Owner", parent);
  ForwardParentDrag drag(owner->transform());
  PointerEventData e = Moved(0, 10);
  drag.OnInitializePotentialDrag(e);
  // The router found this recorder in the call above and still remembers it, so begin, drag and
  // end each have to notice that it is gone instead of calling a dead object.
  DestroyImmediate(recorder);
  // Drops the initial callback, which was delivered while the recorder still existed.
  seen_.clear();
  drag.OnBeginDrag(e);
  drag.OnDrag(e);
  drag.OnEndDrag(e);
  EXPECT_TRUE(seen_.empty());
}

// ---- the scroll view that forwards ----

// An outer vertical list (y 500..1500) holding an inner list that scrolls only horizontally.
class NestedScrollTest : public widget_test::WidgetTest {
 protected:
  ScrollRect* MakeScroll(ScrollRect* scroll, RectTransform* view, Vector2 contentSize, bool horizontal, bool vertical) {
    // The view needs a graphic for the pointer to hit; without one the simulated swipe would not
    // land on the list.
    view->gameObject()->AddComponent<Image>();
    scroll->horizontal = horizontal;
    scroll->vertical = vertical;
    // With no inertia and no limits on movement, the content travels exactly as far as the
    // pointer, so the tests can compare distances directly.
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    auto* content = MakeRect("Content", view->gameObject(), contentSize);
    scroll->content = content;
    return scroll;
  }
  void Build(bool withOuter) {
    GameObject* parent = canvas_;
    if (withOuter) {
      auto* outerView = MakeRect("Outer", canvas_, {800, 1000});
      outer_ = MakeScroll(outerView->gameObject()->AddComponent<ScrollRect>(), outerView, {800, 3000}, false, true);
      // The inner list goes inside the outer one's content, which makes the outer list an ancestor
      // that the inner list's router can find.
      parent = outer_->content->gameObject();
    }
    // Made inactive so that its flags are in place when it wakes.
    auto* innerView = MakeRect("Inner", parent, {600, 300});
    innerView->gameObject()->SetActive(false);
    auto* inner = innerView->gameObject()->AddComponent<zelko::ScrollRectExt>();
    MakeScroll(inner, innerView, {2000, 300}, true, false);
    innerView->gameObject()->SetActive(true);
    inner_ = inner;
    Step();
  }
  Vector2 InnerCentre() { return inner_->viewRect()->worldRect().center(); }

  ScrollRect* outer_ = nullptr;
  zelko::ScrollRectExt* inner_ = nullptr;
};

TEST_F(NestedScrollTest, AMainlyVerticalDragOnTheHorizontalListScrollsTheListAroundIt) {
  Build(true);
  ASSERT_NE(inner_->forwardDrag(), nullptr);
  EXPECT_TRUE(inner_->forwardDrag()->Horizontal);
  EXPECT_FALSE(inner_->forwardDrag()->Vertical);
  const Vector2 at = InnerCentre();
  const Vector2 outerStart = outer_->content->anchoredPosition();
  const Vector2 innerStart = inner_->content->anchoredPosition();
  // 200 up against 30 sideways is mainly vertical, an axis the inner list does not handle, so the
  // whole drag goes outwards and even the 30 units sideways are not applied to the inner list.
  Swipe(at, at + Vector2{30, 200});
  EXPECT_NEAR(outer_->content->anchoredPosition().y - outerStart.y, 200, 1) << "the outer list follows";
  EXPECT_FLOAT_EQ(inner_->content->anchoredPosition().x, innerStart.x) << "the inner list did not move";

  // Read again because the first swipe scrolled the outer list and carried the inner view along
  // with it.
  const Vector2 now = InnerCentre();
  const Vector2 outerNow = outer_->content->anchoredPosition();
  // Now the larger part is horizontal and the inner list keeps the drag. Its starting position
  // from before the first swipe is still valid, as that swipe did not move it.
  Swipe(now, now + Vector2{-250, 20});
  EXPECT_NEAR(inner_->content->anchoredPosition().x - innerStart.x, -250, 1) << "a sideways drag is its own";
  EXPECT_FLOAT_EQ(outer_->content->anchoredPosition().y, outerNow.y);
}

TEST_F(NestedScrollTest, ARoutedDragWithNoListAroundNeitherScrollsNorGoesOn) {
  Build(false);
  const Vector2 at = InnerCentre();
  const Vector2 start = inner_->content->anchoredPosition();
  // Mainly vertical, so the drag is routed although there is no list to receive it. The inner list
  // must not fall back to scrolling by the 60 units sideways.
  Swipe(at, at + Vector2{60, 200});
  EXPECT_EQ(inner_->content->anchoredPosition(), start);
  EXPECT_TRUE(log_.errors().empty());
}

// ---- the grid ----

class GridTest : public widget_test::WidgetTest {
 protected:
  // A 1000 x 1000 grid of 100-unit cells, three columns, centred; `n` cells.
  template <class Grid>
  Grid* Build(int n, GridLayoutGroup::Corner corner = GridLayoutGroup::Corner::UpperLeft) {
    // Each call adds a new grid and points grid_ and cells_ at it, so after a second call in one
    // test Place measures the newer grid.
    grid_ = MakeRect("Grid", canvas_, {1000, 1000});
    auto* grid = grid_->gameObject()->AddComponent<Grid>();
    grid->cellSize = {100, 100};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = TextAnchor::UpperCenter;
    grid->startCorner = corner;
    cells_.clear();
    // Made 10 x 10, unlike the cell size of 100, so a cell found at 100 x 100 was sized by the
    // grid.
    for (int i = 0; i < n; ++i) cells_.push_back(MakeRect("Cell" + std::to_string(i), grid_->gameObject(), {10, 10}));
    Step();
    return grid;
  }
  // A cell's left edge and top edge from the grid's top left.
  Vector2 Place(int i) {
    const Rect g = grid_->worldRect(), c = cells_[static_cast<size_t>(i)]->worldRect();
    // World y grows upwards, so the distance from the top is the grid's upper edge minus the
    // cell's.
    return {c.xMin() - g.xMin(), g.yMax() - c.yMax()};
  }
  RectTransform* grid_ = nullptr;
  std::vector<RectTransform*> cells_;
};

TEST_F(GridTest, TheLastPartlyFilledRowIsCentredByItsOwnCellCount) {
  Build<zelko::GridLayoutGroupExt>(7);
  for (int i = 0; i < 6; ++i) {
    // Three cells take 300 of the 1000 units, which leaves (1000 - 300) / 2 = 350 on either side.
    EXPECT_FLOAT_EQ(Place(i).x, 350 + 100 * (i % 3)) << "cell " << i << ": a three-cell row starts at 350";
    EXPECT_FLOAT_EQ(Place(i).y, 100 * (i / 3));
  }
  // The last row holds one cell and is centred by that count: (1000 - 100) / 2 = 450.
  EXPECT_FLOAT_EQ(Place(6).x, 450) << "the seventh sits under the middle column";
  EXPECT_FLOAT_EQ(Place(6).y, 200);
  EXPECT_EQ(cells_[0]->rect().size(), (Vector2{100, 100}));

  // The ordinary grid with the same settings serves as the comparison: it starts every row at 350,
  // so the shift to 450 is the extension's doing.
  Build<GridLayoutGroup>(7);
  EXPECT_FLOAT_EQ(Place(6).x, 350) << "an ordinary grid keeps the last row on the columns";
}

TEST_F(GridTest, StartedAtTheUpperRightTheLastRowIsMirroredFromItsOwnStart) {
  Build<zelko::GridLayoutGroupExt>(7, GridLayoutGroup::Corner::UpperRight);
  // Starting at the right mirrors the column index: cell 0 gets 3 - 1 - 0 = 2 and so 350 + 2 x 100
  // = 550, while cell 2 gets column 0.
  EXPECT_FLOAT_EQ(Place(0).x, 550) << "column 2 of a three-cell row";
  EXPECT_FLOAT_EQ(Place(2).x, 350);
  // The mirroring uses the grid's three columns and not the row's single cell, so the offset of
  // 200 is added to the one-cell start of 450.
  EXPECT_FLOAT_EQ(Place(6).x, 650) << "column 3 - 1 - 0 = 2, from the one-cell row's start";
}

TEST_F(GridTest, AGridWithoutChildrenPlacesNothing) {
  // With no cells there is no last row to count, and the layout has to get through that without an
  // error or a tracked rectangle.
  auto* grid = Build<zelko::GridLayoutGroupExt>(0);
  EXPECT_TRUE(grid->tracker().entries().empty());
  EXPECT_TRUE(log_.errors().empty());
}

// ---- the rectangle that takes a side from the canvas ----

class CountingSquare : public KeepSquareRatio {
 public:
  // Counts nested calls too: when the base class resizes the rectangle, this override is entered
  // again before the first call has returned.
  int calls = 0;
  void OnRectTransformDimensionsChange() override {
    ++calls;
    KeepSquareRatio::OnRectTransformDimensionsChange();
  }
};

class SquareTest : public widget_test::WidgetTest {};

TEST_F(SquareTest, ItTakesTheCanvasSideAndIsNotAppliedAgainByItsOwnChange) {
  // The offset of (120, 80) is there to be removed: besides taking the side, the component puts
  // the rectangle back at (0, 0).
  auto* rect = MakeRect("Square", canvas_, {300, 400}, {120, 80});
  rect->gameObject()->SetActive(false);
  auto* square = rect->gameObject()->AddComponent<CountingSquare>();
  rect->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(rect->sizeDelta(), (Vector2{2000, 400})) << "the width follows the canvas height";
  EXPECT_EQ(rect->anchoredPosition(), (Vector2{0, 0}));
  const int afterFirst = square->calls;
  // How many notifications waking causes is left open; exact counts are checked only after the
  // counter is reset below.
  EXPECT_GE(afterFirst, 1);

  square->calls = 0;
  // The outside change is the first call. In it the width is set back from 300 to 2000, which
  // causes the second; that one must apply nothing, or each correction would trigger another. The
  // new height of 500 is kept.
  rect->set_sizeDelta({300, 500});
  EXPECT_EQ(square->calls, 2) << "told of the outside change, then of its own, which it does not apply";
  EXPECT_EQ(rect->sizeDelta(), (Vector2{2000, 500}));

  square->calls = 0;
  // Assigning the field recomputes nothing by itself; the resize on the next line triggers it. The
  // driven side is now the height, which goes from 10 to 1000, while the width of 300 is left as
  // given.
  square->isHorizontalScreen = true;
  rect->set_sizeDelta({300, 10});
  EXPECT_EQ(rect->sizeDelta(), (Vector2{300, 1000})) << "the height follows the canvas width";

  square->set_enabled(false);
  rect->set_sizeDelta({50, 50});
  EXPECT_EQ(rect->sizeDelta(), (Vector2{50, 50})) << "a disabled one changes nothing";
}

}  // namespace
