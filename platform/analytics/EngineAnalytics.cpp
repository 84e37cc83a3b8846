/*
 * Simulates the start steps as coroutines that wait a frame and then finish or throw a configured
 * message, and it records custom events and counts flushes. The messages and the count share one
 * state that a reset restores, while the event log clears itself through its own hook.
 */
#include "platform/analytics/EngineAnalytics.h"

namespace platform::analytics {
namespace {
struct State {
  std::string servicesFailure;
  std::string consentFailure;
  int flushes = 0;
};
State& S() { return ResettingState<State>(); }
}  // namespace

Task<void> EngineAnalytics::InitializeServices() {
  co_await NextFrame();
  // The message is read after the wait, so one set while the step is pending still decides the
  // outcome.
  if (!S().servicesFailure.empty()) throw std::runtime_error(S().servicesFailure);
}

Task<void> EngineAnalytics::CheckForRequiredConsents() {
  co_await NextFrame();
  if (!S().consentFailure.empty()) throw ConsentCheckException(S().consentFailure);
}

void EngineAnalytics::CustomData(const std::string& name, std::map<std::string, std::string> parameters) {
  Sent().Add({name, std::move(parameters)});
}

void EngineAnalytics::Flush() { ++S().flushes; }

void EngineAnalytics::SetServicesFailure(std::string message) { S().servicesFailure = std::move(message); }
void EngineAnalytics::SetConsentFailure(std::string message) { S().consentFailure = std::move(message); }
int EngineAnalytics::Flushes() { return S().flushes; }

SentLog<EngineAnalytics::CustomEvent>& EngineAnalytics::Sent() {
  static auto* log = new SentLog<CustomEvent>();
  return *log;
}

}  // namespace platform::analytics
