#pragma once
// The local analytics service of the engine vendor: start of the vendor's services, the check for
// required consents, custom events and flushing, recorded for tests. Each start step can be made to
// fail; both complete on the main thread at a later frame.
#include <map>
#include <stdexcept>
#include <string>

#include "platform/Task.h"
#include "platform/analytics/AnalyticsLog.h"

namespace platform::analytics {

// The failure of the consent check, as opposed to any other failure of the services.
class ConsentCheckException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EngineAnalytics {
 public:
  struct CustomEvent {
    std::string name;
    std::map<std::string, std::string> parameters;
  };

  static Task<void> InitializeServices();
  // Fails with ConsentCheckException when a test says so.
  static Task<void> CheckForRequiredConsents();
  static void CustomData(const std::string& name, std::map<std::string, std::string> parameters);
  static void Flush();

  // Empty: the step works. Otherwise it fails with this message.
  static void SetServicesFailure(std::string message);
  static void SetConsentFailure(std::string message);
  static int Flushes();
  static SentLog<CustomEvent>& Sent();
};

}  // namespace platform::analytics
