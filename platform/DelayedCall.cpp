/*
 * Runs a callback after a wait by starting a coroutine on the owner component. The delay methods
 * all go through Schedule, which gives the caller's handle, the calls_ list and the coroutine one
 * shared State. Handle and routine meet only in its flags: Cancel sets one, and the routine reads
 * it once its wait is over.
 */
#include "platform/DelayedCall.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/Log.h"
#include "platform/Task.h"

namespace platform {

void DelayedCall::Cancel() {
  // The waiting coroutine is not stopped; it sees the flag when its wait ends and leaves without
  // calling back. A completed call stays completed, so cancelling from inside the callback changes
  // nothing.
  if (state_ && !state_->completed) state_->cancelled = true;
}

bool DelayedCall::IsPending() const {
  return state_ && state_->started && !state_->ended && !state_->completed && !state_->cancelled;
}

bool DelayedCall::IsCompleted() const { return state_ && state_->completed; }
bool DelayedCall::IsCancelled() const { return state_ && state_->cancelled; }

DelayedCalls::DelayedCalls(Component* owner) { Bind(owner); }

void DelayedCalls::Bind(Component* owner) { owner_ = Ref<Component>(owner); }

DelayedCall DelayedCalls::Delay(float seconds, std::function<void()> callback) {
  return Schedule(Kind::GameTime, seconds, std::move(callback));
}

DelayedCall DelayedCalls::DelayRealtime(float seconds, std::function<void()> callback) {
  return Schedule(Kind::RealTime, seconds, std::move(callback));
}

DelayedCall DelayedCalls::DelayFrames(int frames, std::function<void()> callback) {
  return Schedule(Kind::Frames, frames, std::move(callback));
}

void DelayedCalls::CancelAll() {
  // Handles kept by callers share these states, so they still report the cancellation after the
  // list is cleared.
  for (auto& call : calls_) call.Cancel();
  calls_.clear();
}

int DelayedCalls::PendingCount() const {
  // Finished calls stay listed until a later Schedule prunes them, so the list's size alone would
  // count too many.
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const DelayedCall& c) { return c.IsPending(); }));
}

namespace {
// Marks the call ended when the routine's frame goes, however it goes.
struct EndGuard {
  std::shared_ptr<DelayedCall::State> state;
  ~EndGuard() { state->ended = true; }
};
}  // namespace

DelayedCall DelayedCalls::Schedule(Kind kind, double amount, std::function<void()> callback) {
  auto state = std::make_shared<DelayedCall::State>();
  DelayedCall handle(state);
  Component* owner = owner_.get();
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    Log::Error("DelayedCalls: the owner component is missing, destroyed or inactive; the call is dropped");
    state->ended = true;
    return handle;
  }
  if (!callback) {
    Log::Error("DelayedCalls: empty callback");
    state->ended = true;
    return handle;
  }
  if (!std::isfinite(amount)) {
    Log::Error("DelayedCalls: delay is not a finite number; using none");
    amount = 0;
  }
  // Keep only live handles so a long-lived owner does not pile them up.
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const DelayedCall& c) { return !c.IsPending(); }),
               calls_.end());

  // The routine captures the shared state, not this object, so destroying DelayedCalls does not
  // cancel a pending call.
  owner->StartCoroutine([state, kind, amount, callback = std::move(callback)]() -> Task<void> {
    EndGuard guard{state};
    state->started = true;
    switch (kind) {
      case Kind::GameTime: co_await platform::Delay(amount); break;
      case Kind::RealTime: co_await platform::DelayRealtime(amount); break;
      case Kind::Frames: co_await platform::DelayFrames(static_cast<int>(amount)); break;
    }
    if (state->cancelled) co_return;
    // Set before the callback runs: inside it the handle is no longer pending, and a callback that
    // throws still counts as completed.
    state->completed = true;
    try {
      callback();
    } catch (...) {
      Log::Error("Exception in a delayed call: " + detail::DescribeException(std::current_exception()));
    }
  });
  if (state->started) calls_.push_back(handle);
  return handle;
}

}  // namespace platform
