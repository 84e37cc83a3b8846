/*
 * Holds a planned behaviour and a call count per operation and turns them into a wait and an
 * exception. Enter counts the call and takes its failure, reads the latency, waits, and throws
 * only then. Both maps sit behind one mutex, and a hook added on first use empties them when the
 * application resets.
 */
#include "platform/firebase/FirebaseFaults.h"

#include <map>
#include <mutex>
#include <random>

#include "platform/Application.h"

namespace platform::firebase {
namespace {

struct Faults {
  std::mutex mutex;  // the dependency check reads them on its worker
  std::map<FirebaseOperation, FirebaseBehaviour> behaviours;
  std::map<FirebaseOperation, int> calls;
};

Faults& State() {
  static Faults* faults = [] {
    auto* f = new Faults();
    Application::AddResetHook([f] {
      std::lock_guard lock(f->mutex);
      f->behaviours.clear();
      f->calls.clear();
    });
    return f;
  }();
  return *faults;
}

}  // namespace

void FirebaseFaults::Set(FirebaseOperation operation, FirebaseBehaviour behaviour) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.behaviours[operation] = std::move(behaviour);
}

void FirebaseFaults::Clear() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.behaviours.clear();
}

int FirebaseFaults::Calls(FirebaseOperation operation) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.calls[operation];
}

std::string FirebaseFaults::TakeFailure(FirebaseOperation operation) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  ++s.calls[operation];
  auto it = s.behaviours.find(operation);
  // With failures at 2, two calls get the message and lower the count to 0, so the third returns
  // empty. A negative count is never lowered, so -1 keeps failing until Set, Clear or a reset.
  if (it == s.behaviours.end() || it->second.failure.empty() || it->second.failures == 0) return {};
  if (it->second.failures > 0) --it->second.failures;
  return it->second.failure;
}

double FirebaseFaults::Latency(FirebaseOperation operation) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  auto it = s.behaviours.find(operation);
  return it == s.behaviours.end() ? 0 : it->second.latency;
}

Task<void> FirebaseFaults::Enter(FirebaseOperation operation) {
  // Taken before the wait: a test that changes the behaviour meanwhile does not change this call.
  const std::string failure = TakeFailure(operation);
  const double latency = Latency(operation);
  if (latency > 0) co_await DelayRealtime(latency);
  if (!failure.empty()) throw FirebaseException(failure);
}

std::string RandomId(size_t length) {
  static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mutex mutex;
  static std::mt19937 random{std::random_device{}()};
  std::lock_guard lock(mutex);
  // Both bounds are included, so the last index is size - 1, 61 here; the lock covers the shared
  // generator, whose state changes with each draw.
  std::uniform_int_distribution<size_t> pick(0, kChars.size() - 1);
  std::string id;
  for (size_t i = 0; i < length; ++i) id += kChars[pick(random)];
  return id;
}

}  // namespace platform::firebase
