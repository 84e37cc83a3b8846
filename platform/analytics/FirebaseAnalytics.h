#pragma once
// The local Firebase Analytics: collection switch, user properties, session time-out and logged
// events, recorded for tests.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/analytics/AnalyticsLog.h"

namespace platform::analytics {

struct FirebaseParameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;
};

class FirebaseAnalytics {
 public:
  enum class Kind { SetCollectionEnabled, SetUserProperty, SetSessionTimeout, LogEvent };
  struct Call {
    Kind kind{};
    std::string name;    // the event or user property
    std::string text;    // the user property's value
    bool flag = false;   // collection on
    double seconds = 0;  // session time-out
    std::vector<FirebaseParameter> parameters;
  };

  static void SetAnalyticsCollectionEnabled(bool enabled);
  static void SetUserProperty(const std::string& name, const std::string& property);
  static void SetSessionTimeoutDuration(double seconds);
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& parameterName, int64_t parameterValue);
  static void LogEvent(const std::string& name, std::vector<FirebaseParameter> parameters);

  // Events logged so far (the LogEvent calls only).
  static std::vector<Call> Events();
  static SentLog<Call>& Sent();
};

}  // namespace platform::analytics
