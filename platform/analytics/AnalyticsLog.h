#pragma once
// What the local analytics services were sent, in order. Each stand-in keeps one of these; tests
// read it. Cleared by Application::Reset. Main thread only.
#include <functional>
#include <vector>

#include "platform/Application.h"

namespace platform::analytics {

template <class Call>
class SentLog {
 public:
  SentLog() {
    Application::AddResetHook([this] { calls_.clear(); });
  }
  SentLog(const SentLog&) = delete;
  SentLog& operator=(const SentLog&) = delete;

  void Add(Call call) { calls_.push_back(std::move(call)); }
  const std::vector<Call>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

// A stand-in's settings and state, back to their defaults at every Application::Reset.
template <class State>
State& ResettingState() {
  static auto* state = [] {
    auto* s = new State();
    Application::AddResetHook([s] { *s = State(); });
    return s;
  }();
  return *state;
}

}  // namespace platform::analytics
