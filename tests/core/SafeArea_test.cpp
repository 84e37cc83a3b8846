/*
 * Runs the safe area fit on a fixed 1080 by 2400 screen and checks the anchors, offsets and events
 * it leaves. The fixture builds a canvas, and each test hangs a stretched panel below it, adds the
 * component and then changes the screen's safe area or a switch. Changes to the screen are picked
 * up on the next Step, while a corner switch acts at once. The inverted child depends on its
 * parent's fit: its offsets undo the margins the parent took, and they are worked out anew when
 * the parent fits again.
 */
#include "core/util/SafeArea.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace platform;
using zelko::InvertSafeArea;
using zelko::SafeArea;

namespace {

// The tolerance is needed because some expected anchors are rounded decimals, such as 0.966667 for
// 2320 / 2400. The same tolerance serves for offsets in pixels.
void ExpectVec(Vector2 actual, Vector2 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class SafeAreaTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetResolution(1080, 2400);
    // The y value counts from the bottom, so this leaves 90 pixels free below and 2400 - (90 +
    // 2230) = 80 above.
    Screen::SetSafeArea({0, 90, 1080, 2230});
    canvas_ = GameObject::Create("Canvas");
    RectTransform::Of(canvas_);
    canvas_->AddComponent<Canvas>();
  }

  // A panel that fills its anchors, as authored.
  GameObject* Panel() {
    auto* go = GameObject::Create("SafePanel", canvas_);
    auto* rt = RectTransform::Of(go);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    rt->set_sizeDelta({0, 0});
    return go;
  }

  GameObject* canvas_ = nullptr;
};

TEST_F(SafeAreaTest, ThePanelFitsTheSafeAreaOnceUntilItChanges) {
  auto* go = Panel();
  auto* area = go->AddComponent<SafeArea>();
  int applied = 0;
  // The first fit has already happened inside AddComponent, before this listener exists, so the
  // count starts at zero and shows later fits alone.
  area->onApplied.Add([&] { ++applied; });
  auto* rt = area->Panel();
  ASSERT_EQ(rt, go->GetComponent<RectTransform>());
  // Anchors are the edges of the safe area divided by the resolution: 90 / 2400 = 0.0375 at the
  // bottom and (90 + 2230) / 2400 = 0.966667 at the top.
  ExpectVec(rt->anchorMin(), {0, 0.0375f});
  ExpectVec(rt->anchorMax(), {1, 0.966667f});
  EXPECT_TRUE(area->ApplyingSafeArea());
  EXPECT_EQ(area->lastSafeArea(), Rect(0, 90, 1080, 2230));
  Step();
  Step();
  EXPECT_EQ(applied, 0) << "the same safe area does nothing";

  Screen::SetSafeArea({0, 0, 1080, 2400});  // e.g. the notch goes to the side on rotation
  Step();
  EXPECT_EQ(applied, 1);
  ExpectVec(rt->anchorMin(), {0, 0});
  ExpectVec(rt->anchorMax(), {1, 1});
  EXPECT_FALSE(area->ApplyingSafeArea());

  // NaN never equals anything, itself included, so a plain comparison with the last area would see
  // a change on each frame.
  Screen::SetSafeArea({std::nanf(""), 0, 1080, 2300});
  Step();
  EXPECT_EQ(applied, 1) << "a safe area with a not-a-number field is ignored";
  // Forcing a refresh skips the wait for a change but not the check for unusable numbers, so no
  // event follows.
  area->ForceRefresh();
  EXPECT_EQ(applied, 1);
}

TEST_F(SafeAreaTest, AxesAndCornersCanIgnoreTheSafeArea) {
  struct Case {
    const char* what;
    bool conformX, conformY, applyTop, applyBottom;
    Vector2 min, max;
    bool applying;
  } cases[] = {
      {"all", true, true, true, true, {0, 0.0375f}, {1, 0.966667f}, true},
      {"no vertical conform", true, false, true, true, {0, 0}, {1, 1}, false},
      {"top ignored", true, true, false, true, {0, 0.0375f}, {1, 1}, true},
      {"bottom ignored", true, true, true, false, {0, 0}, {1, 0.966667f}, true},
  };
  // Each case gets its own panel under the same canvas, so no anchors carry over from the case
  // before.
  for (const auto& c : cases) {
    auto* go = Panel();
    go->SetActive(false);  // set the switches before creation runs
    auto* area = go->AddComponent<SafeArea>();
    area->conformX = c.conformX;
    area->conformY = c.conformY;
    area->set_ApplyTop(c.applyTop);
    area->set_ApplyBottom(c.applyBottom);
    go->SetActive(true);
    area->ForceRefresh();
    ExpectVec(area->Panel()->anchorMin(), c.min, c.what);
    ExpectVec(area->Panel()->anchorMax(), c.max, c.what);
    EXPECT_EQ(area->ApplyingSafeArea(), c.applying) << c.what;
  }

  // Setting a corner switch refits at once.
  Screen::SetSafeArea({40, 90, 1000, 2230});
  auto* area = Panel()->AddComponent<SafeArea>();
  int applied = 0;
  area->onApplied.Add([&] { ++applied; });
  area->set_ApplyTop(false);
  EXPECT_EQ(applied, 1);
  // The switch governs the whole upper right corner: x also returns to 1, although the safe area
  // ends at 40 + 1000 = 1040 of 1080 pixels.
  ExpectVec(area->Panel()->anchorMax(), {1, 1});
  area->set_ApplyTop(true);
  EXPECT_EQ(applied, 2);
  ExpectVec(area->Panel()->anchorMax(), {1040.0f / 1080, 0.966667f});
  ExpectVec(area->Panel()->anchorMin(), {40.0f / 1080, 0.0375f});
}

TEST_F(SafeAreaTest, AnObjectWithoutARectangleIsRemoved) {
  auto* plain = GameObject::Create("Plain");
  // The reference turns false once its object is destroyed, which lets the test ask about it after
  // the raw pointer has gone stale.
  Ref<GameObject> ref(plain);
  plain->AddComponent<SafeArea>();
  EXPECT_TRUE(log_.Contains("Cannot apply safe area - no RectTransform found on Plain"));
  Step();
  EXPECT_FALSE(ref) << "the object is gone";
}

TEST_F(SafeAreaTest, AnInvertedChildCoversTheWholeScreenAgain) {
  auto* panel = Panel();
  panel->AddComponent<SafeArea>();
  auto* bg = GameObject::Create("Background", panel);
  auto* bgRect = RectTransform::Of(bg);
  auto* invert = bg->AddComponent<InvertSafeArea>();
  invert->useNormal = true;
  Canvas::ForceUpdateCanvases();
  Step();
  EXPECT_EQ(invert->ParentSafeArea.get(), panel->GetComponent<SafeArea>());
  ExpectVec(bgRect->anchorMin(), {0, 0});
  ExpectVec(bgRect->anchorMax(), {1, 1});
  // The panel spans 90 to 2320, so a child stretched over it must reach 90 further down and 80
  // further up to cover 0 to 2400.
  ExpectVec(bgRect->offsetMin(), {0, -90});
  ExpectVec(bgRect->offsetMax(), {0, 80});
  const Rect world = bgRect->worldRect();
  EXPECT_NEAR(world.y, 0, 1e-2f);
  EXPECT_NEAR(world.height, 2400, 1e-2f);

  // It follows the next fit.
  Screen::SetSafeArea({0, 0, 1080, 2300});
  Step();
  ExpectVec(bgRect->offsetMin(), {0, 0});
  ExpectVec(bgRect->offsetMax(), {0, 100});

  // Without useNormal the anchors stay and the height is added to the width delta.
  auto* other = GameObject::Create("Other", panel);
  auto* otherRect = RectTransform::Of(other);
  otherRect->set_anchorMin({0, 0});
  otherRect->set_anchorMax({1, 1});
  other->AddComponent<InvertSafeArea>();
  Step();
  // The safe area is now 2300 high, so the stretched child needs 2400 - 2300 = 100 more to be as
  // tall as the screen.
  EXPECT_NEAR(otherRect->sizeDelta().y, 100, 1e-3f);
  EXPECT_NEAR(otherRect->sizeDelta().x, 2400, 1e-3f) << "then the width delta grows by the height";

  // A destroyed child stops listening; later fits are fine.
  Destroy(bg);
  Step();
  // This makes the panel fit again, which would call into the destroyed child if its listener were
  // still attached.
  Screen::SetSafeArea({0, 50, 1080, 2300});
  Step();
  EXPECT_TRUE(log_.errors().empty());
}

}  // namespace
