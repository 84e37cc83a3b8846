#include "platform/firebase/FirebaseApp.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Application.h"
#include "platform/Task.h"
#include "platform/firebase/FirebaseFaults.h"

namespace platform::firebase {
namespace {

using Answer = std::function<void(DependencyStatus, const std::string&)>;

struct Check {
  Answer done;
  DependencyStatus status = DependencyStatus::Available;
  std::string failure;
  unsigned generation = 0;
};

// One worker answers every check, in the order asked; it starts with the first and stays for the
// process. An answer is given under `answering`, which a reset takes to move the generation on: once
// the reset's hook has run, no answer of an earlier run is given, and none is half given.
struct Checks {
  std::mutex answering;  // taken before `mutex` wherever both are held
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Check> queue;
  int unanswered = 0;  // queued or being answered
  std::thread worker;
  bool stopping = false;
  std::atomic<DependencyStatus> status{DependencyStatus::Available};
  // Main thread only, changed under `answering`.
  unsigned generation = 0;

  void Ask(Check check) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(check));
    ++unanswered;
    if (!worker.joinable()) worker = std::thread([this] { Work(); });
    wake.notify_one();
  }

  void Work() {
    while (true) {
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
      }
      // Taken from the queue and answered in one hold of `answering`: a reset finds each check either
      // still queued or done with.
      std::lock_guard answer(answering);
      Check check;
      {
        std::lock_guard lock(mutex);
        if (queue.empty()) continue;  // a reset dropped it meanwhile
        check = std::move(queue.front());
        queue.pop_front();
      }
      if (check.generation == generation) check.done(check.status, check.failure);
      check.done = nullptr;
      std::lock_guard lock(mutex);
      --unanswered;
    }
  }

  // Waits for an answer being given and drops the ones not given yet.
  void Cancel() {
    std::deque<Check> dropped;
    {
      std::lock_guard answer(answering);
      ++generation;
      std::lock_guard lock(mutex);
      dropped.swap(queue);
      unanswered -= static_cast<int>(dropped.size());
    }
  }

  int Unanswered() {
    std::lock_guard lock(mutex);
    return unanswered;
  }

  ~Checks() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
  }
};

Checks& State() {
  static Checks checks;
  static const bool hooked = [] {
    Application::AddResetHook([] {
      checks.Cancel();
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

Task<void> RunCheck(Answer done) {
  auto& s = State();
  // Taken when asked, so a test's setting holds for this check.
  const std::string failure = FirebaseFaults::TakeFailure(FirebaseOperation::CheckDependencies);
  const double latency = FirebaseFaults::Latency(FirebaseOperation::CheckDependencies);
  if (latency > 0) co_await DelayRealtime(latency);
  // Still in the same run (a reset drops this coroutine with its wait).
  s.Ask(Check{std::move(done), s.status, failure, s.generation});
}

}  // namespace

void FirebaseApp::CheckAndFixDependencies(std::function<void(DependencyStatus, const std::string&)> done) {
  RunCheck(std::move(done)).Forget();
}

void FirebaseApp::SetDependencyStatus(DependencyStatus status) { State().status = status; }

int FirebaseApp::ChecksRunning() { return State().Unanswered(); }

}  // namespace platform::firebase
