/*
 * Smooths the frame time on update and turns it into two right-aligned lines of text drawn over a
 * background box. Update writes deltaTime and OnGUI reads it, so the figures trail the real frame
 * time by several frames.
 */
#include "core/util/FPSDisplay.h"

#include <cmath>
#include <string>

#include "platform/Application.h"
#include "platform/Culture.h"
#include "platform/Screen.h"

namespace zelko {
namespace {

// "0." and "0.0" formats; a frame time of 0 gives an infinite rate, written as the runtime writes it.
std::string Fixed(double v, int decimals) {
  return std::isfinite(v) ? platform::Culture::ToFixed(v, decimals) : platform::Culture::ToString(v);
}

}  // namespace

// Moves a tenth of the way to the newest frame time: from 0.020 a frame of 0.030 gives 0.021.
void FPSDisplay::Update() { deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::OnGUI() {
  const int w = platform::Screen::width();
  const int h = platform::Screen::height();
  // A text line is a seventieth of the screen height in whole pixels: 1080 gives 2160 / 140 = 15.
  const int lh = (h * 2) / 140;
  platform::GUI::Box(platform::Rect(static_cast<float>(w - 350), 0, 350, static_cast<float>(lh * line)));

  platform::GUIStyle style;
  style.alignment = platform::TextAnchor::UpperRight;
  style.fontSize = lh;
  style.textColor = platform::Color(1, 1, 0, 1);

  const double ms = static_cast<double>(deltaTime) * 1000.0;
  const double fps = 1.0 / static_cast<double>(deltaTime);
  platform::GUI::Label(platform::Rect(0, 0, static_cast<float>(w), static_cast<float>(lh)),
                       Fixed(ms, 1) + " ms " + Fixed(fps, 0) + " fps", style);
  platform::GUI::Label(platform::Rect(0, static_cast<float>(lh), static_cast<float>(w), static_cast<float>(lh)),
                       "Size (" + std::to_string(w) + ", " + std::to_string(h) +
                           ")|DPI:" + platform::Culture::ToString(platform::Screen::dpi()),
                       style);
}

}  // namespace zelko
