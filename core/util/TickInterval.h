#pragma once
// Calls onTick every `interval` seconds of real time; pause and resume keep the phase.
#include <functional>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

class TickInterval : public platform::CopyableComponent {
 public:
  using TickEvent = std::function<void()>;

  TickInterval() = default;
  // A copy (of a template holding a countdown) keeps the interval; its handler, phase and pause start
  // afresh, so it never calls the original's handler.
  TickInterval(const TickInterval& other) : CopyableComponent(other), interval(other.interval) {}
  PLATFORM_CLONE_BY_COPY(TickInterval)

  float interval = 1;
  TickEvent onTick = [] {};

  float NextTickTime() const { return nextTickTime_; }
  float LastTickTime() const { return lastTickTime_; }
  bool Paused() const { return paused_; }
  float PausedTime() const { return pausedTime_; }
  float TimeEslaped() const;

  void Restart();
  void Pause();
  void Resume();

  void Awake() override;
  void Update() override;

 private:
  float nextTickTime_ = 0;
  float lastTickTime_ = 0;
  bool paused_ = false;
  float pausedTime_ = 0;
};

}  // namespace zelko
