#pragma once
// Names the analytics events and routes them to the configured vendors.
#include <map>
#include <string>
#include <vector>

#include "core/util/Singleton.h"
#include "tracking/TrackingEvent.h"

namespace zelko::ads {
class AdsValue;
}

namespace zelko::tracking {

class TrackingManager : public SingletonMono<TrackingManager> {
 public:
  struct Event {
    std::string name;
    std::map<std::string, std::string> parameters;
  };

  // Called when a boot completes; nothing is sent for it.
  static void OnGameStart();
  // "enter_view" with the parameter "view".
  static void OnEnterView(const std::string& view);
  // "spend_virtual_currency" with "value" (negative for a spend), "virtual_currency_name", "item_name".
  static void OnSpendCurrency(long long value, const std::string& currency, const std::string& itemName);
  // "earn_virtual_currency" with "value", "virtual_currency_name", "source".
  static void OnEarnCurrency(long long value, const std::string& currency, const std::string& source);

  // Ads: network is the network's name, placement the ad unit, action the request's action name and
  // count the number of ads of the format opened since install.
  static void OnBannerShow(const std::string& network, const std::string& placement);
  static void OnBannerLoad(const std::string& network, const std::string& placement);
  static void OnBannerLoadFailed(const std::string& network, const std::string& placement);
  static void OnBannerNoFill();
  static void OnInterstitialShow(const std::string& network, const std::string& placement, const std::string& action);
  static void OnInterstitialShow(const std::string& network, const std::string& placement, int count);
  static void OnInterstitialLoad(const std::string& network, const std::string& placement);
  static void OnInterstitialLoadFailed(const std::string& network, const std::string& placement);
  static void OnInterstitialClick(const std::string& network, const std::string& placement);
  static void OnInterstitialNoFill();
  static void OnRewardAdsShow(const std::string& network, const std::string& placement, const std::string& action);
  static void OnRewardAdsShow(const std::string& network, const std::string& placement, int count);
  static void OnRewardAdsComplete(const std::string& network, const std::string& placement, const std::string& action);
  static void OnRewardAdsCanceled(const std::string& network, const std::string& placement, const std::string& action);
  static void OnRewardAdsClick(const std::string& network, const std::string& placement, const std::string& action);
  static void OnRewardAdsLoad(const std::string& network, const std::string& placement);
  static void OnRewardAdsLoadFailed(const std::string& network, const std::string& placement);
  static void OnRewardAdsNoFill();
  static void OnRewardInterShow(const std::string& network, const std::string& placement, const std::string& action);
  static void OnRewardInterShowComplete(const std::string& network, const std::string& placement);
  static void OnRewardInterCancel(const std::string& network, const std::string& placement, const std::string& action);
  static void OnRewardInterNoFill();
  static void OnNativeNoFill();
  // "admob_ad_revenue" then "ad_revenue_sdk", with the ad's paid value.
  static void OnAdmobAdRevenue(const ads::AdsValue& value);

  // Routes the event to the configured vendors.
  static void SendEvent(const TrackingEvent& trackingEvent);

  // Until vendors are configured, events go nowhere; the ones raised are kept here for tests.
  static void TrackEvent(const std::string& name, std::map<std::string, std::string> parameters = {});
  static const std::vector<Event>& TrackedEvents();

  // Called by the system boot step; the vendors are not configured yet, so nothing starts.
  static void Init();
  // "auth_required", "auth_failed" and "auth_success", without parameters.
  static void OnAuthRequired();
  static void OnAuthFailed();
  static void OnAuthSuccess();
  // Tells the vendors that the user `authId` has logged in; there are none yet.
  static void OnUserLogin(const std::string& authId);
};

}  // namespace zelko::tracking
