/*
 * Sets and reads back the simulated screen and the render scale, both static state shared by the
 * tests. Each test relies on starting from the default device: 1080 by 1920, 440 dpi, scale 1.
 */
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class ScreenServices : public test_support::EngineTest {};

TEST_F(ScreenServices, ResolutionDensityAndSafeArea) {
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_FLOAT_EQ(Screen::dpi(), 440);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 1920));

  // Set before the resolution on purpose: the size change must discard it.
  Screen::SetSafeArea({0, 90, 1080, 2230});
  Screen::SetResolution(1440, 3200);
  EXPECT_EQ(Screen::currentResolution(), (Resolution{1440, 3200, 60}));
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1440, 3200)) << "a new size starts with the whole screen safe";
  Screen::SetDpi(515.5f);
  EXPECT_FLOAT_EQ(Screen::dpi(), 515.5f);
}

TEST_F(ScreenServices, BadSizesAreRefused) {
  // Zero and negative values are refused, not clamped; each call logs one error and leaves the
  // previous value.
  Screen::SetResolution(0, 100);
  Screen::SetResolution(100, -1);
  Screen::SetDpi(-1);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_FLOAT_EQ(Screen::dpi(), 440);
  EXPECT_EQ(log_.errors().size(), 3u);
}

TEST_F(ScreenServices, RenderScaleStaysInItsRange) {
  EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), 1);
  RenderPipeline::set_renderScale(0.88f);
  EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), 0.88f);
  // Numbers out of range are clamped silently: 5 becomes 2 and 0 becomes 0.1. NaN cannot be
  // clamped, so it is refused with the single logged error and 0.1 stays.
  RenderPipeline::set_renderScale(5);
  EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), 2);
  RenderPipeline::set_renderScale(0);
  EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), 0.1f);
  RenderPipeline::set_renderScale(std::nanf(""));
  EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), 0.1f);
  EXPECT_EQ(log_.errors().size(), 1u);
}

TEST_F(ScreenServices, AnEngineResetRestoresTheDefaultDevice) {
  Screen::SetResolution(720, 1280);
  Screen::SetSafeArea({std::nanf(""), 0, 1, 1});
  RenderPipeline::set_renderScale(0.9f);
  Application::Reset();
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 1920));
  EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), 1);
}

}  // namespace
