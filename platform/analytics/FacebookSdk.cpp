#include "platform/analytics/FacebookSdk.h"

#include <memory>

#include "platform/MainThread.h"

namespace platform::analytics {
namespace {
struct State {
  bool initialized = false;
  bool initFails = false;
  int activations = 0;
  // Answers of an earlier run are dropped.
  std::shared_ptr<int> run = std::make_shared<int>(0);
};
State& S() { return ResettingState<State>(); }
}  // namespace

bool FacebookSdk::IsInitialized() { return S().initialized; }

void FacebookSdk::Init(std::function<void(bool ok)> done) {
  std::weak_ptr<int> run = S().run;
  MainThread::Post([run, done = std::move(done)] {
    if (run.expired()) return;
    const bool ok = !S().initFails;
    if (ok) S().initialized = true;
    if (done) done(ok);
  });
}

void FacebookSdk::ActivateApp() { ++S().activations; }

void FacebookSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                              std::optional<std::map<std::string, std::string>> parameters) {
  Sent().Add({name, valueToSum, std::move(parameters)});
}

void FacebookSdk::SetInitFails(bool fails) { S().initFails = fails; }
int FacebookSdk::Activations() { return S().activations; }

SentLog<FacebookSdk::AppEvent>& FacebookSdk::Sent() {
  static auto* log = new SentLog<AppEvent>();
  return *log;
}

}  // namespace platform::analytics
