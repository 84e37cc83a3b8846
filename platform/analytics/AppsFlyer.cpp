#include "platform/analytics/AppsFlyer.h"

namespace platform::analytics {
namespace {
bool started = false;
const bool kResetHooked = [] {
  Application::AddResetHook([] { started = false; });
  return true;
}();
}  // namespace

SentLog<AppsFlyer::Call>& AppsFlyer::Sent() {
  static auto* log = new SentLog<Call>();
  return *log;
}

void AppsFlyer::setIsDebug(bool debug) { Sent().Add({Kind::SetIsDebug, {}, {}, debug, nullptr, {}}); }

void AppsFlyer::initSDK(const std::string& devKey, const std::string& appId, const void* callbackObject) {
  Sent().Add({Kind::InitSDK, devKey, appId, false, callbackObject, {}});
}

void AppsFlyer::startSDK() {
  started = true;
  Sent().Add({Kind::StartSDK, {}, {}, false, nullptr, {}});
}

void AppsFlyer::sendEvent(const std::string& eventName, TextParams params) {
  Sent().Add({Kind::SendEvent, eventName, {}, false, nullptr, std::move(params)});
}

bool AppsFlyer::IsStarted() { return started; }

SentLog<AppsFlyerAdRevenue::Call>& AppsFlyerAdRevenue::Sent() {
  static auto* log = new SentLog<Call>();
  return *log;
}

void AppsFlyerAdRevenue::setIsDebug(bool debug) {
  Call call{Kind::SetIsDebug};
  call.flag = debug;
  Sent().Add(std::move(call));
}

void AppsFlyerAdRevenue::start() { Sent().Add(Call{Kind::Start}); }

void AppsFlyerAdRevenue::logAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                                      double revenue, const std::string& currency, TextParams params) {
  Sent().Add({Kind::LogAdRevenue, false, monetizationNetwork, mediationNetwork, revenue, currency, std::move(params)});
}

}  // namespace platform::analytics
