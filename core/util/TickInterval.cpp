/*
 * Polls the real-time clock on each update and calls the handler at most once per update, so
 * missed intervals are not made up.
 */
#include "core/util/TickInterval.h"

#include "platform/Application.h"

namespace zelko {
namespace {
float Now() { return platform::Time::realtimeSinceStartup(); }
}  // namespace

// Both times start at now, so the first Update ticks without waiting an interval.
void TickInterval::Awake() { nextTickTime_ = lastTickTime_ = Now(); }

float TickInterval::TimeEslaped() const { return Now() - lastTickTime_; }

void TickInterval::Restart() {
  set_enabled(true);
  lastTickTime_ = Now();
  nextTickTime_ = lastTickTime_ + interval;
}

void TickInterval::Pause() {
  if (paused_) return;
  set_enabled(false);
  paused_ = true;
  pausedTime_ = Now();
}

void TickInterval::Resume() {
  if (!paused_) return;
  set_enabled(true);
  paused_ = false;
  // Shifts the due time by the pause: due at 10, paused from 8 to 12, it becomes 14.
  nextTickTime_ += Now() - pausedTime_;
}

void TickInterval::Update() {
  if (nextTickTime_ > Now()) return;
  if (onTick) onTick();
  // Counted from when the callback returned, so a slow callback delays the next tick.
  lastTickTime_ = Now();
  nextTickTime_ = lastTickTime_ + interval;
}

}  // namespace zelko
