#include "online/InternetConnectionWatcher.h"

#include <atomic>
#include <mutex>

#include "platform/Application.h"
#include "platform/Log.h"

namespace zelko {
namespace {

platform::Task<bool> AlwaysReachable() { return platform::Task<bool>::FromResult(true); }

struct State {
  std::atomic<bool> connected{true};
  std::mutex probeLock;
  InternetConnectionWatcher::Probe probe = AlwaysReachable;
  platform::ThreadSafeEvent<> onNoConnection;
  platform::ThreadSafeEvent<> onHaveConnection;
};

State& S() {
  static State* state = [] {
    auto* s = new State();
    platform::Application::AddResetHook([s] {
      s->connected = true;
      {
        std::lock_guard lock(s->probeLock);
        s->probe = AlwaysReachable;
      }
      s->onNoConnection.Clear();
      s->onHaveConnection.Clear();
    });
    return s;
  }();
  return *state;
}

}  // namespace

platform::ThreadSafeEvent<>& InternetConnectionWatcher::OnNoConnection() { return S().onNoConnection; }
platform::ThreadSafeEvent<>& InternetConnectionWatcher::OnHaveConnection() { return S().onHaveConnection; }
bool InternetConnectionWatcher::IsConnected() { return S().connected; }

void InternetConnectionWatcher::SetProbe(Probe probe) {
  std::lock_guard lock(S().probeLock);
  S().probe = probe ? std::move(probe) : Probe(AlwaysReachable);
}

void InternetConnectionWatcher::SetConnected(bool connected) {
  if (S().connected.exchange(connected) == connected) return;
  if (connected) S().onHaveConnection.Invoke();
  else S().onNoConnection.Invoke();
}

platform::Task<bool> InternetConnectionWatcher::CheckInternet() {
  if (auto* watcher = Ins()) watcher->nextProbeTime_ = platform::Time::time() + kProbeInterval;
  Probe probe;
  {
    std::lock_guard lock(S().probeLock);
    probe = S().probe;
  }
  bool reachable = false;
  try {
    reachable = co_await probe();
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("InternetConnectionWatcher - probe failed: ") + e.what());
    reachable = false;
  }
  SetConnected(reachable);
  co_return reachable;
}

void InternetConnectionWatcher::Update() {
  if (platform::Time::time() < nextProbeTime_) return;
  nextProbeTime_ = platform::Time::time() + kProbeInterval;
  CheckInternet().Forget();
}

}  // namespace zelko
