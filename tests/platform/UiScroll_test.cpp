/*
 * Drives a scroll view by its normalized position, by drag events and by velocity, and reads the
 * result from the content's anchored position. The content is 700 units taller than the view, so
 * the vertical position runs from 0 at the top to 700 at the end, while the normalized value runs
 * the other way, from 1 to 0. Drag handlers are called directly and act at once; change events,
 * inertia and the spring back need frames, which the tests run with Step or Advance.
 */
#include <gtest/gtest.h>

#include "platform/ui/ScrollRect.h"
#include "UiFixture.h"

using namespace platform;

namespace {

// A 200 x 300 viewport at the screen centre (world x 400..600, y 850..1150) and a content of
// 200 x 1000 pinned to its top.
class UiScroll : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto* root = MakeCanvas();
    view_ = MakeRect("Scroll View", root, {200, 300});
    scroll_ = view_->gameObject()->AddComponent<ScrollRect>();
    // The width of 0 is a size delta: once the anchors below stretch across the view, the content
    // is as wide as the view's 200.
    content_ = MakeRect("Content", view_->gameObject(), {0, 1000});
    content_->set_anchorMin({0, 1});
    content_->set_anchorMax({1, 1});
    content_->set_pivot({0.5f, 1});
    scroll_->content = content_;
    scroll_->horizontal = false;
  }

  // Only the position is filled in; the handlers under test get the event without any hit testing.
  PointerEventData At(float x, float y) {
    PointerEventData e;
    e.position = {x, y};
    return e;
  }

  RectTransform* view_ = nullptr;
  RectTransform* content_ = nullptr;
  ScrollRect* scroll_ = nullptr;
};

TEST_F(UiScroll, NormalizedPositionRunsFromBottomToTop) {
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1) << "content pinned at the top";
  scroll_->set_verticalNormalizedPosition(0);
  EXPECT_NEAR(content_->anchoredPosition().y, 700, 1e-3f);
  EXPECT_NEAR(content_->worldRect().yMin(), 850, 1e-3f) << "the content's end meets the viewport's";
  // Halfway along the 700 units gives 350.
  scroll_->set_normalizedPosition({0, 0.5f});
  EXPECT_NEAR(content_->anchoredPosition().y, 350, 1e-3f);
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 0.5f, 1e-5f);
}

TEST_F(UiScroll, ContentSmallerThanTheViewCountsAsTheView) {
  // 100 is less than the view's 300, so the bounds are widened to 300. Nothing is left to scroll,
  // and the normalized position is then 0, not the 1 of content pinned at the top.
  content_->set_sizeDelta({0, 100});
  const Rect bounds = scroll_->contentBounds();
  EXPECT_FLOAT_EQ(bounds.height, 300);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 0);
}

TEST_F(UiScroll, ValueChangesAreAnnouncedInTheLateUpdate) {
  std::vector<Vector2> seen;
  scroll_->onValueChanged.Add([&](Vector2 v) { seen.push_back(v); });
  // The first frame announces nothing, because the starting position is no change.
  Step();
  EXPECT_TRUE(seen.empty());
  scroll_->set_verticalNormalizedPosition(0.25f);
  EXPECT_TRUE(seen.empty());
  Step();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0].y, 0.25f, 1e-5f);
  // A frame without movement must stay silent, so the count is still one.
  Step();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(UiScroll, DraggingMovesTheContentAndClampedStopsAtTheEdge) {
  scroll_->movementType = ScrollRect::MovementType::Clamped;
  scroll_->inertia = false;
  auto press = At(500, 1000);
  scroll_->OnInitializePotentialDrag(press);
  scroll_->OnBeginDrag(press);
  EXPECT_TRUE(scroll_->dragging());
  // The content moves by the distance from the press, 1200 - 1000 = 200. The next point asks for
  // 2000 and is held at 700, the one after for -500 and is held at 0.
  auto move = At(500, 1200);
  scroll_->OnDrag(move);
  EXPECT_NEAR(content_->anchoredPosition().y, 200, 1e-3f);
  auto far = At(500, 3000);
  scroll_->OnDrag(far);
  EXPECT_NEAR(content_->anchoredPosition().y, 700, 1e-3f) << "no further than the end";
  auto back = At(500, 500);
  scroll_->OnDrag(back);
  EXPECT_NEAR(content_->anchoredPosition().y, 0, 1e-3f) << "nor past the start";
  scroll_->OnEndDrag(back);
  EXPECT_FALSE(scroll_->dragging());

  auto sideways = At(900, 1000);
  scroll_->OnBeginDrag(press);
  scroll_->OnDrag(sideways);
  EXPECT_NEAR(content_->anchoredPosition().x, 0, 1e-3f) << "horizontal scrolling is off";
}

TEST_F(UiScroll, ElasticOvershootSpringsBackAfterTheDrag) {
  // Without inertia the release leaves no speed behind, so only the spring can bring the content
  // back.
  scroll_->inertia = false;
  auto press = At(500, 1000);
  scroll_->OnBeginDrag(press);
  auto pull = At(500, 900);  // pulls the top of the content down into the view
  scroll_->OnDrag(pull);
  const float pulled = content_->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -100) << "rubber-banded: less than the pointer moved";
  scroll_->OnEndDrag(pull);
  Advance(1.0);
  EXPECT_NEAR(content_->anchoredPosition().y, 0, 0.5f);
}

TEST_F(UiScroll, InertiaKeepsTheContentMovingAndSlowsIt) {
  // With no limits neither clamping nor the spring takes part, so what slows the content is the
  // inertia's own decay.
  scroll_->movementType = ScrollRect::MovementType::Unrestricted;
  scroll_->set_velocity({0, 600});
  Step(0.1);
  const float first = content_->anchoredPosition().y;
  EXPECT_GT(first, 0);
  Step(0.1);
  // The distance covered in the second frame alone, to compare with the first; both frames last
  // 0.1 seconds.
  const float second = content_->anchoredPosition().y - first;
  EXPECT_GT(second, 0);
  EXPECT_LT(second, first);
  scroll_->StopMovement();
  const float stopped = content_->anchoredPosition().y;
  Step(0.1);
  EXPECT_FLOAT_EQ(content_->anchoredPosition().y, stopped);
}

}  // namespace
