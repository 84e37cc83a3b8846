#pragma once
// An event with two kinds of listeners: those bound when the scene (or an object template) is built,
// which stay for the event's life and follow a copy of it, and those code adds at run time, which
// RemoveAllListeners takes away and a copy does not take. A raise calls the bound listeners first,
// then the run-time ones, each kind as Event does.
#include <functional>
#include <utility>

#include "platform/Connection.h"
#include "platform/Event.h"

namespace platform {

template <class... Args>
class SceneEvent {
 public:
  using Handler = std::function<void(Args...)>;

  SceneEvent() = default;
  SceneEvent(const SceneEvent& other) : bound_(other.bound_) {}
  SceneEvent& operator=(const SceneEvent& other) {
    if (this != &other) {
      bound_ = other.bound_;
      runtime_.Clear();
    }
    return *this;
  }

  // Bound in the scene.
  EventHandle AddPersistentListener(Handler handler) { return bound_.Add(std::move(handler)); }
  int GetPersistentEventCount() const { return static_cast<int>(bound_.Count()); }

  // Added at run time.
  EventHandle AddListener(Handler handler) { return runtime_.Add(std::move(handler)); }
  [[nodiscard]] Connection Connect(Handler handler) { return runtime_.Connect(std::move(handler)); }
  bool RemoveListener(EventHandle id) { return runtime_.Remove(id); }
  // The run-time listeners only; the bound ones stay.
  void RemoveAllListeners() { runtime_.Clear(); }
  size_t RuntimeCount() const { return runtime_.Count(); }

  bool Empty() const { return bound_.Empty() && runtime_.Empty(); }

  void Invoke(Args... args) const {
    bound_.Invoke(args...);
    runtime_.Invoke(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  Event<Args...> bound_;
  Event<Args...> runtime_;
};

}  // namespace platform
