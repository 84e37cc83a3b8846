/*
 * Reports the events of rewarded ads and rewarded interstitials, while FullScreenController runs
 * the shows themselves. Both controllers start a show through ShowOneAtATime and differ in what
 * follows: the rewarded one keeps a stored show count and also notifies the ads facade, the
 * rewarded interstitial one only sends tracking events.
 */
#include "monetization/ads/RewardAdsController.h"

#include "monetization/ads/Ads.h"
#include "platform/PlayerPrefs.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

using tracking::TrackingManager;

// ---- rewarded ----

RewardAdsController::RewardAdsController() : FullScreenController(AdsType::REWARDED) {
  // Picks up the count that OnAdsShow writes back under this key, or 0 when none is stored.
  showCount_ = platform::PlayerPrefs::GetInt(kShowCountKey, 0);
}

// The tracking function is handed over as a plain pointer and is called only when no displayer is
// available, not when a request is dropped because an ad is on screen.
void RewardAdsController::ShowAds() { ShowOneAtATime(&TrackingManager::OnRewardAdsNoFill); }

void RewardAdsController::OnAdsShow(AdsDisplayer* displayer) {
  ++showCount_;
  // Stored at each show rather than at shutdown, so the count does not depend on an orderly exit.
  platform::PlayerPrefs::SetInt(kShowCountKey, showCount_);
  const std::string network = displayer->NetworkName();
  TrackingManager::OnRewardAdsShow(network, displayer->Placement(), Ads::CustomAction);
  // A second, numbered report goes out for shows 2 to 10 only: show 3 sends the usual report and
  // one with 3, show 11 just the usual one.
  if (showCount_ >= 2 && showCount_ <= 10) TrackingManager::OnRewardAdsShow(network, displayer->Placement(), showCount_);
  Ads::NotifyRewardedAdShowed(network, displayer->Placement());
}

void RewardAdsController::OnAdsShowComplete(AdsDisplayer* displayer) {
  TrackingManager::OnRewardAdsComplete(displayer->NetworkName(), displayer->Placement(), Ads::CustomAction);
  Ads::NotifyRewardedAdCompleted(displayer->NetworkName(), displayer->Placement());
}

void RewardAdsController::OnAdsCancel(AdsDisplayer* displayer) {
  TrackingManager::OnRewardAdsCanceled(displayer->NetworkName(), displayer->Placement(), Ads::CustomAction);
  Ads::NotifyRewardedAdCanceled(displayer->NetworkName(), displayer->Placement());
}

void RewardAdsController::OnAdsLoaded(AdsDisplayer* displayer) {
  // The base class handles the load first; tracking and the facade hear of it afterwards.
  AdsController::OnAdsLoaded(displayer);
  TrackingManager::OnRewardAdsLoad(displayer->NetworkName(), displayer->Placement());
  Ads::NotifyRewardedAdLoaded(displayer->NetworkName(), displayer->Placement());
}

void RewardAdsController::OnAdsLoadFailed(AdsDisplayer* displayer, int32_t code, const std::string& message) {
  // Tracking gets only the network and placement; the error code and message go to the facade
  // alone.
  TrackingManager::OnRewardAdsLoadFailed(displayer->NetworkName(), displayer->Placement());
  Ads::NotifyRewardedAdLoadFailed(displayer->NetworkName(), displayer->Placement(), code, message);
}

void RewardAdsController::OnAdsClicked(AdsDisplayer* displayer) {
  TrackingManager::OnRewardAdsClick(displayer->NetworkName(), displayer->Placement(), Ads::CustomAction);
  Ads::NotifyRewardedAdClicked(displayer->NetworkName(), displayer->Placement());
}

// ---- rewarded interstitial ----

void RewardInterController::ShowAds() { ShowOneAtATime(&TrackingManager::OnRewardInterNoFill); }

void RewardInterController::OnAdsShow(AdsDisplayer* displayer) {
  // ShowDisplayer sets current() before it raises the show event, so the report names the
  // displayer on screen. The argument serves only when nothing has been shown through this
  // controller.
  AdsDisplayer* shown = current() ? current() : displayer;
  TrackingManager::OnRewardInterShow(shown->NetworkName(), shown->Placement(), Ads::CustomAction);
}

void RewardInterController::OnAdsShowComplete(AdsDisplayer* displayer) {
  // current() is not cleared when a show ends, so a completion that arrives after the hide still
  // finds the displayer that was shown.
  AdsDisplayer* shown = current() ? current() : displayer;
  TrackingManager::OnRewardInterShowComplete(shown->NetworkName(), shown->Placement());
}

void RewardInterController::OnAdsCancel(AdsDisplayer* displayer) {
  AdsDisplayer* shown = current() ? current() : displayer;
  TrackingManager::OnRewardInterCancel(shown->NetworkName(), shown->Placement(), Ads::CustomAction);
}

}  // namespace zelko::ads
