/*
 * Holds the list of parked coroutines and decides when each may go on. The wait functions turn a
 * delay, a frame count or a condition into a Wait; awaiting it hands the coroutine to
 * Scheduler::Park, and a later Tick resumes it once Due agrees. The list is shared and has no
 * lock, so parking, ticking and clearing belong on one thread. The per-thread slots above it tell
 * a new coroutine frame which routine it starts under.
 */
#include "platform/Task.h"

#include <cmath>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/MainThread.h"

namespace platform {
namespace detail {

// The pointer must hold an exception, as rethrowing a null one is undefined.
std::string DescribeException(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void ReportUnobserved(const std::exception_ptr& error) {
  Log::Error("Unobserved task failure: " + DescribeException(error));
}

PendingRoutine& PendingRoutineSlot() {
  thread_local PendingRoutine slot;
  return slot;
}

std::shared_ptr<RoutineLink>& CurrentRoutine() {
  thread_local std::shared_ptr<RoutineLink> current;
  return current;
}

}  // namespace detail

void PostToMainThread(std::function<void()> work) { MainThread::Post(std::move(work)); }
bool OnMainThread() { return MainThread::IsCurrent(); }

namespace {
struct Parked {
  Wait wait;
  detail::Continuation continuation;
};
std::vector<Parked>& ParkedList() {
  static std::vector<Parked> list;
  return list;
}

bool Due(const Wait& w) {
  switch (w.kind) {
    case Wait::Kind::GameTime: return Time::timeAsDouble() >= w.until;
    case Wait::Kind::RealTime: return Time::unscaledTimeAsDouble() >= w.until;
    case Wait::Kind::Frames: return Time::frameCount() >= w.frame;
    case Wait::Kind::Until: return w.condition();
  }
  return true;
}
}  // namespace

void Scheduler::Park(Wait wait, detail::Continuation c) { ParkedList().push_back({std::move(wait), std::move(c)}); }

void Scheduler::Tick() {
  // The list is taken out first because a resumed coroutine may park again, and growing the vector
  // under the loop would invalidate its iterators.
  auto current = std::move(ParkedList());
  ParkedList().clear();
  std::vector<Parked> kept;
  kept.reserve(current.size());
  for (auto& p : current) {
    if (p.continuation.Empty()) continue;  // its owner already ended it
    if (p.continuation.OwnerGone()) {
      p.continuation.Drop();
      continue;
    }
    bool due = false;
    try {
      due = Due(p.wait);
    } catch (...) {
      // A condition that throws can never be met: the waiting coroutine is ended.
      Log::Error("Exception in a wait condition: " + detail::DescribeException(std::current_exception()));
      p.continuation.Drop();
      continue;
    }
    // Resume repeats the empty and owner checks, since the condition just run may have stopped the
    // routine.
    if (due) p.continuation.Resume();
    else kept.push_back(std::move(p));
  }
  // Waits parked while resuming come after the ones that were already waiting.
  auto added = std::move(ParkedList());
  ParkedList() = std::move(kept);
  for (auto& a : added) ParkedList().push_back(std::move(a));
}

void Scheduler::Clear() {
  // Destroying a frame can park or drop others; repeat until nothing is left.
  while (!ParkedList().empty()) {
    auto current = std::move(ParkedList());
    ParkedList().clear();
    for (auto& p : current) p.continuation.Drop();
  }
}

size_t Scheduler::Count() {
  size_t n = 0;
  for (auto& p : ParkedList()) n += p.continuation.Empty() ? 0 : 1;
  return n;
}

namespace {
// A wait of NaN seconds would never end.
double Seconds(double seconds) {
  if (!std::isnan(seconds)) return seconds;
  Log::Error("A wait of NaN seconds counts as 0");
  return 0;
}
}  // namespace

WaitAwaiter Delay(double seconds) {
  seconds = Seconds(seconds);
  // The end time is fixed when Delay is called, not when it is awaited. A zero or negative delay
  // still suspends until a Tick looks at it.
  return WaitAwaiter({Wait::Kind::GameTime, Time::timeAsDouble() + seconds, 0, {}});
}
WaitAwaiter DelayRealtime(double seconds) {
  seconds = Seconds(seconds);
  return WaitAwaiter({Wait::Kind::RealTime, Time::unscaledTimeAsDouble() + seconds, 0, {}});
}
WaitAwaiter NextFrame() { return DelayFrames(1); }
WaitAwaiter DelayFrames(int frames) {
  // At frame 10, DelayFrames(3) is due at frame 13, while 0 or -5 counts as 1 and is due at 11.
  return WaitAwaiter({Wait::Kind::Frames, 0, Time::frameCount() + (frames < 1 ? 1 : frames), {}});
}
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  // An empty condition throws when called, so Tick logs it and destroys the coroutine.
  return WaitAwaiter({Wait::Kind::Until, 0, 0, std::move(condition)});
}
WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return WaitUntil([c = std::move(condition)] { return !c(); });
}

}  // namespace platform
