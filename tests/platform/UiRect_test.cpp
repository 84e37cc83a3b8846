/*
 * Builds a canvas over a 1000 x 2000 screen and checks how anchors, pivot, size delta and anchored
 * position become a world rectangle, and how screen points are turned back into local ones. Values
 * flow from the screen through the canvas scale to the root rectangle and on to the children, so
 * the expected numbers can be worked out by hand from the parent's rectangle. Rectangles made
 * without further settings are 100 x 100 and centred on their parent. The tests write settings
 * first and read afterwards, because each read reflects the state at that moment.
 */
#include <gtest/gtest.h>

#include "platform/ObjectTemplate.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Rect.h"
#include "UiFixture.h"

using namespace platform;
using ui_test::ExpectRect;

namespace {

class UiRect : public ui_test::UiTest {};

TEST_F(UiRect, RootCanvasCoversTheScreenAtAnyScaleFactor) {
  auto* root = MakeCanvas();
  auto* rt = root->GetComponent<RectTransform>();
  ExpectRect(rt->worldRect(), {0, 0, 1000, 2000});
  EXPECT_EQ(rt->rect().size(), Vector2(1000, 2000));

  // The root's own size is the screen divided by the factor, 1000 / 2 by 2000 / 2, and its world
  // rectangle multiplies the factor back in, so it still covers the screen.
  canvas_->set_scaleFactor(2);
  EXPECT_EQ(rt->rect().size(), Vector2(500, 1000)) << "canvas units shrink as the scale factor grows";
  ExpectRect(rt->worldRect(), {0, 0, 1000, 2000});

  Screen::SetResolution(800, 600);
  ExpectRect(rt->worldRect(), {0, 0, 800, 600});
}

TEST_F(UiRect, CanvasScalerMatchesTheReferenceResolution) {
  auto* root = MakeCanvas();
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {500, 500};
  scaler->matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 2.0f);  // 1000 / 500
  scaler->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 4.0f);  // 2000 / 500
  scaler->matchWidthOrHeight = 0.5f;
  // Halfway between width and height the two ratios blend as powers of two, not as a plain
  // average: 2 is 2^1 and 4 is 2^2, so the result is 2^1.5 = sqrt(8), about 2.83, where an average
  // would give 3.
  EXPECT_NEAR(canvas_->scaleFactor(), std::sqrt(8.0f), 1e-4f);
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  // Expand takes the smaller of the two ratios and Shrink the larger; the match value of 0.5 left
  // from above no longer counts in either mode.
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 2.0f);
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 4.0f);
  EXPECT_EQ(root->GetComponent<RectTransform>()->rect().size(), Vector2(250, 500));
}

TEST_F(UiRect, AnchorsPivotAndPositionGiveTheWorldRectangle) {
  auto* root = MakeCanvas();
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect world;
  };
  // The pivot lands at the anchor point plus the anchored position, and the size is the anchor
  // span plus the size delta. For "centre" the pivot is at (510, 1020), and half of 100 x 50 taken
  // off gives (460, 995). For "full stretch, shrunk" the size is 1000 - 40 by 2000 - 60 and the
  // pivot is at (490, 990), so the corner is at (490 - 480, 990 - 970) = (10, 20).
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {460, 995, 100, 50}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {5, -5}, {5, 1945, 100, 50}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {100, 50}, {0, 0}, {900, 0, 100, 50}},
      {"full stretch, shrunk", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {-10, -10}, {10, 20, 960, 1940}},
      {"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}, {0, 1800, 1000, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt = MakeRect(c.name, root);
    rt->set_anchorMin(c.anchorMin);
    rt->set_anchorMax(c.anchorMax);
    rt->set_pivot(c.pivot);
    rt->set_sizeDelta(c.sizeDelta);
    rt->set_anchoredPosition(c.anchoredPosition);
    ExpectRect(rt->worldRect(), c.world);
    EXPECT_TRUE(rt->ContainsWorldPoint(c.world.center()));
    // One unit outside the lower-left corner on both axes.
    EXPECT_FALSE(rt->ContainsWorldPoint(c.world.position() - Vector2(1, 1)));
  }
}

TEST_F(UiRect, OffsetsMoveTheEdgesOnly) {
  auto* root = MakeCanvas();
  auto* rt = MakeRect("panel", root);
  rt->set_anchorMin({0, 0});
  rt->set_anchorMax({1, 1});
  // Each offset is the distance of a corner from its own anchor. The size delta is their
  // difference, -30 - 10 = -40 and -40 - 20 = -60, and with a central pivot the anchored position
  // is their midpoint, (-10, -10).
  rt->set_offsetMin({10, 20});
  rt->set_offsetMax({-30, -40});
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
  EXPECT_EQ(rt->sizeDelta(), Vector2(-40, -60));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-10, -10));
  ExpectRect(rt->worldRect(), {10, 20, 960, 1940});

  rt->set_offsetMax({0, 0});  // the lower-left corner stays
  ExpectRect(rt->worldRect(), {10, 20, 990, 1980});
}

TEST_F(UiRect, ChildrenFollowTheirParentsSizeAndScale) {
  auto* root = MakeCanvas();
  auto* parent = MakeRect("parent", root, {400, 400});
  auto* child = MakeRect("child", parent->gameObject(), {0, 0});
  // The size delta is zero, so the child's size comes from the anchors alone: half of 400 wide and
  // the full 400 high.
  child->set_anchorMin({0, 0});
  child->set_anchorMax({0.5f, 1});  // the left half
  ExpectRect(child->worldRect(), {300, 800, 200, 400});

  parent->set_sizeDelta({200, 100});
  ExpectRect(child->worldRect(), {400, 950, 100, 100});

  // The scale changes the world rectangle about the pivot at (500, 1000): the parent now spans x
  // 300..700 and y 900..1100, and the child is its left half.
  parent->transform().localScale = {2, 2, 1};
  ExpectRect(child->worldRect(), {300, 900, 200, 200});  // scaled about the parent's pivot
}

TEST_F(UiRect, ATweenMovingTheTransformUpdatesTheAnchoredPosition) {
  auto* root = MakeCanvas();
  auto* rt = MakeRect("moved", root);
  // Set first so that the later check cannot pass on an untouched default. With centred anchors
  // and pivot the local position equals the anchored position, hence (50, -20) below.
  rt->set_anchoredPosition({10, 10});
  rt->transform().localPosition = {50, -20, 0};  // written behind the rectangle's back
  EXPECT_EQ(rt->anchoredPosition(), Vector2(50, -20));
  ExpectRect(rt->worldRect(), {500, 930, 100, 100});
}

TEST_F(UiRect, ReparentingKeepsTheWorldPlace) {
  auto* root = MakeCanvas();
  auto* a = MakeRect("a", root, {400, 400});
  a->set_anchoredPosition({-200, 0});
  auto* b = MakeRect("b", root, {400, 400});
  b->set_anchoredPosition({200, 0});
  auto* item = MakeRect("item", a->gameObject(), {50, 50});
  // Kept as a value before the move, since a later call would measure the new place. The item's
  // centre is at x 300 and b's at x 700, which makes the anchored position -400 once b is the
  // parent.
  const Rect before = item->worldRect();
  item->gameObject()->SetParent(b->gameObject(), true);
  ExpectRect(item->worldRect(), before);
  EXPECT_EQ(item->anchoredPosition(), Vector2(-400, 0));

  // Without keeping the world place the same -400 is now measured from a, so the item moves on the
  // screen.
  item->gameObject()->SetParent(a->gameObject(), false);  // local values kept
  EXPECT_EQ(item->anchoredPosition(), Vector2(-400, 0));
}

TEST_F(UiRect, SizeHelpersKeepOrSetTheAnchors) {
  auto* root = MakeCanvas();
  auto* rt = MakeRect("r", root);
  rt->set_anchorMin({0, 0});
  rt->set_anchorMax({0.5f, 0.5f});
  // The anchors span half of the 1000 wide parent, 500, so a width of 300 needs a size delta of
  // -200.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(rt->rect().width, 300);
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, -200);

  // This helper does change the anchors: both go to the chosen edge, and the far side ends at 1000
  // - 10 = 990. The Top call below works on the vertical axis in the same way, 2000 - 5 = 1995.
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 100);
  EXPECT_EQ(rt->anchorMin().x, 1);
  EXPECT_EQ(rt->anchorMax().x, 1);
  EXPECT_NEAR(rt->worldRect().xMax(), 990, 1e-3f);
  EXPECT_NEAR(rt->worldRect().width, 100, 1e-3f);
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 40);
  EXPECT_NEAR(rt->worldRect().yMax(), 1995, 1e-3f);
  EXPECT_NEAR(rt->worldRect().height, 40, 1e-3f);
}

TEST_F(UiRect, ScreenPointsThroughOverlayAndCameraCanvases) {
  auto* root = MakeCanvas();
  auto* button = MakeRect("button", root, {100, 100});
  Vector2 local;
  // With a null camera, screen and world coordinates of an overlay canvas are the same, so the
  // local point is the distance from the button's centre at (500, 1000).
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(button, {520, 1030}, nullptr, local));
  EXPECT_NEAR(local.x, 20, 1e-3f);
  EXPECT_NEAR(local.y, 30, 1e-3f);
  // The button spans x 450..550 and y 950..1050; the two points lie one unit on either side of its
  // right edge.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button, {549, 1049}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button, {551, 1000}));
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, nullptr, local));

  // A camera canvas: world units of the camera, same screen mapping.
  auto* camObject = GameObject::Create("Main Camera");
  camObject->tag = "MainCamera";
  camObject->transform().localPosition = {3, 4, -10};
  auto* cam = camObject->AddComponent<Camera>();
  // The orthographic size is half the visible height: 20 units high, and 20 * 1000 / 2000 = 10
  // wide, centred on the camera at (3, 4). The canvas fills exactly that area, while the same
  // screen points still hit the button.
  cam->orthographicSize = 10;
  EXPECT_EQ(Camera::main(), cam);
  canvas_->renderMode = RenderMode::ScreenSpaceCamera;
  canvas_->worldCamera = cam;
  auto* rootRect = root->GetComponent<RectTransform>();
  ExpectRect(rootRect->worldRect(), {3 - 5, 4 - 10, 10, 20});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button, {549, 1049}, cam));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button, {551, 1000}, cam));
  const Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, button->position());
  EXPECT_NEAR(screen.x, 500, 1e-2f);
  EXPECT_NEAR(screen.y, 1000, 1e-2f);
}

TEST_F(UiRect, RectangleEdgesAndOverlap) {
  const Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_FALSE(r.Contains({40, 60})) << "the far edges are outside";
  // The first rectangle ends at x 40 and y 60, so this one shares a corner of one unit with it;
  // the next one starts at x 40 and shares only an edge.
  EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5))) << "touching is not overlapping";
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8), Rect(1, 2, 3, 6));
}

TEST_F(UiRect, CopiesFromTemplatesKeepTheRectangle) {
  auto* root = MakeCanvas();
  auto* original = MakeRect("row", root, {120, 30});
  original->set_anchorMin({0, 1});
  original->set_anchorMax({1, 1});
  original->set_pivot({0.5f, 1});
  original->set_anchoredPosition({0, -15});
  auto* other = MakeRect("other", root, {300, 300});

  auto* copy = Instantiate(original->gameObject(), other->gameObject());
  ASSERT_NE(copy, nullptr);
  auto* rt = copy->GetComponent<RectTransform>();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchorMin(), Vector2(0, 1));
  EXPECT_EQ(rt->pivot(), Vector2(0.5f, 1));
  EXPECT_EQ(rt->sizeDelta(), Vector2(120, 30));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(0, -15));
  // The copy keeps its local values, not its world place. The new parent spans x 350..650 with its
  // top at 1150, so the width is 300 + 120 = 420 around x 500, and the top edge lies 15 below the
  // parent's.
  ExpectRect(rt->worldRect(), {350 - 60, 1150 - 15 - 30, 420, 30});
}

}  // namespace
