/*
 * Shows interstitials under a time cap and reports their events to tracking and to the ads facade.
 * ShowAds checks the cap, then looks for a ready displayer, and FullScreenController runs the
 * show. nextShowTime_ holds the cap's end, which shows and closed rewarded ads push forward.
 */
#include "monetization/ads/InterstitialController.h"

#include "monetization/ads/Ads.h"
#include "platform/PlayerPrefs.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

using tracking::TrackingManager;

InterstitialController::InterstitialController() : FullScreenController(AdsType::INTERSTITIAL) {
  UpdateNextShowTime();
  // Continues the count that OnAdsShow stores under the same key; without a stored value it starts
  // at 0.
  showCount_ = platform::PlayerPrefs::GetInt(kShowCountKey, 0);
}

void InterstitialController::Init() {
  if (AdsController* rewarded = Ads::GetAdsController(AdsType::REWARDED))
    rewardedHide_ = rewarded->onAdsHide.Connect([this](AdsDisplayer* d) { OnRewardedAdsHide(d); });
}

void InterstitialController::UpdateNextShowTime() {
  // Moved even while the cap is off, so switching it on later counts from the latest event. With a
  // duration of 30, an ad shown at 12:00:00 allows the next from 12:00:30 on, that second
  // included.
  nextShowTime_ = platform::Calendar::Now().AddSeconds(Ads::InterAdSkipDuration);
}

bool InterstitialController::ShouldShowAds() const {
  if (!Ads::InterAdSkipEnabled) return true;
  return nextShowTime_ <= platform::Calendar::Now();
}

void InterstitialController::ShowAds() {
  // forceShow skips the cap only; a ready displayer is still needed.
  if (forceShow || ShouldShowAds()) {
    if (AdsDisplayer* displayer = AvailableDisplayer()) {
      ShowDisplayer(displayer);
      UpdateNextShowTime();
      return;
    }
    // Reported only when the cap let the request through, so a request held back by the cap does
    // not count as a no fill.
    TrackingManager::OnInterstitialNoFill();
  }
  Ads::UpdateShowAdsComplete(AdsType::INTERSTITIAL, false);
}

void InterstitialController::OnAdsShow(AdsDisplayer* displayer) {
  ++showCount_;
  platform::PlayerPrefs::SetInt(kShowCountKey, showCount_);
  const std::string network = displayer->NetworkName();
  TrackingManager::OnInterstitialShow(network, displayer->Placement(), Ads::CustomAction);
  // Shows 2 to 10 send a second report that carries the count: the first show sends one report,
  // the fifth two, the eleventh one again.
  if (showCount_ >= 2 && showCount_ <= 10) TrackingManager::OnInterstitialShow(network, displayer->Placement(), showCount_);
  Ads::NotifyInterAdShowed(network, displayer->Placement());
}

void InterstitialController::OnAdsLoaded(AdsDisplayer* displayer) {
  AdsController::OnAdsLoaded(displayer);
  TrackingManager::OnInterstitialLoad(displayer->NetworkName(), displayer->Placement());
  Ads::NotifyInterAdLoaded(displayer->NetworkName(), displayer->Placement());
}

void InterstitialController::OnAdsLoadFailed(AdsDisplayer* displayer, int32_t code, const std::string& message) {
  TrackingManager::OnInterstitialLoadFailed(displayer->NetworkName(), displayer->Placement());
  Ads::NotifyInterAdLoadFailed(displayer->NetworkName(), displayer->Placement(), code, message);
}

void InterstitialController::OnAdsClicked(AdsDisplayer* displayer) {
  TrackingManager::OnInterstitialClick(displayer->NetworkName(), displayer->Placement());
  Ads::NotifyInterAdClicked(displayer->NetworkName(), displayer->Placement());
}

}  // namespace zelko::ads
