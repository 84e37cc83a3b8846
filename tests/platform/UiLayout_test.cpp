/*
 * Runs layout groups, the grid, the size fitter and the text size estimate on small UI trees and
 * compares the resulting rectangles with sums worked out by hand. A typical test makes a 300 x 500
 * panel, sets up a controller, adds children and then rebuilds, either directly or by stepping a
 * frame. Positions are read after the rebuild, because new children all sit at their parent's
 * centre until a controller moves them. World y grows upwards, so a vertical stack starts at the
 * panel's top, 1250, and counts down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

using namespace platform;
using ui_test::ExpectRect;

namespace {

class UiLayout : public ui_test::UiTest {
 protected:
  // A 300 x 500 panel at the screen centre: world (350, 750) to (650, 1250).
  RectTransform* Panel() { return MakeRect("panel", MakeCanvas(), {300, 500}); }

  std::vector<RectTransform*> Children(RectTransform* parent, int n, Vector2 size = {100, 50}) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i) out.push_back(MakeRect("c" + std::to_string(i), parent->gameObject(), size));
    return out;
  }

  static void Rebuild(RectTransform* rt) { LayoutRebuilder::ForceRebuildLayoutImmediate(rt); }
};

TEST_F(UiLayout, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
  auto* panel = Panel();
  auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = RectOffset(10, 10, 20, 20);
  group->spacing = 5;
  // With control and forced expansion off, the children keep their own 100 x 50 and the group only
  // positions them.
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  auto kids = Children(panel, 3);
  Rebuild(panel);
  // A Rect's y is its lower edge, hence the final minus 50. The step of 55 is one height plus the
  // spacing, so the lower edges are 1180, 1125 and 1070.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectRect(kids[i]->worldRect(), {360, 1250 - 20 - 55.0f * i - 50, 100, 50});
  }
  // Heights add up along the stack, 20 + 150 + 10 + 20 = 200, while the width counts one child
  // plus the side padding, 120.
  EXPECT_FLOAT_EQ(group->preferredHeight(), 20 + 50 * 3 + 5 * 2 + 20);
  EXPECT_FLOAT_EQ(group->preferredWidth(), 10 + 100 + 10);
}

TEST_F(UiLayout, AlignmentPlacesTheBlockOfChildren) {
  struct Case {
    TextAnchor alignment;
    float firstX, firstTop;
  };
  // Block: 2 children of 100 x 50 with 10 spacing in a 300 x 500 panel, no padding.
  const Case cases[] = {
      {TextAnchor::UpperLeft, 350, 1250},
      {TextAnchor::MiddleCenter, 450, 1000 + 55},
      {TextAnchor::LowerRight, 550, 750 + 110},
  };
  // The block is 50 + 10 + 50 = 110 high. Centred on y 1000 its top is 1055; resting on the
  // panel's bottom at 750 its top is 860. Children 100 wide start at 500 - 50 = 450 when centred
  // and at 650 - 100 = 550 on the right.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    // Each case starts from a fresh scene, and the resolution is set again because every expected
    // coordinate depends on the 1000 x 2000 screen.
    Application::Reset();
    Screen::SetResolution(1000, 2000);
    auto* panel = Panel();
    auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->childAlignment = c.alignment;
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    auto kids = Children(panel, 2);
    Rebuild(panel);
    EXPECT_NEAR(kids[0]->worldRect().xMin(), c.firstX, 1e-3f);
    EXPECT_NEAR(kids[0]->worldRect().yMax(), c.firstTop, 1e-3f);
    EXPECT_NEAR(kids[1]->worldRect().yMax(), c.firstTop - 60, 1e-3f);
  }
}

TEST_F(UiLayout, HorizontalGroupSharesTheWidthWhenItControlsAndExpands) {
  auto* panel = Panel();
  auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // Left, right, top and bottom all differ, so a mix-up of two sides would change the expected
  // rectangles. The control and expand flags are left at their defaults, which this test relies
  // on.
  group->padding = RectOffset(10, 20, 30, 40);
  group->spacing = 10;
  auto kids = Children(panel, 3);
  Rebuild(panel);
  // Inner width 270 minus two gaps = 250, shared by three; full inner height 430.
  const float w = 250.0f / 3;
  // Each child is about 83.33 wide, so the second starts at 360 + 93.33 = 453.33. The lower edge
  // is the panel's 750 plus the bottom padding of 40.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectRect(kids[i]->worldRect(), {360 + (w + 10) * i, 750 + 40, w, 430});
  }
}

TEST_F(UiLayout, LayoutElementsGiveMinimumPreferredAndFlexibleSizes) {
  auto* panel = Panel();  // 300 wide
  auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // Without forced expansion only a flexible width can claim spare room. The preferred widths use
  // 150 of 300, and the remaining 150 goes to the second child: 50 + 150 = 200.
  group->childForceExpandWidth = false;
  auto kids = Children(panel, 2);
  auto* fixed = kids[0]->gameObject()->AddComponent<LayoutElement>();
  fixed->set_preferredWidth(100);
  auto* flexible = kids[1]->gameObject()->AddComponent<LayoutElement>();
  flexible->set_preferredWidth(50);
  flexible->set_flexibleWidth(1);
  Rebuild(panel);
  EXPECT_NEAR(kids[0]->worldRect().width, 100, 1e-3f);
  EXPECT_NEAR(kids[1]->worldRect().width, 200, 1e-3f) << "the flexible child takes the surplus";

  // Too narrow for the preferred sizes: between minimum and preferred.
  fixed->set_minWidth(50);
  flexible->set_minWidth(0);
  // The factor in the next check is how far the panel's width lies between the two totals: (100 -
  // 50) / (150 - 50) = 0.5. Each child then moves that far from its own minimum to its own
  // preferred width.
  panel->set_sizeDelta({100, 500});
  Rebuild(panel);
  // min total 50, preferred total 150: lerp 0.5 gives 75 and 25.
  EXPECT_NEAR(kids[0]->worldRect().width, 75, 1e-3f);
  EXPECT_NEAR(kids[1]->worldRect().width, 25, 1e-3f);
}

TEST_F(UiLayout, InactiveAndIgnoringChildrenTakeNoPart) {
  auto* panel = Panel();
  auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  auto kids = Children(panel, 3);
  kids[0]->gameObject()->SetActive(false);
  kids[1]->gameObject()->AddComponent<LayoutElement>()->set_ignoreLayout(true);
  // Recorded before the rebuild, while the child is still at the panel's centre, so that any
  // placement by the group would show as a difference.
  const Rect ignoredBefore = kids[1]->worldRect();
  Rebuild(panel);
  // Had either of the other two kept a slot, this top edge would be 1200 or lower.
  EXPECT_NEAR(kids[2]->worldRect().yMax(), 1250, 1e-3f) << "the only child in the layout comes first";
  ExpectRect(kids[1]->worldRect(), ignoredBefore);
}

TEST_F(UiLayout, ReverseArrangementStartsFromTheLastChild) {
  auto* panel = Panel();
  auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  group->reverseArrangement = true;
  auto kids = Children(panel, 2);
  Rebuild(panel);
  // Only the order is reversed, not the starting edge: the last child takes the left edge at 350
  // and the first follows 100 further right.
  EXPECT_NEAR(kids[1]->worldRect().xMin(), 350, 1e-3f);
  EXPECT_NEAR(kids[0]->worldRect().xMin(), 450, 1e-3f);
}

TEST_F(UiLayout, GridFillsRowsOrColumnsFromItsStartCorner) {
  struct Case {
    const char* name;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    GridLayoutGroup::Constraint constraint;
    int count;
    // Column and row of each of 5 children.
    int cells[5][2];
  };
  const Case cases[] = {
      {"2 columns, rows first", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::FixedColumnCount, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
      {"from the upper right", GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::FixedColumnCount, 2, {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 2}}},
      {"2 rows, columns first", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical,
       GridLayoutGroup::Constraint::FixedRowCount, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
      {"flexible: as many columns as fit (2)", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
       GridLayoutGroup::Constraint::Flexible, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
  };
  // In the flexible case the inner width is 300 - 10 = 290. Two columns need 210 and three would
  // need 320, so the grid settles on two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Reset();
    Screen::SetResolution(1000, 2000);
    auto* panel = Panel();  // 300 x 500
    auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {10, 10};
    grid->padding = RectOffset(5, 5, 5, 5);
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    grid->constraint = c.constraint;
    // The flexible case has a count of 0, meaning that constraintCount is not touched.
    if (c.count) grid->constraintCount = c.count;
    // The children start at 10 x 10, so a final size of 100 x 100 can only come from cellSize.
    auto kids = Children(panel, 5, {10, 10});
    Rebuild(panel);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      // Cells are 110 apart, the cell plus its spacing. Column 1, row 2 gives x 465 and y 1250 - 5
      // - 220 - 100 = 925. Columns count from the left even when filling starts at the right,
      // because the start corner changes the order of filling and not where the block lies.
      ExpectRect(kids[i]->worldRect(),
                 {355 + 110.0f * c.cells[i][0], 1250 - 5 - 110.0f * c.cells[i][1] - 100, 100, 100});
    }
  }
}

TEST_F(UiLayout, GridReportsTheSizeItNeeds) {
  auto* panel = Panel();
  auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 40};
  grid->spacing = {10, 5};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  Children(panel, 7);
  Rebuild(panel);
  // Seven children in three columns need three rows. The last gap is taken off in both directions,
  // giving 320 x 130; the width is what the grid needs, even though the panel is only 300 wide.
  EXPECT_FLOAT_EQ(grid->preferredWidth(), 3 * 110 - 10);
  EXPECT_FLOAT_EQ(grid->preferredHeight(), 3 * 45 - 5);
}

TEST_F(UiLayout, ContentSizeFitterGrowsTheContentToItsChildren) {
  auto* panel = Panel();
  auto* content = MakeRect("content", panel->gameObject(), {300, 0});
  // The content stretches across the panel's width and hangs from its top edge. With the pivot at
  // the top too, added height extends downwards and the top stays at 1250.
  content->set_anchorMin({0, 1});
  content->set_anchorMax({1, 1});
  content->set_pivot({0.5f, 1});
  content->set_sizeDelta({0, 0});
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = RectOffset(0, 0, 10, 10);
  group->spacing = 4;
  group->childControlHeight = false;
  group->childForceExpandHeight = false;
  auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Children(content, 5, {100, 60});
  // The panel has no controller of its own, so the rebuild has to find the group and fitter on the
  // object below it. The fitted height is 10 + 300 + 16 + 10 = 336.
  Rebuild(panel);
  EXPECT_FLOAT_EQ(content->rect().height, 10 + 5 * 60 + 4 * 4 + 10);
  EXPECT_FLOAT_EQ(content->rect().width, 300) << "the unconstrained axis keeps its size";
  EXPECT_NEAR(content->worldRect().yMax(), 1250, 1e-3f);

  fitter->verticalFit = ContentSizeFitter::FitMode::MinSize;
  Rebuild(panel);
  EXPECT_FLOAT_EQ(content->rect().height, 10 + 5 * 60 + 4 * 4 + 10) << "sizes not controlled: min = preferred";
}

TEST_F(UiLayout, LabelsReportAnEstimatedTextSize) {
  auto* panel = Panel();
  auto* label = MakeRect("label", panel->gameObject(), {0, 0});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->set_fontSize(20);
  text->set_text("<b>Hello</b>\nabc");
  auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Rebuild(panel);
  // The longest line sets the width: five visible characters at half the font size make 50,
  // against 30 for the second line. Two lines of 20 make the height 40.
  EXPECT_FLOAT_EQ(label->rect().width, 5 * 20 * 0.5f) << "tags take no room";
  EXPECT_FLOAT_EQ(label->rect().height, 2 * 20);
}

TEST_F(UiLayout, CanvasesRebuildTheirLayoutEachFrame) {
  auto* panel = Panel();
  auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  auto kids = Children(panel, 2);
  // No direct rebuild here: the step alone has to place the children. After the first child grows
  // from 50 to 80, the second one's top moves from 1200 to 1250 - 80 = 1170.
  Step();
  EXPECT_NEAR(kids[1]->worldRect().yMax(), 1200, 1e-3f);
  kids[0]->set_sizeDelta({100, 80});
  Step();
  EXPECT_NEAR(kids[1]->worldRect().yMax(), 1170, 1e-3f);
  // Nothing has changed since the last step, so another rebuild must give the same positions.
  Canvas::ForceUpdateCanvases();  // and on demand
  EXPECT_NEAR(kids[1]->worldRect().yMax(), 1170, 1e-3f);
}

// A frame's rebuild goes only where controllers are: deep under plain objects, nested in another
// group, and under an object that becomes active later.
TEST_F(UiLayout, TheFrameRebuildReachesEveryControllerWhereverItSits) {
  GameObject* canvas = MakeCanvas();
  auto stack = [&](RectTransform* rect) {
    auto* group = rect->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    return Children(rect, 2);
  };
  // Compares the children with each other, so it holds wherever the parent ends up. Before
  // placement both 50-high children share a centre, which leaves the two edges 50 apart and the
  // result false.
  auto stacked = [](const std::vector<RectTransform*>& kids) {
    return std::abs(kids[1]->worldRect().yMax() - kids[0]->worldRect().yMin()) < 1e-3f;
  };
  auto* plain = MakeRect("plain", MakeRect("wrapper", canvas, {300, 500})->gameObject(), {300, 500});
  auto deep = stack(MakeRect("deep", plain->gameObject(), {300, 500}));
  // The parent here is itself a child placed by the outer group, so both levels must be laid out
  // in the same frame.
  auto nested = stack(deep[0]);
  auto* hidden = MakeRect("hidden", canvas, {300, 500});
  auto late = stack(MakeRect("late", hidden->gameObject(), {300, 500}));
  hidden->gameObject()->SetActive(false);
  Step();
  EXPECT_TRUE(stacked(deep));
  EXPECT_TRUE(stacked(nested));
  EXPECT_FALSE(stacked(late)) << "nothing is placed under an inactive object";
  hidden->gameObject()->SetActive(true);
  Step();
  EXPECT_TRUE(stacked(late));
}

TEST_F(UiLayout, RebuildingNothingIsAnError) {
  // A null rectangle must end in a log entry, not a crash.
  LayoutRebuilder::ForceRebuildLayoutImmediate(nullptr);
  EXPECT_TRUE(log_.Contains("no rectangle to rebuild"));
}

}  // namespace
