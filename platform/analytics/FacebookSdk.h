#pragma once
// The local Facebook SDK as far as start-up and app events go: initialisation (completing on the
// main thread at the next frame, or failing when a test says so), app activation and app events,
// recorded for tests.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/analytics/AnalyticsLog.h"

namespace platform::analytics {

class FacebookSdk {
 public:
  struct AppEvent {
    std::string name;
    std::optional<float> valueToSum;
    std::optional<std::map<std::string, std::string>> parameters;
  };

  static bool IsInitialized();
  // `done(true)` once initialised; `done(false)` when a test made initialisation fail.
  static void Init(std::function<void(bool ok)> done);
  static void ActivateApp();
  static void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                          std::optional<std::map<std::string, std::string>> parameters = std::nullopt);

  static void SetInitFails(bool fails);
  static int Activations();
  static SentLog<AppEvent>& Sent();
};

}  // namespace platform::analytics
