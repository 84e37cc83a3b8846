/*
 * Checks the helpers that place UI rectangles: anchor presets, conversion between rectangles,
 * scaling of plain rects and scrolling to a list item. The preset tests apply a helper to a fresh
 * RectTransform under a canvas, then compare its layout fields and, for some, the resulting world
 * rectangle. The scroll tests build a real list with a layout group and a size fitter, so the
 * distances they expect follow from item sizes and padding.
 */
#include "core/util/RectTransformExt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class RectPresets : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Width and height differ so that a preset mixing up the two axes gives a visibly wrong
    // position.
    Screen::SetResolution(1000, 2000);
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<RectTransform>();
    canvas_->AddComponent<Canvas>();
  }
  RectTransform* Rect(const std::string& name, GameObject* parent, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->set_sizeDelta(size);
    return rt;
  }
  GameObject* canvas_ = nullptr;
};

// For these nine presets the pivot and both anchors are the same point, so one table column
// describes all three.
TEST_F(RectPresets, CornerAndCentrePresetsPinToTheirPoint) {
  using Preset = void (*)(RectTransform*, Vector2, Vector2);
  struct Case {
    const char* name;
    Preset preset;
    Vector2 point;
  };
  const Case cases[] = {
      {"TopLeft", &RectTransormExt::TopLeft, {0, 1}},         {"TopCenter", &RectTransormExt::TopCenter, {0.5f, 1}},
      {"TopRight", &RectTransormExt::TopRight, {1, 1}},       {"MidLeft", &RectTransormExt::MidLeft, {0, 0.5f}},
      {"MidCenter", &RectTransormExt::MidCenter, {0.5f, 0.5f}}, {"MidRight", &RectTransormExt::MidRight, {1, 0.5f}},
      {"BottomLeft", &RectTransormExt::BottomLeft, {0, 0}},   {"BottomCenter", &RectTransormExt::BottomCenter, {0.5f, 0}},
      {"BottomRight", &RectTransormExt::BottomRight, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt = Rect(c.name, canvas_, {10, 10});
    c.preset(rt, {100, 40}, {7, -3});
    EXPECT_EQ(rt->pivot(), c.point);
    EXPECT_EQ(rt->anchorMin(), c.point);
    EXPECT_EQ(rt->anchorMax(), c.point);
    EXPECT_EQ(rt->sizeDelta(), Vector2(100, 40));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(7, -3));
    // The preset point of the rectangle sits at the preset point of the screen, moved by the position.
    const platform::Rect w = rt->worldRect();
    // For TopRight, with point (1, 1), the right edge must lie at 1000 + 7 = 1007 and the top edge
    // at 2000 - 3 = 1997.
    EXPECT_NEAR(w.xMin() + c.point.x * w.width, c.point.x * 1000 + 7, 1e-3f);
    EXPECT_NEAR(w.yMin() + c.point.y * w.height, c.point.y * 2000 - 3, 1e-3f);
  }
}

TEST_F(RectPresets, StretchPresets) {
  struct Case {
    const char* name;
    // The presets take different arguments, so each row wraps its call in a lambda instead of
    // using a function pointer as above.
    std::function<void(RectTransform*)> apply;
    // Where the anchors span an axis, sizeDelta is added to that span. An expected {0, 80} with
    // anchors from x 0 to 1 therefore means full width and a height of 80.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  const Vector2 keep{0.3f, 0.7f};  // a pivot the preset must leave alone
  const Case cases[] = {
      {"FitParent", [](RectTransform* r) { RectTransormExt::FitParent(r, {4, 6}, {1, 2}); }, {0, 0}, {1, 1}, keep, {1, 2}, {4, 6}},
      {"FitParent tiny", [](RectTransform* r) { RectTransormExt::FitParent(r, {1e-6f, 1e-6f}, {}); }, {0, 0}, {1, 1}, keep, {0, 0}, {0, 0}},
      {"MidStretch", [](RectTransform* r) { RectTransormExt::MidStretch(r, 80, 12); }, {0, 0.5f}, {1, 0.5f}, keep, {0, 12}, {0, 80}},
      {"TopStretch", [](RectTransform* r) { RectTransormExt::TopStretch(r, 80, -12); }, {0, 1}, {1, 1}, {0.5f, 1}, {0, -12}, {0, 80}},
      {"BottomStretch", [](RectTransform* r) { RectTransormExt::BottomStretch(r, 80, 12); }, {0, 0}, {1, 0}, {0.5f, 0}, {0, 12}, {0, 80}},
      {"RightStretch", [](RectTransform* r) { RectTransormExt::RightStretch(r, 60, 5); }, {0, 0}, {0, 1}, {0, 0.5f}, {5, 0}, {60, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt = Rect(c.name, canvas_, {10, 10});
    rt->set_pivot(keep);
    // An uneven scale set beforehand shows that each preset resets it to one. The unusual pivot
    // likewise separates the presets that keep it from those that set their own.
    rt->transform().localScale = {2, 3, 1};
    c.apply(rt);
    EXPECT_EQ(rt->transform().localScale, Vector3::one());
    EXPECT_EQ(rt->anchorMin(), c.anchorMin);
    EXPECT_EQ(rt->anchorMax(), c.anchorMax);
    EXPECT_EQ(rt->pivot(), c.pivot);
    EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition);
    EXPECT_EQ(rt->sizeDelta(), c.sizeDelta);
  }
}

// With stretched anchors and a zero sizeDelta, the child's rectangle equals its parent's. The
// parent is moved off centre, and the child starts with another size and offset, so a match cannot
// come from the starting values.
TEST_F(RectPresets, FitParentWithNoSizeFillsTheParentExactly) {
  auto* parent = Rect("parent", canvas_, {300, 200});
  parent->set_anchoredPosition({40, -50});
  auto* child = Rect("child", parent->gameObject(), {77, 33});
  child->set_anchoredPosition({9, 9});
  RectTransormExt::FitParent(child, {0, 0}, {0, 0});
  const platform::Rect c = child->worldRect(), p = parent->worldRect();
  EXPECT_NEAR(c.x, p.x, 1e-3f);
  EXPECT_NEAR(c.y, p.y, 1e-3f);
  EXPECT_NEAR(c.width, p.width, 1e-3f);
  EXPECT_NEAR(c.height, p.height, 1e-3f);
}

TEST_F(RectPresets, ConvertsAPositionIntoAnotherRectangle) {
  auto* a = Rect("a", canvas_, {10, 10});
  a->set_anchoredPosition({100, 50});
  auto* b = Rect("b", canvas_, {10, 10});
  b->set_anchoredPosition({-100, 0});
  const Vector2 p = RectTransormExt::ConvertToPositionOfTarget(a, nullptr, b, nullptr);
  // Both rectangles share a parent and the same anchors, so the answer is the difference of their
  // positions: 100 - (-100) = 200 and 50 - 0 = 50.
  EXPECT_NEAR(p.x, 200, 1e-3f);
  EXPECT_NEAR(p.y, 50, 1e-3f);
  // A null source answers the zero vector and logs a single error.
  EXPECT_EQ(RectTransormExt::ConvertToPositionOfTarget(nullptr, nullptr, b, nullptr), Vector2());
  EXPECT_EQ(log_.errors().size(), 1u);
}

// Plain rectangle arithmetic needs no scene, so this test runs without the engine fixture.
TEST(RectExtTest, CornersCentresAndScaling) {
  const platform::Rect r(10, 20, 100, 50);
  // The corner called top left is the one with the smallest x and y, as y counts downwards here.
  EXPECT_EQ(RectExt::TopLeft(r), Vector2(10, 20));
  EXPECT_EQ(RectExt::Center(r), Vector2(60, 45));
  struct Case {
    const char* name;
    platform::Rect result, expected;
  };
  // An edge moves to pivot + (edge - pivot) * scale. Doubling about the centre (60, 45) gives x =
  // 60 + (10 - 60) * 2 = -40 and y = 45 + (20 - 45) * 2 = -5. Tripling y about the origin moves 20
  // to 60. A scale of zero leaves an empty rectangle at the centre.
  const Case cases[] = {
      {"double about the centre", RectExt::ScaleSizeBy(r, 2), {-40, -5, 200, 100}},
      {"half about the corner", RectExt::ScaleSizeBy(r, 0.5f, {10, 20}), {10, 20, 50, 25}},
      {"per axis about the centre", RectExt::ScaleSizeBy(r, Vector2(2, 1)), {-40, 20, 200, 50}},
      {"per axis about a point", RectExt::ScaleSizeBy(r, Vector2(1, 3), {0, 0}), {10, 60, 100, 150}},
      {"zero", RectExt::ScaleSizeBy(r, 0), {60, 45, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.result.x, c.expected.x);
    EXPECT_FLOAT_EQ(c.result.y, c.expected.y);
    EXPECT_FLOAT_EQ(c.result.width, c.expected.width);
    EXPECT_FLOAT_EQ(c.result.height, c.expected.height);
  }
}

// A 300 x 100 viewport whose origin is its top-left corner, with a content pinned there and laid out
// by a group; children of 100 x 100 with their pivot at the top left.
class SmoothScroll : public RectPresets {
 protected:
  // Builds a list of count items along one axis. Item i starts at padding + 100 * i from the
  // content's start, and the scroll tests derive their expected offsets from that.
  void Build(bool horizontalList, int padding, int count) {
    view_ = Rect("View", canvas_, horizontalList ? Vector2(300, 100) : Vector2(100, 300));
    view_->set_pivot({0, 1});
    scroll_ = view_->gameObject()->AddComponent<ScrollRect>();
    content_ = Rect("Content", view_->gameObject(), {0, 0});
    content_->set_anchorMin({0, 1});
    content_->set_anchorMax({0, 1});
    content_->set_pivot({0, 1});
    scroll_->content = content_;
    HorizontalOrVerticalLayoutGroup* group;
    if (horizontalList) group = content_->gameObject()->AddComponent<HorizontalLayoutGroup>();
    else group = content_->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The group positions the items but must not resize or spread them. Otherwise they would lose
    // their 100 x 100 size and the offsets would no longer hold.
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    if (horizontalList) group->padding.left = padding;
    else group->padding.top = padding;
    auto* fitter = content_->gameObject()->AddComponent<ContentSizeFitter>();
    // Sizes the content to its items, which gives the scroll helper its limit: ten items and a
    // padding of 10 make 1010.
    fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < count; ++i) {
      auto* item = Rect("Item" + std::to_string(i), content_->gameObject(), {100, 100});
      item->set_pivot({0, 1});
      items_.push_back(item);
    }
  }
  // The target's top-left corner in the viewport's space.
  Vector3 InView(RectTransform* target) { return view_->transform().InverseTransformPoint(target->position()); }

  RectTransform* view_ = nullptr;
  RectTransform* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
  std::vector<RectTransform*> items_;
};

TEST_F(SmoothScroll, AtOnceWithoutDuration) {
  Build(true, 0, 10);
  ScrollRectExtensions::SmoothScrollTo(scroll_, items_[3], 0);
  // Item 3 starts 300 into the content, so the content moves left by 300.
  EXPECT_NEAR(content_->transform().localPosition.x, -300, 1e-3f);
  EXPECT_NEAR(InView(items_[3]).x, 0, 1e-3f) << "the target at the viewport's edge";
}

TEST_F(SmoothScroll, LeftPaddingKeepsTheTargetOffTheEdge) {
  Build(true, 20, 10);
  ScrollRectExtensions::SmoothScrollTo(scroll_, items_[3], 0);
  // The item starts at 20 + 300 = 320, but the content moves by 300 only, which leaves the padding
  // visible before it.
  EXPECT_NEAR(InView(items_[3]).x, 20, 1e-3f);
}

TEST_F(SmoothScroll, ClampedAtTheEndOfALongList) {
  Build(false, 10, 10);  // content 1010 high, viewport 300
  ScrollRectExtensions::SmoothScrollTo(scroll_, items_[9], 0);
  // Item 9 starts at 910, so bringing it to the top less the padding would need an offset of 900.
  // The content can move by 710 at most before its end reaches the viewport's.
  EXPECT_NEAR(content_->transform().localPosition.y, 1010 - 300, 1e-3f);
  EXPECT_NEAR(content_->worldRect().yMin(), view_->worldRect().yMin(), 1e-3f) << "the end meets the viewport's";
  ScrollRectExtensions::SmoothScrollTo(scroll_, items_[2], 0);
  // Negative because y points up from the viewport's top-left origin.
  EXPECT_NEAR(InView(items_[2]).y, -10, 1e-3f) << "the top padding is left above the target";
  ScrollRectExtensions::SmoothScrollTo(scroll_, items_[0], 0);
  EXPECT_NEAR(content_->transform().localPosition.y, 0, 1e-3f) << "not before the start either";
}

TEST_F(SmoothScroll, TweensWithWholeUnits) {
  Build(false, 0, 10);
  // This overload finds the child by its name. Item 4 starts at 400, which is where the tween must
  // end.
  ScrollRectExtensions::SmoothScrollTo(scroll_, "Item4", 0.5f);
  EXPECT_NEAR(content_->transform().localPosition.y, 0, 1e-3f) << "the tween starts on the next frame";
  Step();
  Step();
  const float midway = content_->transform().localPosition.y;
  EXPECT_EQ(midway, std::round(midway)) << "snapped";
  // One second is well past the duration of 0.5, so the tween has finished by the check below.
  Advance(1.0);
  EXPECT_NEAR(content_->transform().localPosition.y, 400, 1e-3f);
}

// Two kinds of bad input are told apart. A name that matches no child, or a child without a
// RectTransform, is ignored silently; a null scroll view or target logs an error.
TEST_F(SmoothScroll, UnknownChildrenAndMissingPartsDoNothing) {
  Build(false, 0, 3);
  ScrollRectExtensions::SmoothScrollTo(scroll_, "Nope", 0);
  auto* plain = GameObject::Create("Plain", content_->gameObject());
  (void)plain;
  ScrollRectExtensions::SmoothScrollTo(scroll_, "Plain", 0);
  EXPECT_EQ(content_->transform().localPosition.y, 0);
  EXPECT_TRUE(log_.errors().empty());
  ScrollRectExtensions::SmoothScrollTo(scroll_, static_cast<RectTransform*>(nullptr), 0);
  ScrollRectExtensions::SmoothScrollTo(nullptr, "Item0", 0);
  EXPECT_EQ(log_.errors().size(), 2u);
}

}  // namespace
