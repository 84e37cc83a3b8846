/*
 * Hands app-open ads over to the bridge and forwards their show, no-fill and revenue events to
 * tracking. The handlers capture nothing, and the two static switches need no instance.
 */
#include "monetization/ads/admob/AppOpenAd.h"

#include "monetization/ads/admob/NativeAdmob.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

using tracking::TrackingManager;

void AppOpenAd::Init() {
  using Events = NativeAdmob::AppOpenAdEvent;
  connections_.push_back(Events::OnAdShowed.Connect([](const std::string&) { TrackingManager::OnAppOpenAdShow(); }));
  connections_.push_back(Events::OnAdLoadedFailed.Connect(
      [](const std::string& adUnit) { TrackingManager::OnAppOpenAdNoFill(std::string("Admob"), adUnit); }));
  connections_.push_back(
      Events::onAdsPaidEvent.Connect([](const AdsValue& value) { TrackingManager::OnAdmobAdRevenue(value); }));
  // The wait is read once, here, so a change to delayForSeconds has to come before Init.
  NativeAdmob::Call("InitAppOpenAd", {Placement(), static_cast<int>(delayForSeconds)});
}

// The flag crosses to Java as the integer 1 or 0.
void AppOpenAd::SetDisplayable(bool displayable) { NativeAdmob::Call("SetAppOpenAdsDisplayable", {displayable ? 1 : 0}); }

void AppOpenAd::UpdateNextShowTime() { NativeAdmob::Call("UpdateAppOpenAdsTime", {}); }

}  // namespace zelko::ads
