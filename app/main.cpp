// The game's executable: starts the engine in the boot scene and drives frames.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace {
struct Options {
  bool headless = false;
  double max_seconds = -1;
  long long max_frames = -1;
};

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && *end == '\0' && out >= 0;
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
    } else {
      std::cerr << "usage: lumeravox [--headless] [--max-seconds S] [--max-frames N]\n";
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  using platform::Application;

  Application::Reset();
  if (!platform::SceneManager::LoadScene("Boot")) return 1;

  // Headless runs step fixed frames as fast as they go; a window paces them in real time.
  const double frame = 1.0 / 60.0;
  double elapsed = 0;
  long long frames = 0;
  double last = Application::ClockNow();
  while (!Application::isQuitting()) {
    double dt = frame;
    if (!options.headless) {
      const double now = Application::ClockNow();
      dt = now - last;
      if (dt < frame) {
        std::this_thread::sleep_for(std::chrono::duration<double>(frame - dt));
        continue;
      }
      last = now;
    }
    Application::Step(dt);
    elapsed += dt;
    ++frames;
    if ((options.max_seconds >= 0 && elapsed >= options.max_seconds) ||
        (options.max_frames >= 0 && frames >= options.max_frames)) {
      break;
    }
  }
  Application::Quit();
  platform::Log::Info("Stopped after " + std::to_string(frames) + " frames");
  return 0;
}
