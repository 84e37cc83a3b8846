#include "platform/Application.h"

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/MainThread.h"
#include "platform/PlayerPrefs.h"
#include "platform/Task.h"
#include "platform/World.h"

namespace platform {

int Application::targetFrameRate = -1;
bool Application::runInBackground = false;
std::string Application::productName = "LumeraVox";
std::string Application::version = "1.0.0";
std::string Application::identifier = "com.corvanti.games.lumeravox";
int Application::versionCode = 1;

namespace {
// A cache may hook itself on first use from any thread (the dispatcher's queue on the worker that
// first hands it work), so the list is guarded.
struct ResetHookList {
  std::mutex mutex;
  std::vector<std::function<void()>> hooks;
};
ResetHookList& ResetHooks() {
  static ResetHookList list;
  return list;
}
std::function<double()>& Clock() {
  static std::function<double()> clock;
  return clock;
}
}  // namespace

void Application::Step(double dt) {
  auto& w = World::Get();
  if (!(dt >= 0)) dt = 0;  // negative or NaN
  dt += std::exchange(w.consumed, 0.0);
  MainThread::Drain();
  ++w.frame_count;
  w.unscaled_delta = dt;
  w.delta = dt * w.time_scale;
  w.unscaled_time += dt;
  w.time += w.delta;
  w.in_frame = true;
  struct EndFrame {
    World& w;
    ~EndFrame() { w.in_frame = false; }
  } end{w};
  w.RunStarts();
  EventSystem::Process();
  w.RunUpdates();
  Scheduler::Tick();
  w.RunLateUpdates();
  w.EndOfFrame();
  // What the frame changed in the preferences goes out in one transaction.
  PlayerPrefs::Flush();
}

void Application::Advance(double seconds, double dt) {
  if (dt <= 0) dt = 1.0 / 60.0;
  const double end = World::Get().unscaled_time + seconds - 1e-9;
  while (World::Get().unscaled_time < end) Step(dt);
}

void Application::Pause(bool paused) {
  World::Get().Broadcast([](Component& c, bool p) { c.OnApplicationPause(p); }, paused);
  // A paused app may be ended by the system at any moment, without a word.
  if (paused) PlayerPrefs::Save();
}

void Application::Focus(bool focused) {
  World::Get().Broadcast([](Component& c, bool f) { c.OnApplicationFocus(f); }, focused);
}

void Application::Quit() {
  auto& w = World::Get();
  if (w.quitting) return;
  w.Broadcast([](Component& c, bool) { c.OnApplicationQuit(); }, false);
  w.quitting = true;
  w.DestroyAll();
  PlayerPrefs::Save();
  Files::WaitForSyncs();
}

void Application::ConsumeRealtime(double seconds) {
  if (seconds > 0) World::Get().consumed += seconds;
}

bool Application::isQuitting() { return World::Get().quitting; }

void Application::Reset() {
  MainThread::Bind();
  World::Get().Reset();
  Files::WaitForSyncs();
  MainThread::Clear();
  Calendar::ResetToSystem();
  // A hook may register others (a cache hooked on first use): those run from the next reset. Each is
  // copied before its call, outside the lock, since registering moves the list.
  auto& list = ResetHooks();
  size_t count = 0;
  {
    std::lock_guard lock(list.mutex);
    count = list.hooks.size();
  }
  for (size_t i = 0; i < count; ++i) {
    std::function<void()> hook;
    {
      std::lock_guard lock(list.mutex);
      hook = list.hooks[i];
    }
    hook();
  }
}

void Application::AddResetHook(std::function<void()> hook) {
  auto& list = ResetHooks();
  std::lock_guard lock(list.mutex);
  list.hooks.push_back(std::move(hook));
}

void Application::SetClock(std::function<double()> nowSeconds) { Clock() = std::move(nowSeconds); }

double Application::ClockNow() {
  if (Clock()) return Clock()();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Application::UseVirtualCalendar(DateTime utcStart) {
  Calendar::SetSource([utcStart] { return utcStart.AddSeconds(World::Get().unscaled_time); });
}

float Time::deltaTime() { return static_cast<float>(World::Get().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(World::Get().unscaled_delta); }
float Time::time() { return static_cast<float>(World::Get().time); }
double Time::timeAsDouble() { return World::Get().time; }
float Time::unscaledTime() { return static_cast<float>(World::Get().unscaled_time); }
double Time::unscaledTimeAsDouble() { return World::Get().unscaled_time; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() { return World::Get().unscaled_time + World::Get().consumed; }
float Time::timeScale() { return World::Get().time_scale; }
void Time::set_timeScale(float scale) { World::Get().time_scale = scale < 0 ? 0 : scale; }
long long Time::frameCount() { return World::Get().frame_count; }
float Time::fixedDeltaTime() { return World::Get().fixed_delta; }
void Time::set_fixedDeltaTime(float seconds) {
  if (seconds > 0) World::Get().fixed_delta = seconds;
}

}  // namespace platform
