// Rectangles read once and then changed through their parents, their canvas, the screen or the tree:
// every later read gives what a first read of the new state gives.
#include <gtest/gtest.h>

#include "platform/ui/Rect.h"
#include "UiFixture.h"

using namespace platform;
using ui_test::ExpectRect;

namespace {

class UiRectFollows : public ui_test::UiTest {
 protected:
  // A rectangle filling its parent.
  RectTransform* MakeFill(const std::string& name, GameObject* parent) {
    auto* rt = MakeRect(name, parent, {0, 0});
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    return rt;
  }
};

TEST_F(UiRectFollows, AChildFollowsItsParentsSizePositionAnchorsAndRectangle) {
  auto* root = MakeCanvas();
  auto* panel = MakeRect("Panel", root, {400, 300});
  auto* child = MakeFill("Child", panel->gameObject());
  ExpectRect(child->worldRect(), {300, 850, 400, 300});

  panel->set_sizeDelta({600, 200});
  EXPECT_EQ(child->rect().size(), Vector2(600, 200));
  ExpectRect(child->worldRect(), {200, 900, 600, 200});

  panel->set_anchoredPosition({100, -50});
  ExpectRect(child->worldRect(), {300, 850, 600, 200});

  // Anchored to the canvas's lower-left corner.
  panel->set_anchorMin({0, 0});
  panel->set_anchorMax({0, 0});
  ExpectRect(panel->worldRect(), {-200, -150, 600, 200});
  ExpectRect(child->worldRect(), {-200, -150, 600, 200});

  // Without its parent's rectangle the child has only its own size.
  DestroyImmediate(panel);
  EXPECT_EQ(child->rect().size(), Vector2(0, 0));
}

TEST_F(UiRectFollows, AReparentedRectangleTakesItsNewParentsRectangle) {
  auto* root = MakeCanvas();
  auto* panel = MakeRect("Panel", root, {400, 300});
  auto* other = MakeRect("Other", root, {200, 100});
  auto* child = MakeFill("Child", panel->gameObject());
  ExpectRect(child->worldRect(), {300, 850, 400, 300});

  child->gameObject()->SetParent(other->gameObject(), false);
  EXPECT_EQ(child->rect().size(), Vector2(200, 100));
  ExpectRect(child->worldRect(), {400, 950, 200, 100});

  // A plain object in between: the size has no parent rectangle to follow, the position still follows.
  auto* plain = GameObject::Create("Plain", other->gameObject());
  child->gameObject()->SetParent(plain, false);
  EXPECT_EQ(child->rect().size(), Vector2(0, 0));
  plain->AddComponent<RectTransform>()->set_sizeDelta({50, 40});
  EXPECT_EQ(child->rect().size(), Vector2(50, 40));
}

TEST_F(UiRectFollows, SizesFollowTheCanvasScaleAndTheScreen) {
  auto* root = MakeCanvas();
  auto* full = MakeFill("Full", root);
  EXPECT_EQ(full->rect().size(), Vector2(1000, 2000));

  canvas_->set_scaleFactor(2);
  EXPECT_EQ(full->rect().size(), Vector2(500, 1000));
  ExpectRect(full->worldRect(), {0, 0, 1000, 2000});

  // A scaler's settings are plain fields: no call tells the rectangles.
  auto* scaler = root->AddComponent<CanvasScaler>();
  EXPECT_EQ(full->rect().size(), Vector2(1000, 2000));
  scaler->scaleFactor = 4;
  EXPECT_EQ(full->rect().size(), Vector2(250, 500));

  Screen::SetResolution(800, 600);
  EXPECT_EQ(full->rect().size(), Vector2(200, 150));
  ExpectRect(full->worldRect(), {0, 0, 800, 600});

  scaler->set_enabled(false);
  EXPECT_EQ(full->rect().size(), Vector2(400, 300)) << "the canvas's own factor of 2 again";
}

TEST_F(UiRectFollows, ACanvasTurnedOffKeepsItsSizeAndTakesTheScreensWhenOnAgain) {
  auto* root = MakeCanvas();
  auto* full = MakeFill("Full", root);
  auto* inner = MakeRect("Inner", root, {300, 300});
  auto* innerFill = MakeFill("InnerFill", inner->gameObject());
  auto* innerCanvas = inner->gameObject()->AddComponent<Canvas>();
  EXPECT_EQ(innerFill->rect().size(), Vector2(300, 300)) << "a nested canvas is sized by its parent";

  canvas_->set_enabled(false);
  Screen::SetResolution(600, 400);
  EXPECT_EQ(full->rect().size(), Vector2(1000, 2000)) << "no longer driven by the screen";
  EXPECT_EQ(innerFill->rect().size(), Vector2(600, 400)) << "the nested canvas is a root canvas now";

  // Nested again, the inner canvas keeps the size the screen gave it.
  canvas_->set_enabled(true);
  EXPECT_EQ(full->rect().size(), Vector2(600, 400));
  EXPECT_EQ(innerFill->rect().size(), Vector2(600, 400));

  innerCanvas->set_enabled(false);
  root->SetActive(false);
  Screen::SetResolution(700, 500);
  root->SetActive(true);
  EXPECT_EQ(full->rect().size(), Vector2(700, 500));
  ExpectRect(innerFill->worldRect(), {0, 0, 600, 400});
}

TEST_F(UiRectFollows, ARenderModeChangedByItsFieldIsSeenAtTheNextRead) {
  auto* root = MakeCanvas();
  auto* full = MakeFill("Full", root);
  EXPECT_EQ(full->rect().size(), Vector2(1000, 2000));

  canvas_->renderMode = RenderMode::WorldSpace;
  Screen::SetResolution(600, 600);
  EXPECT_EQ(full->rect().size(), Vector2(1000, 2000)) << "a world-space canvas keeps its own size";

  canvas_->renderMode = RenderMode::ScreenSpaceOverlay;
  EXPECT_EQ(full->rect().size(), Vector2(600, 600));
}

TEST_F(UiRectFollows, APositionMovedBehindTheRectanglesBackIsKeptRelativeToTheAnchorsOfItsLastRead) {
  struct Case {
    const char* name;
    bool readBetween;  // the moved position read before the canvas changes size
    Vector2 anchored;
    Rect world;
  };
  const Case cases[] = {
      // Read after the resize: the moved position stays where it is on the screen.
      {"not read before the screen changes", false, {560, 10}, {560, 10, 100, 100}},
      // Read before: it keeps its offset from its corner of the canvas.
      {"read before the screen changes", true, {60, 10}, {60, 10, 100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Reset();
    Screen::SetResolution(1000, 2000);
    auto* root = MakeCanvas();
    auto* box = MakeRect("Box", root, {100, 100});
    box->set_anchorMin({0, 0});
    box->set_anchorMax({0, 0});
    box->set_pivot({0, 0});
    box->set_anchoredPosition({10, 10});
    ExpectRect(box->worldRect(), {10, 10, 100, 100});

    // As a tween does: the transform moves, the rectangle is not told.
    box->gameObject()->transform().localPosition.x += 50;
    if (c.readBetween) {
      EXPECT_EQ(box->anchoredPosition(), Vector2(60, 10));
    }
    Screen::SetResolution(2000, 2000);
    EXPECT_EQ(box->anchoredPosition(), c.anchored);
    ExpectRect(box->worldRect(), c.world);
  }
}

}  // namespace

// One call for the five fields lands where the five setters in their order land, a move made
// behind the rectangle's back and a parent resized since included.
TEST_F(UiRectFollows, SetLayoutGivesWhatTheFiveSettersGive) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, size, at;
    bool movedBefore;
  };
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 80}, {30, -40}, false},
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, false},
      {"a corner, moved before", {1, 0}, {1, 0}, {1, 0}, {50, 60}, {-10, 10}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Reset();
    Screen::SetResolution(1000, 2000);
    auto* root = MakeCanvas();
    auto* panel = MakeRect("Panel", root, {400, 300});
    auto* bySetters = MakeRect("BySetters", panel->gameObject());
    auto* byOneCall = MakeRect("ByOneCall", panel->gameObject());
    if (c.movedBefore) {
      for (auto* rt : {bySetters, byOneCall}) {
        (void)rt->worldRect();
        rt->gameObject()->transform().localPosition.x += 25;
      }
    }
    panel->set_sizeDelta({500, 250});
    bySetters->set_anchorMin(c.anchorMin);
    bySetters->set_anchorMax(c.anchorMax);
    bySetters->set_pivot(c.pivot);
    bySetters->set_sizeDelta(c.size);
    bySetters->set_anchoredPosition(c.at);
    byOneCall->SetLayout(c.anchorMin, c.anchorMax, c.pivot, c.size, c.at);
    EXPECT_EQ(byOneCall->anchoredPosition(), bySetters->anchoredPosition());
    EXPECT_EQ(byOneCall->rect().size(), bySetters->rect().size());
    ExpectRect(byOneCall->worldRect(), bySetters->worldRect());
    EXPECT_EQ(byOneCall->gameObject()->transform().localPosition, bySetters->gameObject()->transform().localPosition);
  }
}
