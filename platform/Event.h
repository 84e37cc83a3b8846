#pragma once
// Multicast events. Connect returns a connection that unsubscribes when it goes; Add/Remove by id
// remain for subscriptions that last as long as the event. A raise calls the handlers present when
// it began, skipping any that a handler removed meanwhile; handlers added during a raise are called
// from the next one. Removed entries are compacted once the outermost raise ends.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Connection.h"

namespace platform {

using EventHandle = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // A copy gets the same handlers, but not the original's connections: those stay with the original.
  Event(const Event& other) : state_(std::make_shared<State>(*other.state_)) { state_->raising = 0; }
  Event& operator=(const Event& other) {
    if (this != &other) {
      auto copy = std::make_shared<State>(*other.state_);
      copy->raising = 0;
      state_ = std::move(copy);
    }
    return *this;
  }

  EventHandle Add(Handler handler) {
    const EventHandle id = ++state_->next;
    state_->handlers.push_back({id, std::make_shared<Handler>(std::move(handler)), false});
    return id;
  }
  EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }

  // Subscribed while the returned connection lives; it may outlive the event safely.
  [[nodiscard]] Connection Connect(Handler handler) {
    const EventHandle id = Add(std::move(handler));
    return Connection([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock()) Remove(*state, id);
    });
  }

  bool Remove(EventHandle id) { return Remove(*state_, id); }
  void operator-=(EventHandle id) { Remove(id); }

  void Clear() {
    for (auto& entry : state_->handlers) entry.removed = true;
    state_->dirty = true;
    Compact(*state_);
  }
  bool Empty() const { return Count() == 0; }
  size_t Count() const {
    size_t n = 0;
    for (const auto& entry : state_->handlers) n += entry.removed ? 0 : 1;
    return n;
  }

  void Invoke(Args... args) const {
    // Held so that a handler may destroy the event's owner mid-raise.
    std::shared_ptr<State> state = state_;
    struct Raising {
      State& s;
      explicit Raising(State& st) : s(st) { ++s.raising; }
      ~Raising() {
        if (--s.raising == 0) Compact(s);
      }
    } raising(*state);
    const size_t count = state->handlers.size();
    for (size_t i = 0; i < count; ++i) {
      if (state->handlers[i].removed) continue;
      std::shared_ptr<Handler> fn = state->handlers[i].fn;
      (*fn)(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    EventHandle id;
    std::shared_ptr<Handler> fn;
    bool removed;
  };
  struct State {
    std::vector<Entry> handlers;
    EventHandle next = 0;
    int raising = 0;
    bool dirty = false;
  };

  static bool Remove(State& state, EventHandle id) {
    for (auto& entry : state.handlers) {
      if (entry.id == id && !entry.removed) {
        entry.removed = true;
        state.dirty = true;
        Compact(state);
        return true;
      }
    }
    return false;
  }
  static void Compact(State& state) {
    if (state.raising > 0 || !state.dirty) return;
    std::erase_if(state.handlers, [](const Entry& e) { return e.removed; });
    state.dirty = false;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// For events that other threads add to, remove from or raise. Handlers run on the raising thread,
// outside the lock; a handler removed while a raise is under way is not called after its removal.
template <class... Args>
class ThreadSafeEvent {
 public:
  using Handler = std::function<void(Args...)>;

  ThreadSafeEvent() = default;
  ThreadSafeEvent(const ThreadSafeEvent&) = delete;
  ThreadSafeEvent& operator=(const ThreadSafeEvent&) = delete;

  EventHandle Add(Handler handler) {
    std::lock_guard lock(state_->mutex);
    const EventHandle id = ++state_->next;
    state_->slots.push_back(std::make_shared<Slot>(id, std::move(handler)));
    return id;
  }
  EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }

  [[nodiscard]] Connection Connect(Handler handler) {
    const EventHandle id = Add(std::move(handler));
    return Connection([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock()) Remove(*state, id);
    });
  }

  bool Remove(EventHandle id) { return Remove(*state_, id); }
  void operator-=(EventHandle id) { Remove(id); }
  void Clear() {
    std::lock_guard lock(state_->mutex);
    for (auto& slot : state_->slots) slot->alive = false;
    state_->slots.clear();
  }
  size_t Count() const {
    std::lock_guard lock(state_->mutex);
    return state_->slots.size();
  }
  void Invoke(Args... args) const {
    std::vector<std::shared_ptr<Slot>> snapshot;
    {
      std::lock_guard lock(state_->mutex);
      snapshot = state_->slots;
    }
    for (auto& slot : snapshot) {
      if (slot->alive.load()) slot->fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Slot {
    Slot(EventHandle i, Handler f) : id(i), fn(std::move(f)) {}
    EventHandle id;
    Handler fn;
    std::atomic<bool> alive{true};
  };
  struct State {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Slot>> slots;
    EventHandle next = 0;
  };
  static bool Remove(State& state, EventHandle id) {
    std::lock_guard lock(state.mutex);
    for (auto it = state.slots.begin(); it != state.slots.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->alive = false;
        state.slots.erase(it);
        return true;
      }
    }
    return false;
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform
