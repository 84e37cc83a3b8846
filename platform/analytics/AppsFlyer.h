#pragma once
// The local AppsFlyer: the attribution SDK (start-up, in-app events) and its ad revenue module. It
// sends nothing anywhere; it records each call for tests.
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics/AnalyticsLog.h"

namespace platform::analytics {

using TextParams = std::vector<std::pair<std::string, std::string>>;

class AppsFlyer {
 public:
  enum class Kind { SetIsDebug, InitSDK, StartSDK, SendEvent };
  struct Call {
    Kind kind{};
    std::string name;      // InitSDK: the dev key; SendEvent: the event name
    std::string appId;     // InitSDK
    bool flag = false;     // SetIsDebug
    const void* callbackObject = nullptr;  // InitSDK
    TextParams params;     // SendEvent
  };

  static void setIsDebug(bool debug);
  static void initSDK(const std::string& devKey, const std::string& appId, const void* callbackObject);
  static void startSDK();
  static void sendEvent(const std::string& eventName, TextParams params);
  static bool IsStarted();

  static SentLog<Call>& Sent();
};

class AppsFlyerAdRevenue {
 public:
  enum class MediationNetwork { GoogleAdMob = 1, IronSource = 2, ApplovinMax = 3 };
  enum class Kind { SetIsDebug, Start, LogAdRevenue };
  struct Call {
    Kind kind{};
    bool flag = false;
    std::string monetizationNetwork;
    MediationNetwork mediationNetwork = MediationNetwork::GoogleAdMob;
    double revenue = 0;
    std::string currency;
    TextParams params;
  };

  static void setIsDebug(bool debug);
  static void start();
  static void logAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork, double revenue,
                           const std::string& currency, TextParams params);

  static SentLog<Call>& Sent();
};

}  // namespace platform::analytics
