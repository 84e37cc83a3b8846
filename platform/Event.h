#pragma once
// Multicast events: handlers are added and removed by the id Add returns. A raise walks a snapshot,
// so handlers may add or remove handlers (themselves included) while being called.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

using EventHandle = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventHandle Add(Handler handler) {
    const EventHandle id = ++next_;
    handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }
  EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }

  bool Remove(EventHandle id) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->id == id) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }
  void operator-=(EventHandle id) { Remove(id); }

  void Clear() { handlers_.clear(); }
  bool Empty() const { return handlers_.empty(); }
  size_t Count() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    auto snapshot = handlers_;
    for (auto& entry : snapshot) (*entry.fn)(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    EventHandle id;
    std::shared_ptr<Handler> fn;
  };
  std::vector<Entry> handlers_;
  EventHandle next_ = 0;
};

// For events that other threads add to, remove from or raise. Handlers run on the raising thread,
// outside the lock.
template <class... Args>
class ThreadSafeEvent {
 public:
  using Handler = std::function<void(Args...)>;

  EventHandle Add(Handler handler) {
    std::lock_guard lock(mutex_);
    return event_.Add(std::move(handler));
  }
  EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }
  bool Remove(EventHandle id) {
    std::lock_guard lock(mutex_);
    return event_.Remove(id);
  }
  void operator-=(EventHandle id) { Remove(id); }
  void Clear() {
    std::lock_guard lock(mutex_);
    event_.Clear();
  }
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return event_.Count();
  }
  void Invoke(Args... args) const {
    Event<Args...> copy;
    {
      std::lock_guard lock(mutex_);
      copy = event_;
    }
    copy.Invoke(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  mutable std::mutex mutex_;
  Event<Args...> event_;
};

}  // namespace platform
