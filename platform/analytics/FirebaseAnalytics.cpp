/*
 * Turns each analytics call into a Call record and adds it to one process-wide log instead of
 * sending it. The setters fill just the fields their kind uses; the shorter LogEvent overloads
 * build a parameter list and end in the vector one, and Events() filters the same log.
 */
#include "platform/analytics/FirebaseAnalytics.h"

namespace platform::analytics {

SentLog<FirebaseAnalytics::Call>& FirebaseAnalytics::Sent() {
  // Allocated on first use and never deleted, so code running during static destruction can still
  // reach it.
  static auto* log = new SentLog<Call>();
  return *log;
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  Call call;
  call.kind = Kind::SetCollectionEnabled;
  call.flag = enabled;
  Sent().Add(std::move(call));
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& property) {
  Call call;
  call.kind = Kind::SetUserProperty;
  call.name = name;
  call.text = property;
  Sent().Add(std::move(call));
}

void FirebaseAnalytics::SetSessionTimeoutDuration(double seconds) {
  Call call;
  call.kind = Kind::SetSessionTimeout;
  call.seconds = seconds;
  Sent().Add(std::move(call));
}

void FirebaseAnalytics::LogEvent(const std::string& name) { LogEvent(name, std::vector<FirebaseParameter>{}); }

void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, int64_t parameterValue) {
  LogEvent(name, std::vector<FirebaseParameter>{{parameterName, parameterValue}});
}

void FirebaseAnalytics::LogEvent(const std::string& name, std::vector<FirebaseParameter> parameters) {
  Call call;
  call.kind = Kind::LogEvent;
  call.name = name;
  call.parameters = std::move(parameters);
  Sent().Add(std::move(call));
}

// Returns copies, so a caller's list does not follow events logged later.
std::vector<FirebaseAnalytics::Call> FirebaseAnalytics::Events() {
  std::vector<Call> out;
  for (const auto& call : Sent().calls())
    if (call.kind == Kind::LogEvent) out.push_back(call);
  return out;
}

}  // namespace platform::analytics
