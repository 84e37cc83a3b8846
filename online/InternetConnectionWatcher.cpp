/*
 * Keeps one verdict, connected or not, fed by two timers that LateUpdate drives: a reachability
 * check first, then a probe unless that check stops it. Both answers go through HandleResult,
 * which raises an event when the verdict flips. CheckInternet starts the same probe on demand and
 * returns its answer. The replaceable probe and the events live in a process-wide State, the
 * timers and the verdict in the watcher.
 */
#include "online/InternetConnectionWatcher.h"

#include <memory>
#include <mutex>

#include "online/RestAPI.h"
#include "platform/Application.h"
#include "platform/BuildSettings.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/NetworkReachability.h"

namespace zelko {
namespace {

struct State {
  std::mutex probeLock;
  InternetConnectionWatcher::Probe probe;  // empty: the request to the probe address
  platform::ThreadSafeEvent<> onNoConnection;
  platform::ThreadSafeEvent<> onHaveConnection;
};

// Made once and not deleted, so the event references handed out below stay valid; the reset hook
// empties the members in place.
State& S() {
  static State* state = [] {
    auto* s = new State();
    platform::Application::AddResetHook([s] {
      {
        std::lock_guard lock(s->probeLock);
        s->probe = nullptr;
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

bool InternetConnectionWatcher::HaveInternet() {
  auto* watcher = instance.get();
  return watcher ? watcher->haveInternet_ : true;
}

bool InternetConnectionWatcher::InternetReachable() {
  return platform::Network::internetReachability() != platform::NetworkReachability::NotReachable;
}

void InternetConnectionWatcher::SetProbe(Probe probe) {
  std::lock_guard lock(S().probeLock);
  S().probe = std::move(probe);
}

void InternetConnectionWatcher::Awake() {
  SingletonMono::Awake();
  // Both times start at now, and a time equal to now counts as due, so the first LateUpdate can
  // run both checks.
  checkByPingTime = platform::Time::time();
  internetReachableCheckingTime = platform::Time::time();
  probeUrl = platform::BuildSettings::GetString(kProbeUrlSetting).value_or("");
  if (probeUrl.empty())
    platform::Log::Error(std::string("InternetConnectionWatcher: the build setting \"") + kProbeUrlSetting +
                         "\" (address of the probe) is not set; probes will fail");
}

void InternetConnectionWatcher::LateUpdate() {
  if (CheckInternetReachable()) CheckByPing();
}

bool InternetConnectionWatcher::CheckInternetReachable() {
  const float now = platform::Time::time();
  // Between checks the answer is true whatever the last one found: after an offline check at 10 s
  // the next comes at 12 s, and a probe due at 11 s is still sent.
  if (internetReachableCheckingTime > now) return true;
  internetReachableCheckingTime = now + checkReachableInterval;
  const bool reachable = InternetReachable();
  HandleResult(reachable);
  return reachable;
}

void InternetConnectionWatcher::CheckByPing() {
  if (checkByPingTime > platform::Time::time()) return;
  DoPing().Forget();
}

platform::Task<bool> InternetConnectionWatcher::CheckInternet() {
  auto* watcher = Ins();
  if (!watcher) return platform::Task<bool>::FromResult(false);
  return watcher->DoPing();
}

platform::Task<bool> InternetConnectionWatcher::DoPing() {
  // Moved on before the request leaves, so the next frame does not start a second probe. At 20 s
  // it becomes 25 s.
  checkByPingTime = platform::Time::time() + pingInterval;
  // The probe is a routine of this watcher: it ends with it, and so does every wait on its answer.
  platform::TaskCompletionSource<bool> answer;
  // The routine sets this flag in its first statement, so reading it right after StartCoroutine
  // tells whether the routine ran. It is shared because the routine can outlive this call.
  auto started = std::make_shared<bool>(false);
  StartCoroutine([this, answer, started]() mutable -> platform::Task<void> {
    *started = true;
    const bool connected = co_await Ping();
    // The verdict changes before the answer is set, so whoever waits on the answer finds
    // HaveInternet already updated.
    HandleResult(connected);
    answer.TrySetResult(connected);
  });
  if (!*started) {
    // An inactive watcher cannot probe: not connected.
    HandleResult(false);
    answer.TrySetResult(false);
  }
  return answer.Task();
}

platform::Task<bool> InternetConnectionWatcher::Ping() {
  try {
    Probe probe;
    {
      std::lock_guard lock(S().probeLock);
      // Copied out so that the lock is released before the co_await and is not held while the
      // routine is suspended.
      probe = S().probe;
    }
    if (probe) co_return co_await probe();
    const platform::HttpResponse response = co_await platform::Http::Get(probeUrl, RestAPI::timeOut());
    // 429: the server answered, it only wants fewer requests.
    co_return !response.isConnectionError() && (!response.isProtocolError() || response.statusCode == 429);
  } catch (const std::exception& e) {
    platform::Log::Error(std::string("InternetConnectionWatcher - probe failed: ") + e.what());
  }
  co_return false;
}

void InternetConnectionWatcher::HandleResult(bool value) {
  if (value == haveInternet_) return;
  haveInternet_ = value;
  if (value) OnHaveConnection().Invoke();
  else OnNoConnection().Invoke();
}

}  // namespace zelko
