// The game's executable: starts the engine in the boot scene and drives frames. With a display it
// shows the game in a window; without one (or with --headless) it runs headless. --screen NAME shows a
// framework screen of the development list after the boot instead of the game (--screen list names
// them).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "content/ScreenList.h"
#include "core/config/GlobalConfig.h"
#include "core/config/Profiles.h"
#include "leaderboard/LocalLeaderboardService.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#ifdef ZELKO_DESKTOP
#include "platform/desktop/DesktopFrontEnd.h"
#endif

namespace {
struct Options {
  bool headless = false;
  double max_seconds = -1;
  long long max_frames = -1;
  int width = 540, height = 960;
  bool software = false;
  bool developer = false;
  std::string leaderboard;  // the leaderboard's address instead of the profile's
  // A development screen to open in place of the game; "list" prints them.
  std::string screen;
};

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && *end == '\0' && out >= 0;
}

bool ParseSize(const char* text, int& w, int& h) {
  int x = 0, y = 0;
  char tail = 0;
  if (std::sscanf(text, "%dx%d%c", &x, &y, &tail) != 2 || x < 1 || y < 1 || x > 16384 || y > 16384) return false;
  w = x;
  h = y;
  return true;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    double value = 0;
    if (arg == "--headless") {
      o.headless = true;
    } else if ((arg == "--max-seconds" || arg == "--max-frames") && i + 1 < argc && ParseNumber(argv[i + 1], value)) {
      if (arg == "--max-seconds") o.max_seconds = value;
      else o.max_frames = static_cast<long long>(value);
      ++i;
    } else if (arg == "--size" && i + 1 < argc && ParseSize(argv[i + 1], o.width, o.height)) {
      ++i;
    } else if (arg == "--software-renderer") {
      o.software = true;
    } else if (arg == "--developer") {
      o.developer = true;
    } else if (arg == "--leaderboard" && i + 1 < argc) {
      o.leaderboard = argv[++i];
    } else if (arg == "--screen" && i + 1 < argc) {
      o.screen = argv[++i];
    } else {
      std::cerr << "usage: lumeravox [--headless] [--max-seconds S] [--max-frames N] [--size WxH] "
                   "[--software-renderer] [--developer] [--leaderboard URL] [--screen NAME|list]\n";
      return false;
    }
  }
  return true;
}

double FrameSeconds() {
  const int rate = platform::Application::targetFrameRate;
  return rate > 0 ? 1.0 / rate : 1.0 / 60.0;
}

struct Run {
  double elapsed = 0;
  long long frames = 0;
  bool Done(const Options& o) const {
    return (o.max_seconds >= 0 && elapsed >= o.max_seconds) || (o.max_frames >= 0 && frames >= o.max_frames);
  }
};

// Without a window: --headless steps fixed frames as fast as they go; otherwise frames are paced in
// real time.
void RunHeadless(const Options& options, Run& run) {
  using platform::Application;
  double last = Application::ClockNow();
  while (!Application::isQuitting() && !run.Done(options)) {
    double dt = FrameSeconds();
    if (!options.headless) {
      const double now = Application::ClockNow();
      dt = now - last;
      if (dt < FrameSeconds()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(FrameSeconds() - dt));
        continue;
      }
      last = now;
    }
    Application::Step(dt);
    run.elapsed += dt;
    ++run.frames;
  }
}

#ifdef ZELKO_DESKTOP
// A frame every frame time; in between the process sleeps until the next frame or the next input.
void RunWindow(platform::desktop::DesktopFrontEnd& window, const Options& options, Run& run) {
  using platform::Application;
  double last = Application::ClockNow();
  double next = last;
  while (!Application::isQuitting() && !run.Done(options)) {
    if (!window.PumpEvents()) break;
    const double now = Application::ClockNow();
    if (now < next) {
      window.WaitForEvents(next - now);
      continue;
    }
    // A long stall (a debugger, a dragged window) is not replayed as one huge frame.
    const double dt = std::min(now - last, 0.25);
    last = now;
    next += FrameSeconds();
    if (next < now) next = now + FrameSeconds();
    Application::Step(dt);
    window.UpdateAudio();
    window.Present();
    run.elapsed += dt;
    ++run.frames;
  }
  const auto& s = window.stats();
  const double mean = s.framesDrawn > 0 ? s.drawSeconds / static_cast<double>(s.framesDrawn) * 1000 : 0;
  char line[160];
  std::snprintf(line, sizeof line, "Window: %lld frames drawn (%.2f ms each on average), %lld unchanged and not drawn",
                s.framesDrawn, mean, s.framesSkipped);
  platform::Log::Info(line);
}
#endif

// The developer's profile instead of the shipped one (the frame-rate overlay, cheats and debug logs),
// and another leaderboard address than the profile's.
void SelectProfile(const Options& options) {
  auto* config = zelko::GlobalConfig::Ins();
  // The development screens show their cheats and debug tools: they run on the developer's profile.
  if (options.developer || !options.screen.empty()) config->SelectProfileNamed("Development");
  auto profile = config->SelectProfile();
  if (!options.leaderboard.empty()) {
    if (profile) profile->leaderboardUrl = options.leaderboard;
    else platform::Log::Error("--leaderboard: no profile is selected to take the address");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  if (options.screen == "list") {
    std::cout << content::ScreenList::Listing();
    return 0;
  }
  if (!content::ScreenList::Select(options.screen)) {
    std::cerr << "lumeravox: no screen \"" << options.screen << "\"; the screens are:\n"
              << content::ScreenList::Listing();
    return 2;
  }
  using platform::Application;

  Application::Reset();
#ifdef ZELKO_DESKTOP
  std::unique_ptr<platform::desktop::DesktopFrontEnd> window;
  if (!options.headless) {
    platform::desktop::DesktopOptions desktop;
    desktop.width = options.width;
    desktop.height = options.height;
    desktop.title = Application::productName;
    desktop.softwareRenderer = options.software;
    std::string why;
    window = platform::desktop::DesktopFrontEnd::Open(desktop, &why);
    if (!window) platform::Log::Info("No window (" + why + "): running headless");
  }
#else
  if (!options.headless) platform::Log::Info("No window (built without the desktop front end): running headless");
#endif
  SelectProfile(options);
  // A leaderboard address on this machine answers before the boot asks it; the service ends with the game.
  auto leaderboard = zelko::LocalLeaderboardService::ForSelectedProfile();
  if (!platform::SceneManager::LoadScene("Boot")) return 1;

  Run run;
#ifdef ZELKO_DESKTOP
  if (window) RunWindow(*window, options, run);
  else RunHeadless(options, run);
#else
  RunHeadless(options, run);
#endif
  Application::Quit();
  platform::Log::Info("Stopped after " + std::to_string(run.frames) + " frames");
  return 0;
}
