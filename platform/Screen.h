#pragma once
// The device screen: size in pixels, density, safe area; and the render pipeline's render scale.
// Values are settable so tests and the desktop front end can play any device.
#include "platform/ui/Rect.h"

namespace platform {

// How the device is held.
enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
  constexpr bool operator==(const Resolution&) const = default;
};

class Screen {
 public:
  static int width();
  static int height();
  // Dots per inch; 0 when the device does not report it.
  static float dpi();
  static Resolution currentResolution();
  static bool fullScreen();
  // Portrait unless set.
  static ScreenOrientation orientation();
  static void set_orientation(ScreenOrientation orientation);

  // A new size; the safe area becomes the whole screen. Sizes below 1 are refused with an error.
  static void SetResolution(int width, int height, bool fullscreen = true);
  static void SetDpi(float dpi);

  // In pixels, origin at the bottom left. The whole screen unless set.
  static Rect safeArea();
  // Taken as given (also not-a-number values): devices report odd areas and readers must cope.
  static void SetSafeArea(const Rect& area);

  // Back to the default device (1080 x 1920 at 440 dpi); runs on Application::Reset too.
  // Seconds of no input before the screen may sleep; -1 keeps it awake.
  static int sleepTimeout();
  static void set_sleepTimeout(int seconds);

  static void ResetToDefaults();
};

class RenderPipeline {
 public:
  // The fraction of the screen resolution the scene is rendered at; 1 by default, kept in [0.1, 2].
  static float renderScale();
  static void set_renderScale(float scale);
};

}  // namespace platform
