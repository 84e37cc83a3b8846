#pragma once
// Calls onTick every `interval` seconds of real time; pause and resume keep the phase.
#include <functional>

#include "platform/GameObject.h"

namespace zelko {

class TickInterval : public platform::Component {
 public:
  using TickEvent = std::function<void()>;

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
