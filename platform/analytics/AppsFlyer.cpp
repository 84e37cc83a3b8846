/*
 * Records each AppsFlyer and ad revenue call as a Call in one of two logs, one per class, in the
 * order made. A method fills in the kind and the fields that belong to it and leaves the others at
 * their defaults. No order is enforced: events are recorded whether or not startSDK ran, and only
 * startSDK sets the flag behind IsStarted.
 */
#include "platform/analytics/AppsFlyer.h"

namespace platform::analytics {
namespace {
bool started = false;
// The initialiser runs for its side effect, hooking `started` into the reset. The logs need no
// such line because SentLog registers its own hook when constructed.
const bool kResetHooked = [] {
  Application::AddResetHook([] { started = false; });
  return true;
}();
}  // namespace

// Built at first use and never deleted, so the pointer its reset hook captured stays valid.
SentLog<AppsFlyer::Call>& AppsFlyer::Sent() {
  static auto* log = new SentLog<Call>();
  return *log;
}

void AppsFlyer::setIsDebug(bool debug) {
  Call call;
  call.kind = Kind::SetIsDebug;
  call.flag = debug;
  Sent().Add(std::move(call));
}

void AppsFlyer::initSDK(const std::string& devKey, const std::string& appId, const void* callbackObject) {
  Call call;
  call.kind = Kind::InitSDK;
  call.name = devKey;
  call.appId = appId;
  call.callbackObject = callbackObject;
  Sent().Add(std::move(call));
}

void AppsFlyer::startSDK() {
  started = true;
  Call call;
  call.kind = Kind::StartSDK;
  Sent().Add(std::move(call));
}

void AppsFlyer::sendEvent(const std::string& eventName, TextParams params) {
  Call call;
  call.kind = Kind::SendEvent;
  call.name = eventName;
  call.params = std::move(params);
  Sent().Add(std::move(call));
}

bool AppsFlyer::IsStarted() { return started; }

SentLog<AppsFlyerAdRevenue::Call>& AppsFlyerAdRevenue::Sent() {
  static auto* log = new SentLog<Call>();
  return *log;
}

void AppsFlyerAdRevenue::setIsDebug(bool debug) {
  Call call;
  call.kind = Kind::SetIsDebug;
  call.flag = debug;
  Sent().Add(std::move(call));
}

void AppsFlyerAdRevenue::start() {
  Call call;
  call.kind = Kind::Start;
  Sent().Add(std::move(call));
}

void AppsFlyerAdRevenue::logAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                                      double revenue, const std::string& currency, TextParams params) {
  Call call;
  call.kind = Kind::LogAdRevenue;
  call.monetizationNetwork = monetizationNetwork;
  call.mediationNetwork = mediationNetwork;
  call.revenue = revenue;
  call.currency = currency;
  call.params = std::move(params);
  Sent().Add(std::move(call));
}

}  // namespace platform::analytics
