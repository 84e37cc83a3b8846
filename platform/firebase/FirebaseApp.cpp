#include "platform/firebase/FirebaseApp.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Task.h"
#include "platform/firebase/FirebaseFaults.h"

namespace platform::firebase {
namespace {

struct Checks {
  std::mutex mutex;
  std::vector<std::thread> threads;
  std::atomic<int> running{0};
  std::atomic<DependencyStatus> status{DependencyStatus::Available};
  // Bumped by every reset: a check started before it answers nobody.
  std::atomic<unsigned> generation{0};

  void JoinAll() {
    std::vector<std::thread> done;
    {
      std::lock_guard lock(mutex);
      done.swap(threads);
    }
    for (auto& t : done) t.join();
  }
  ~Checks() { JoinAll(); }
};

Checks& State() {
  static Checks checks;
  static const bool hooked = [] {
    Application::AddResetHook([] {
      ++checks.generation;
      checks.JoinAll();
      checks.status = DependencyStatus::Available;
    });
    return true;
  }();
  (void)hooked;
  return checks;
}

}  // namespace

std::string ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

namespace {

Task<void> RunCheck(std::function<void(DependencyStatus, const std::string&)> done) {
  auto& s = State();
  // Taken when asked, so a test's setting holds for this check.
  const std::string failure = FirebaseFaults::TakeFailure(FirebaseOperation::CheckDependencies);
  const double latency = FirebaseFaults::Latency(FirebaseOperation::CheckDependencies);
  const unsigned generation = s.generation;
  if (latency > 0) co_await DelayRealtime(latency);
  // Still in the same run (a reset drops this coroutine with its wait).
  const DependencyStatus status = s.status;
  ++s.running;
  std::lock_guard lock(s.mutex);
  s.threads.emplace_back([&s, done = std::move(done), failure, status, generation] {
    if (s.generation == generation) done(status, failure);
    --s.running;
  });
}

}  // namespace

void FirebaseApp::CheckAndFixDependencies(std::function<void(DependencyStatus, const std::string&)> done) {
  RunCheck(std::move(done)).Forget();
}

void FirebaseApp::SetDependencyStatus(DependencyStatus status) { State().status = status; }

int FirebaseApp::ChecksRunning() { return State().running; }

}  // namespace platform::firebase
