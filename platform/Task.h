#pragma once
// Coroutine tasks that run and resume on the main thread.
//
// A task starts at once when called and runs until its first wait. Awaiting a finished task continues
// at once; a failure reaches the awaiter as the exception. A failure that nobody awaited is logged when
// the task is let go. A coroutine parked on a wait that can never end (its source dropped, the app
// reset, its owning component destroyed) is destroyed, never leaked. A task started while a component's
// routine runs belongs to that routine and ends with it.
#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

struct LifeToken;

namespace detail {
// Which routine a coroutine frame belongs to. A frame started while a routine runs hangs under the frame
// that started it, so whatever a routine awaits or keeps dies with the routine's owner. Letting a task go
// (Forget) unhooks it, and everything it started, from that owner.
struct RoutineLink {
  std::shared_ptr<RoutineLink> parent;
  std::shared_ptr<LifeToken> token;  // on the root of a routine only
  bool let_go = false;

  LifeToken* Owner() const {
    for (const RoutineLink* link = this; link; link = link->parent.get()) {
      if (link->let_go) return nullptr;
      if (link->token) return link->token.get();
    }
    return nullptr;
  }
};

// The routine of the frame running now on this thread, if any.
std::shared_ptr<RoutineLink>& CurrentRoutine();

// Runs a piece of a frame as that frame's routine, then puts back what ran before.
class RunningAs {
 public:
  explicit RunningAs(std::shared_ptr<RoutineLink> link) : previous_(std::exchange(CurrentRoutine(), std::move(link))) {}
  ~RunningAs() { CurrentRoutine() = std::move(previous_); }
  RunningAs(const RunningAs&) = delete;
  RunningAs& operator=(const RunningAs&) = delete;

 private:
  std::shared_ptr<RoutineLink> previous_;
};

// Where a routine's suspended frame is parked; its owner can end it from here at once.
struct FrameSlot {
  std::coroutine_handle<> handle;
  std::shared_ptr<RoutineLink> link;
};
}  // namespace detail

// Liveness of whatever owns routines (a component). A routine whose owner is gone is not resumed.
struct LifeToken {
  bool alive = true;
  std::vector<std::weak_ptr<detail::FrameSlot>> parked;

  // Ends every routine of this owner at once, while the owner still exists.
  void StopAll() {
    alive = false;
    while (!parked.empty()) {
      auto slots = std::move(parked);
      parked.clear();
      for (auto& weak : slots)
        if (auto slot = weak.lock())
          if (slot->link->Owner() == this)  // not one let go since it was parked
            if (auto h = std::exchange(slot->handle, {})) h.destroy();
    }
  }
};

namespace detail {

struct Continuation {
  std::coroutine_handle<> handle;  // a coroutine that no one owns
  std::shared_ptr<FrameSlot> slot;  // a routine's frame, emptied when its owner stops it

  bool Empty() const { return slot ? !slot->handle : !handle; }
  bool OwnerGone() const {
    if (!slot) return false;
    const LifeToken* owner = slot->link->Owner();
    return owner && !owner->alive;
  }
  std::coroutine_handle<> Release() { return slot ? std::exchange(slot->handle, {}) : std::exchange(handle, {}); }
  // Destroys the parked coroutine (used when its wait can never end).
  void Drop() {
    if (auto h = Release()) h.destroy();
  }
  // Resumes it, or drops it when its owner is gone.
  void Resume() {
    if (Empty()) return;
    if (OwnerGone()) return Drop();
    RunningAs running(slot ? slot->link : nullptr);
    Release().resume();
  }
  // For symmetric transfer: the handle to run next, or a no-op one. Whoever resumed the frame that hands
  // over puts the running routine back once the chain suspends.
  std::coroutine_handle<> Take() {
    if (Empty()) return std::noop_coroutine();
    if (OwnerGone()) {
      Drop();
      return std::noop_coroutine();
    }
    CurrentRoutine() = slot ? slot->link : nullptr;
    return Release();
  }
};

std::string DescribeException(const std::exception_ptr& error);
void ReportUnobserved(const std::exception_ptr& error);

struct StateBase {
  std::exception_ptr error;
  bool done = false;
  bool observed = false;
  std::vector<Continuation> continuations;
  std::weak_ptr<RoutineLink> routine;  // of the frame computing it, when started inside a routine

  ~StateBase() {
    if (error && !observed) ReportUnobserved(error);
    Abandon();
  }
  // Nothing will ever finish this task: its waiters are destroyed.
  void Abandon() {
    auto waiting = std::move(continuations);
    continuations.clear();
    for (auto& c : waiting) c.Drop();
  }
  void ResumeAll() {
    auto waiting = std::move(continuations);
    continuations.clear();
    for (auto& c : waiting) c.Resume();
  }
};

template <class T>
struct State : StateBase {
  std::optional<T> value;
};
template <>
struct State<void> : StateBase {};

// The callable of a routine, handed to the first coroutine frame it creates (see Component::StartCoroutine).
struct PendingRoutine {
  std::shared_ptr<void> keep_alive;
};
PendingRoutine& PendingRoutineSlot();

// How the frame that is suspending can be resumed: through a slot its owner can empty when it belongs
// to a routine, as a plain handle otherwise.
template <class P>
Continuation MakeContinuation(std::coroutine_handle<P> h) {
  Continuation c;
  if constexpr (requires { h.promise().Suspending(); }) {
    const auto& link = h.promise().Suspending();
    if (LifeToken* owner = link ? link->Owner() : nullptr) {
      c.slot = std::make_shared<FrameSlot>(FrameSlot{h, link});
      auto& parked = owner->parked;
      if (parked.size() >= 16)
        std::erase_if(parked, [](const std::weak_ptr<FrameSlot>& w) { return w.expired(); });
      parked.push_back(c.slot);
      return c;
    }
  }
  c.handle = h;
  return c;
}

template <class T>
class PromiseBase {
 public:
  PromiseBase() : state_(std::make_shared<State<T>>()) {
    auto& pending = PendingRoutineSlot();
    if (pending.keep_alive) keep_alive_ = std::exchange(pending.keep_alive, nullptr);
    if (const auto& current = CurrentRoutine()) {
      link_ = std::make_shared<RoutineLink>();
      link_->parent = current;
      state_->routine = link_;
    }
  }
  ~PromiseBase() {
    // Destroyed before finishing: whoever awaits it can never continue.
    if (!finished_) state_->Abandon();
  }

  // The body starts at once, as its own routine's frame; what ran before comes back at its first
  // suspension.
  struct InitialAwaiter {
    PromiseBase* promise;
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {
      promise->starter_ = std::exchange(CurrentRoutine(), promise->link_);
      promise->starting_ = true;
    }
  };
  InitialAwaiter initial_suspend() noexcept { return {this}; }

  // Called by every awaiter as the frame suspends; the frame's routine link.
  const std::shared_ptr<RoutineLink>& Suspending() noexcept {
    if (starting_) {
      starting_ = false;
      CurrentRoutine() = std::move(starter_);
    }
    return link_;
  }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      h.promise().Suspending();
      auto state = h.promise().state_;
      auto keep = std::move(h.promise().keep_alive_);
      h.promise().finished_ = true;
      state->done = true;
      auto waiting = std::move(state->continuations);
      state->continuations.clear();
      h.destroy();
      if (waiting.empty()) return std::noop_coroutine();
      // The first waiter runs by symmetric transfer; any others are resumed here.
      for (size_t i = 1; i < waiting.size(); ++i) waiting[i].Resume();
      return waiting[0].Take();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { state_->error = std::current_exception(); }

 protected:
  std::shared_ptr<State<T>> state_;
  std::shared_ptr<void> keep_alive_;
  std::shared_ptr<RoutineLink> link_;
  std::shared_ptr<RoutineLink> starter_;  // the routine that ran when the body started
  bool starting_ = false;
  bool finished_ = false;
};

}  // namespace detail

template <class T = void>
class Task;

template <class T>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(std::shared_ptr<detail::State<T>> s) : state_(std::move(s)) {}
  bool await_ready() const noexcept { return !state_ || state_->done; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    state_->continuations.push_back(detail::MakeContinuation(h));
  }
  T await_resume() {
    if (!state_) throw std::logic_error("Awaiting a task that was never started");
    state_->observed = true;
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (!std::is_void_v<T>) {
      if constexpr (std::is_copy_constructible_v<T>) return *state_->value;
      else return std::move(*state_->value);
    }
  }

 private:
  std::shared_ptr<detail::State<T>> state_;
};

// What every task offers, whatever its result type.
template <class T>
class TaskBase {
 public:
  bool Valid() const { return state_ != nullptr; }
  bool IsCompleted() const { return state_ && state_->done; }
  bool IsFaulted() const { return state_ && state_->done && state_->error; }
  bool IsCompletedSuccessfully() const { return IsCompleted() && !state_->error; }
  std::exception_ptr Exception() const {
    if (!state_) return nullptr;
    state_->observed = true;
    return state_->error;
  }
  // The result of a finished task; rethrows its failure. Calling it on an unfinished task throws.
  T Result() const {
    if (!IsCompleted()) throw std::logic_error("Task is not completed");
    return TaskAwaiter<T>(state_).await_resume();
  }
  // Lets the task run on its own, even when it was started inside a routine; a failure is logged.
  void Forget() {
    if (state_)
      if (auto link = state_->routine.lock()) link->let_go = true;
    state_.reset();
  }

  TaskAwaiter<T> operator co_await() const { return TaskAwaiter<T>(state_); }

 protected:
  TaskBase() = default;
  explicit TaskBase(std::shared_ptr<detail::State<T>> s) : state_(std::move(s)) {}
  static std::shared_ptr<detail::State<T>> Finished(std::exception_ptr e) {
    auto s = std::make_shared<detail::State<T>>();
    s->error = e;
    s->done = true;
    return s;
  }
  std::shared_ptr<detail::State<T>> state_;
};

template <class T>
class Task : public TaskBase<T> {
 public:
  struct promise_type : detail::PromiseBase<T> {
    Task get_return_object() { return Task(this->state_); }
    template <class U>
    void return_value(U&& v) {
      this->state_->value.emplace(std::forward<U>(v));
    }
  };

  Task() = default;
  explicit Task(std::shared_ptr<detail::State<T>> s) : TaskBase<T>(std::move(s)) {}

  static Task FromResult(T value) {
    auto s = TaskBase<T>::Finished(nullptr);
    s->value.emplace(std::move(value));
    return Task(s);
  }
  static Task FromException(std::exception_ptr e) { return Task(TaskBase<T>::Finished(e)); }
};

template <>
class Task<void> : public TaskBase<void> {
 public:
  struct promise_type : detail::PromiseBase<void> {
    Task get_return_object() { return Task(this->state_); }
    void return_void() {}
  };

  Task() = default;
  explicit Task(std::shared_ptr<detail::State<void>> s) : TaskBase<void>(std::move(s)) {}

  static Task CompletedTask() { return Task(Finished(nullptr)); }
  static Task FromException(std::exception_ptr e) { return Task(Finished(e)); }
};

namespace detail {
// Runs its action when the last holder lets it go.
struct OnRelease {
  std::function<void()> action;
  explicit OnRelease(std::function<void()> a) : action(std::move(a)) {}
  ~OnRelease() {
    if (action) action();
  }
};
}  // namespace detail

void PostToMainThread(std::function<void()> work);
bool OnMainThread();

// A task finished from outside (a callback, another thread). Copies share one task. When the last
// copy goes without finishing it, its waiters are destroyed.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : core_(std::make_shared<Core>()) {}

  platform::Task<T> Task() const { return platform::Task<T>(core_->state); }
  bool IsCompleted() const { return core_->claimed.load(); }

  // From any thread: the waiters resume on the main thread.
  template <class... U>
  bool TrySetResult(U&&... v) {
    if (!Claim()) return false;
    if constexpr (!std::is_void_v<T>) core_->state->value.emplace(std::forward<U>(v)...);
    Finish();
    return true;
  }
  template <class... U>
  void SetResult(U&&... v) {
    if (!TrySetResult(std::forward<U>(v)...)) throw std::logic_error("Task already completed");
  }
  bool TrySetException(std::exception_ptr e) {
    if (!Claim()) return false;
    core_->state->error = e;
    Finish();
    return true;
  }
  void SetException(std::exception_ptr e) {
    if (!TrySetException(e)) throw std::logic_error("Task already completed");
  }

 private:
  struct Core {
    std::shared_ptr<detail::State<T>> state = std::make_shared<detail::State<T>>();
    std::atomic<bool> claimed{false};
    ~Core() {
      if (claimed.load()) return;
      // Never finished: its waiters are destroyed, on the main thread where they live.
      if (OnMainThread()) {
        state->Abandon();
      } else {
        auto s = state;
        PostToMainThread([guard = std::make_shared<detail::OnRelease>([s] {
                            if (!s->done) s->Abandon();
                          })] {});
      }
    }
  };
  bool Claim() { return !core_->claimed.exchange(true); }
  void Finish() {
    auto state = core_->state;
    if (OnMainThread()) {
      state->done = true;
      state->ResumeAll();
      return;
    }
    // The waiters resume when the main thread runs this; if it is dropped instead, they are destroyed.
    auto ran = std::make_shared<bool>(false);
    auto guard = std::make_shared<detail::OnRelease>([state, ran] {
      if (!*ran) state->Abandon();
    });
    PostToMainThread([state, ran, guard] {
      *ran = true;
      state->done = true;
      state->ResumeAll();
    });
  }
  std::shared_ptr<Core> core_;
};

// Waits, resumed by the frame loop after the frame's updates.
struct Wait {
  enum class Kind { GameTime, RealTime, Frames, Until };
  Kind kind;
  double until = 0;
  long long frame = 0;
  std::function<bool()> condition;
};

class Scheduler {
 public:
  static void Park(Wait wait, detail::Continuation c);
  // Resumes every wait that is due. Waits parked during this call are looked at next time.
  static void Tick();
  // Destroys every parked coroutine.
  static void Clear();
  static size_t Count();
};

class WaitAwaiter {
 public:
  explicit WaitAwaiter(Wait w) : wait_(std::move(w)) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Scheduler::Park(std::move(wait_), detail::MakeContinuation(h));
  }
  void await_resume() const noexcept {}

 private:
  Wait wait_;
};

// Seconds of game time (scaled by the time scale).
WaitAwaiter Delay(double seconds);
// Seconds of real time (unaffected by the time scale).
WaitAwaiter DelayRealtime(double seconds);
// The next frame.
WaitAwaiter NextFrame();
WaitAwaiter DelayFrames(int frames);
// Checked once a frame.
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);

}  // namespace platform
