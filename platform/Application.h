#pragma once
// One Application drives frames: Step(dt) advances one frame of the engine.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class DateTime;
}

namespace platform {

class Application {
 public:
  // One frame of dt seconds of real time: posted work, starts, the UI's pointer events, updates, due
  // waits, late updates, then the frame's destroys and scene loads.
  static void Step(double dt);
  // Steps frames of dt until `seconds` of real time have passed.
  static void Advance(double seconds, double dt = 1.0 / 60.0);
  // Real time that passes inside the current frame, as slow work would take (tests). The clock of
  // real time moves at once; the next frame's delta includes it.
  static void ConsumeRealtime(double seconds);

  static void Pause(bool paused);
  static void Focus(bool focused);
  // Quit calls, then every object is destroyed.
  static void Quit();
  static bool isQuitting();

  // A fresh, empty engine: every object destroyed, waits dropped, time at zero. The hooks then let
  // process-wide caches start over too.
  static void Reset();
  // From any thread.
  static void AddResetHook(std::function<void()> hook);

  // The source of real time for Run (seconds, monotonic). Tests step time themselves instead.
  static void SetClock(std::function<double()> nowSeconds);
  static double ClockNow();

  // Ties the device calendar to the engine's real time, starting at `utcStart`.
  static void UseVirtualCalendar(DateTime utcStart);

  static int targetFrameRate;
  static bool runInBackground;
  static std::string productName;
  static std::string version;
  // The package identifier the stores know the app by.
  static std::string identifier;
  // The store's integer version of the build.
  static int versionCode;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  // Real time since start, independent of the time scale.
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void set_timeScale(float scale);
  // The engine's fixed time step (0.02 s unless set); what fixed-rate counters advance by per frame.
  static float fixedDeltaTime();
  static void set_fixedDeltaTime(float seconds);
  static long long frameCount();
};

}  // namespace platform
