/*
 * Forwards the app-open switch to the AdMob bridge and flips it around full-screen ads. Init
 * attaches to the rewarded and interstitial controllers, whose show and hide events then save,
 * clear and restore the switch.
 */
#include "monetization/ads/AppOpenAdsController.h"

#include "monetization/ads/Ads.h"
#include "monetization/ads/admob/AppOpenAd.h"

namespace zelko::ads {

void AppOpenAdsController::set_Displayable(bool value) {
  AdsController::set_Displayable(value);
  AppOpenAd::SetDisplayable(value);
}

// Ads must already hold those two controllers: one that is missing here is skipped and not looked
// up again.
void AppOpenAdsController::Init() {
  if (AdsController* rewarded = Ads::GetAdsController(AdsType::REWARDED)) {
    connections_.push_back(rewarded->onAdsShow.Connect([this](AdsDisplayer* d) { OnRewardedAdsShow(d); }));
    connections_.push_back(rewarded->onAdsHide.Connect([this](AdsDisplayer* d) { OnRewardedAdsHide(d); }));
  }
  if (AdsController* interstitial = Ads::GetAdsController(AdsType::INTERSTITIAL)) {
    connections_.push_back(interstitial->onAdsShow.Connect([this](AdsDisplayer* d) { OnInterstitialAdsShow(d); }));
    connections_.push_back(interstitial->onAdsHide.Connect([this](AdsDisplayer* d) { OnInterstitialAdsHide(d); }));
  }
}

void AppOpenAdsController::OnFullScreenShow() {
  // Saved before the switch goes off; the other way round would save false, and the hide would
  // leave app-open ads off.
  CachedDisplayable = Displayable();
  set_Displayable(false);
  UpdateNextShowTime();
}

void AppOpenAdsController::OnFullScreenHide() {
  set_Displayable(CachedDisplayable);
  UpdateNextShowTime();
}

void AppOpenAdsController::UpdateNextShowTime() {
  if (Ads::AppOpenAdSkipEnabled) AppOpenAd::UpdateNextShowTime();
}

}  // namespace zelko::ads
