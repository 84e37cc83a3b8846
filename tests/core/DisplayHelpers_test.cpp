/*
 * Covers display components: the frame-rate overlay, the render scale chosen from the screen
 * width, and points with optional random jitter. The overlay tests set the screen, call Repaint
 * and read back the resulting draw list, while the jitter tests reseed the shared random source to
 * repeat a draw.
 */
#include <gtest/gtest.h>

#include "core/util/FPSDisplay.h"
#include "core/util/Point.h"
#include "core/util/RenderScaler.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "platform/ui/DrawList.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class DisplayHelpers : public test_support::EngineTest {};

TEST_F(DisplayHelpers, FrameTimeIsSmoothed) {
  auto* fps = GameObject::Create("FPS Display")->AddComponent<zelko::FPSDisplay>();
  Step(0.02);
  // Smoothing starts at 0 and moves a tenth of the way each frame, so one frame of 0.02 gives
  // 0.002. After 300 more frames the remaining gap is negligible.
  EXPECT_NEAR(fps->deltaTime, 0.002f, 1e-6f);
  for (int i = 0; i < 300; ++i) Step(0.02);
  EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-5f);
  GUI::Repaint();
  const auto& list = GUI::drawList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].text, "20.0 ms 50 fps");
}

TEST_F(DisplayHelpers, OverlayLayoutFollowsTheScreen) {
  Screen::SetResolution(1440, 3200);
  Screen::SetDpi(515.5f);
  GameObject::Create("FPS Display")->AddComponent<zelko::FPSDisplay>();
  GUI::Repaint();
  const auto& list = GUI::drawList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].kind, DrawCommand::Kind::Box);
  // The box sits against the right edge and its height of 90 holds the two text lines of 45 each.
  EXPECT_EQ(list[0].rect, Rect(1440 - 350, 0, 350, 90));
  EXPECT_EQ(list[1].kind, DrawCommand::Kind::Label);
  EXPECT_EQ(list[1].rect, Rect(0, 0, 1440, 45));
  EXPECT_EQ(list[1].style.fontSize, 45);
  EXPECT_EQ(list[1].style.alignment, TextAnchor::UpperRight);
  EXPECT_EQ(list[1].style.textColor, Color(1, 1, 0, 1));
  EXPECT_EQ(list[2].rect, Rect(0, 45, 1440, 45));
  EXPECT_EQ(list[2].text, "Size (1440, 3200)|DPI:515.5");

  Screen::SetResolution(1080, 2400);
  GUI::Repaint();
  EXPECT_EQ(GUI::drawList()[1].style.fontSize, 34);
}

TEST_F(DisplayHelpers, OverlayBeforeTheFirstFrameShowsAnInfiniteRate) {
  GameObject::Create("FPS Display")->AddComponent<zelko::FPSDisplay>();
  GUI::Repaint();
  // No frame has run, so the frame time is zero and the rate divides by it; the text must be
  // exactly "Infinity".
  EXPECT_EQ(GUI::drawList()[1].text, "0.0 ms Infinity fps");
}

TEST_F(DisplayHelpers, RenderScaleByScreenWidth) {
  struct Case {
    int width;
    float scale;
  };
  // Widths up to 720 keep full scale. At 1080 the formula gives 0.7 + 0.3 * 0.6944 = 0.9083. At
  // 2000 it would give 0.8125, but 0.88 is expected, so the scale has a lower limit.
  for (const Case c : {Case{500, 1}, Case{720, 1}, Case{1080, 0.7f + 0.3f * (750.0f / 1080)}, Case{2000, 0.88f}}) {
    SCOPED_TRACE(c.width);
    Screen::SetResolution(c.width, 2400);
    zelko::RenderScaler scaler;
    EXPECT_NEAR(scaler.CalculateRenderScale(), c.scale, 1e-5f);
  }
  Screen::SetResolution(1080, 2400);
  GameObject::Create("scaler")->AddComponent<zelko::RenderScaler>();
  Step();
  EXPECT_NEAR(RenderPipeline::renderScale(), 0.908333f, 1e-5f);
}

TEST_F(DisplayHelpers, PointPositionsWithAndWithoutJitter) {
  auto* a = GameObject::Create("a")->AddComponent<zelko::Point>();
  a->transform().localPosition = {1, 2, 3};
  auto* b = GameObject::Create("b")->AddComponent<zelko::Point>();
  b->transform().localPosition = {4, 6, 3};
  EXPECT_EQ(a->GetPosition(), Vector3(1, 2, 3));
  a->useNoise = true;
  a->noiseRadius = 0.5f;
  EXPECT_EQ(a->GetPosition(), Vector3(1, 2, 3)) << "no axis switched on";

  a->noiseY = true;
  Random::InitState(7);
  const Vector3 first = a->GetPosition();
  EXPECT_EQ(first.x, 1);
  EXPECT_EQ(first.z, 3);
  // The base y is 2 and the radius 0.5, which bounds the result to 1.5 to 2.5 whatever the draw.
  EXPECT_GE(first.y, 1.5f);
  EXPECT_LE(first.y, 2.5f);
  Random::InitState(7);
  EXPECT_EQ(a->GetPosition(), first) << "draws come from the engine's one source";

  // a still has jitter on y, yet the result is exactly 5, from offsets 3, 4 and 0 between the
  // local positions.
  EXPECT_FLOAT_EQ(a->Distance(b), 5) << "without jitter";
  EXPECT_FLOAT_EQ(a->Distance(nullptr), 0);
  EXPECT_EQ(log_.errors().size(), 1u);
}

TEST_F(DisplayHelpers, PointJitterDrawsAxesInOrder) {
  auto* p = GameObject::Create("p")->AddComponent<zelko::Point>();
  p->useNoise = p->noiseX = p->noiseY = p->noiseZ = true;
  p->noiseRadius = 2;
  Random::InitState(11);
  const Vector3 got = p->GetPosition();
  Random::InitState(11);
  // Separate declarators are evaluated left to right, so the draws are x, y, z. As arguments of
  // one function call their order would be unspecified.
  const float x = Random::Range(-2.0f, 2.0f), y = Random::Range(-2.0f, 2.0f), z = Random::Range(-2.0f, 2.0f);
  EXPECT_EQ(got, Vector3(x, y, z));
}

}  // namespace
