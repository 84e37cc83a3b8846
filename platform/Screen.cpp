/*
 * Keeps size, density, safe area, orientation, sleep timeout and render scale in one process-wide
 * record, which getters read and setters overwrite. Invalid sizes, densities and scales are logged
 * and change nothing. A hook registered at start-up restores the defaults on an application reset.
 * The record has no lock.
 */
#include "platform/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Application.h"
#include "platform/Log.h"

namespace platform {
namespace {

struct State {
  Resolution resolution{1080, 1920, 60};
  float dpi = 440;
  bool fullscreen = true;
  Rect safe{0, 0, 1080, 1920};
  float renderScale = 1;
  int sleepTimeout = -2;  // the system's own setting until the game sets one
  ScreenOrientation orientation = ScreenOrientation::Portrait;
};

State& S() {
  static State state;
  return state;
}

const bool kRegistered = [] {
  Application::AddResetHook([] { Screen::ResetToDefaults(); });
  return true;
}();

}  // namespace

int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::set_sleepTimeout(int seconds) { S().sleepTimeout = seconds; }

int Screen::width() { return S().resolution.width; }
int Screen::height() { return S().resolution.height; }
float Screen::dpi() { return S().dpi; }
Resolution Screen::currentResolution() { return S().resolution; }
bool Screen::fullScreen() { return S().fullscreen; }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::set_orientation(ScreenOrientation orientation) { S().orientation = orientation; }

void Screen::SetResolution(int width, int height, bool fullscreen) {
  if (width < 1 || height < 1) {
    Log::Error("Screen.SetResolution: invalid size " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  auto& s = S();
  s.resolution.width = width;
  s.resolution.height = height;
  s.fullscreen = fullscreen;
  // A new size makes the whole screen the safe area again, so a call to SetSafeArea must follow
  // this one.
  s.safe = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
}

void Screen::SetDpi(float dpi) {
  // Written as a negation so that NaN fails too; zero passes.
  if (!(dpi >= 0)) {
    Log::Error("Screen.SetDpi: invalid density");
    return;
  }
  S().dpi = dpi;
}

Rect Screen::safeArea() { return S().safe; }
void Screen::SetSafeArea(const Rect& area) { S().safe = area; }

void Screen::ResetToDefaults() {
  (void)kRegistered;
  // Assigning a fresh State also resets fields added later.
  S() = State{};
}

float RenderPipeline::renderScale() { return S().renderScale; }

void RenderPipeline::set_renderScale(float scale) {
  // The clamp below would let NaN through. Other values are limited: 5 becomes 2 and -1 becomes
  // 0.1.
  if (std::isnan(scale)) {
    Log::Error("RenderPipeline: render scale is not a number");
    return;
  }
  S().renderScale = std::clamp(scale, 0.1f, 2.0f);
}

}  // namespace platform
