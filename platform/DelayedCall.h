#pragma once
// Delayed calls bound to a component: a callback after seconds of game time (or real time) or after a
// number of frames. A pending call runs as a routine of its owner, so it is dropped when the owner is
// destroyed, its object deactivated, or its routines stopped; it never runs on a dead owner.
#include <functional>
#include <memory>
#include <vector>

#include "platform/GameObject.h"

namespace platform {

// One scheduled call. Copies share the call; a default handle is none.
class DelayedCall {
 public:
  DelayedCall() = default;

  // The call will not run. Harmless on a call that already ran or was dropped.
  void Cancel();
  // Scheduled and still able to run: not run, not cancelled, not dropped with its owner.
  bool IsPending() const;
  bool IsCompleted() const;
  bool IsCancelled() const;

  struct State {
    bool started = false;    // the routine exists
    bool ended = false;      // its frame is gone (ran, cancelled or dropped)
    bool completed = false;  // the callback ran
    bool cancelled = false;
  };

 private:
  friend class DelayedCalls;
  explicit DelayedCall(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// The utility bound to one component. Keep it as a member of that component (or of something it owns).
class DelayedCalls {
 public:
  DelayedCalls() = default;
  explicit DelayedCalls(Component* owner);

  void Bind(Component* owner);
  Component* owner() const { return owner_.get(); }

  // After `seconds` of game time (scaled by the time scale). Zero or less: later in this frame's
  // waits, or the next frame's.
  DelayedCall Delay(float seconds, std::function<void()> callback);
  // After `seconds` of real time (the time scale does not stretch it).
  DelayedCall DelayRealtime(float seconds, std::function<void()> callback);
  // After `frames` frames (at least one).
  DelayedCall DelayFrames(int frames, std::function<void()> callback);

  // Cancels every call made through this utility that has not run yet.
  void CancelAll();
  // Calls made through this utility that are still pending.
  int PendingCount() const;

 private:
  enum class Kind { GameTime, RealTime, Frames };
  DelayedCall Schedule(Kind kind, double amount, std::function<void()> callback);

  Ref<Component> owner_;
  std::vector<DelayedCall> calls_;
};

}  // namespace platform
