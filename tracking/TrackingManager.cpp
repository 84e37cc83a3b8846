#include "tracking/TrackingManager.h"

#include <cstdio>

#include "monetization/ads/AdsValue.h"
#include "platform/Application.h"

namespace zelko::tracking {
namespace {
std::vector<TrackingManager::Event>& Tracked() {
  static auto* events = [] {
    auto* list = new std::vector<TrackingManager::Event>();
    platform::Application::AddResetHook([list] { list->clear(); });
    return list;
  }();
  return *events;
}
}  // namespace

void TrackingManager::OnGameStart() {}

void TrackingManager::Init() {}
void TrackingManager::OnAuthRequired() { TrackEvent("auth_required"); }
void TrackingManager::OnAuthFailed() { TrackEvent("auth_failed"); }
void TrackingManager::OnAuthSuccess() { TrackEvent("auth_success"); }
void TrackingManager::OnUserLogin(const std::string&) {}

void TrackingManager::OnEnterView(const std::string& view) { TrackEvent("enter_view", {{"view", view}}); }

void TrackingManager::OnSpendCurrency(long long value, const std::string& currency, const std::string& itemName) {
  TrackEvent("spend_virtual_currency",
             {{"value", std::to_string(value)}, {"virtual_currency_name", currency}, {"item_name", itemName}});
}

void TrackingManager::OnEarnCurrency(long long value, const std::string& currency, const std::string& source) {
  TrackEvent("earn_virtual_currency",
             {{"value", std::to_string(value)}, {"virtual_currency_name", currency}, {"source", source}});
}

// ---- ads ----

namespace {
using Params = std::map<std::string, std::string>;
Params AdParams(const char* type, const char* adAction, const std::string& network, const std::string& placement) {
  return {{"ad_type", type}, {"ad_action", adAction}, {"ad_network", network}, {"placement", placement}};
}
Params AdParams(const char* type, const char* adAction, const std::string& network, const std::string& placement,
                const std::string& action) {
  Params p = AdParams(type, adAction, network, placement);
  p["action"] = action;
  return p;
}
}  // namespace

void TrackingManager::OnBannerShow(const std::string& n, const std::string& p) {
  TrackEvent("banner", AdParams("BANNER", "Show", n, p));
}
void TrackingManager::OnBannerLoad(const std::string& n, const std::string& p) {
  TrackEvent("banner_load", AdParams("BANNER", "Loaded", n, p));
}
void TrackingManager::OnBannerLoadFailed(const std::string& n, const std::string& p) {
  TrackEvent("banner_load_fail", AdParams("BANNER", "LoadFailed", n, p));
}
void TrackingManager::OnBannerNoFill() { TrackEvent("banner_no_fill"); }
void TrackingManager::OnInterstitialShow(const std::string& n, const std::string& p, const std::string& action) {
  TrackEvent("interstitial", AdParams("INTERSTITIAL", "Show", n, p, action));
}
void TrackingManager::OnInterstitialShow(const std::string& n, const std::string& p, int count) {
  TrackEvent("interstitial_" + std::to_string(count), AdParams("INTERSTITIAL", "Show", n, p));
}
void TrackingManager::OnInterstitialLoad(const std::string& n, const std::string& p) {
  TrackEvent("interstitial_load", AdParams("INTERSTITIAL", "Loaded", n, p));
}
void TrackingManager::OnInterstitialLoadFailed(const std::string& n, const std::string& p) {
  TrackEvent("interstitial_load_fail", AdParams("INTERSTITIAL", "LoadFailed", n, p));
}
void TrackingManager::OnInterstitialClick(const std::string& n, const std::string& p) {
  TrackEvent("interstitial_click", AdParams("INTERSTITIAL", "Click", n, p));
}
void TrackingManager::OnInterstitialNoFill() { TrackEvent("interstitial_no_fill"); }
void TrackingManager::OnRewardAdsShow(const std::string& n, const std::string& p, const std::string& action) {
  TrackEvent("rewarded", AdParams("REWARDED", "Show", n, p, action));
}
void TrackingManager::OnRewardAdsShow(const std::string& n, const std::string& p, int count) {
  TrackEvent("rewarded_" + std::to_string(count), AdParams("REWARDED", "Show", n, p));
}
void TrackingManager::OnRewardAdsComplete(const std::string& n, const std::string& p, const std::string& action) {
  TrackEvent("rewarded_complete", AdParams("REWARDED", "RewardReceived", n, p, action));
}
void TrackingManager::OnRewardAdsCanceled(const std::string& n, const std::string& p, const std::string& action) {
  TrackEvent("rewarded_cancel", AdParams("REWARDED", "Canceled", n, p, action));
}
void TrackingManager::OnRewardAdsClick(const std::string& n, const std::string& p, const std::string& action) {
  TrackEvent("rewarded_click", AdParams("REWARDED", "Click", n, p, action));
}
void TrackingManager::OnRewardAdsLoad(const std::string& n, const std::string& p) {
  TrackEvent("rewarded_load", AdParams("REWARDED", "Loaded", n, p));
}
void TrackingManager::OnRewardAdsLoadFailed(const std::string& n, const std::string& p) {
  TrackEvent("rewarded_load_fail", AdParams("REWARDED", "LoadFailed", n, p));
}
void TrackingManager::OnRewardAdsNoFill() { TrackEvent("rewarded_no_fill"); }
void TrackingManager::OnRewardInterShow(const std::string& n, const std::string& p, const std::string& action) {
  TrackEvent("reward_inter", AdParams("RWD_INTER", "Show", n, p, action));
}
void TrackingManager::OnRewardInterShowComplete(const std::string& n, const std::string& p) {
  TrackEvent("reward_inter_complete", AdParams("RWD_INTER", "RewardReceived", n, p));
}
void TrackingManager::OnRewardInterCancel(const std::string& n, const std::string& p, const std::string& action) {
  TrackEvent("reward_inter_cancel", AdParams("RWD_INTER", "Canceled", n, p, action));
}
void TrackingManager::OnRewardInterNoFill() { TrackEvent("reward_inter_no_fill"); }
void TrackingManager::OnNativeNoFill() { TrackEvent("native_no_fill"); }

void TrackingManager::OnAdmobAdRevenue(const ads::AdsValue& value) {
  char number[32];
  std::snprintf(number, sizeof number, "%.6f", value.ValueMicros());
  TrackEvent("admob_ad_revenue", {{"ad_unit", value.AdUnit()},
                                  {"ad_source", value.AdsSourceName()},
                                  {"value", number},
                                  {"currency", value.CurrencyCode()},
                                  {"precision", std::to_string(value.PrecisionType())},
                                  {"ad_format", value.AdsFormat()}});
  TrackEvent("ad_revenue_sdk", {{"ad_format", value.AdsFormat()}, {"currency", value.CurrencyCode()}, {"value", number}});
}

void TrackingManager::SendEvent(const TrackingEvent& trackingEvent) {
  TrackEvent(trackingEvent.name, trackingEvent.parameters);
}

void TrackingManager::TrackEvent(const std::string& name, std::map<std::string, std::string> parameters) {
  Tracked().push_back({name, std::move(parameters)});
}

const std::vector<TrackingManager::Event>& TrackingManager::TrackedEvents() { return Tracked(); }

}  // namespace zelko::tracking
