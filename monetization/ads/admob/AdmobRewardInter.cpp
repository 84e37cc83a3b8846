/*
 * Drives the cycle of a rewarded interstitial: load, show, dismissal or failure, and load again.
 * The bridge's events move it along, with IsAdReady telling whether an ad is loaded, showing_
 * whether a show is open and isRewarded whether it has paid out.
 */
#include "monetization/ads/admob/AdmobRewardInter.h"

#include "monetization/ads/Ads.h"
#include "monetization/ads/admob/NativeAdmob.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

using Events = NativeAdmob::RewardedInterstitialEvent;

// The delayed call captures this, so it must not outlive the displayer.
AdmobRewardInter::~AdmobRewardInter() { reload_.Cancel(); }

void AdmobRewardInter::Init() {
  connections_.push_back(Events::OnAdsLoaded.Connect([this] { OnAdsLoaded(); }));
  connections_.push_back(Events::OnAdsFailedToLoad.Connect([this] { OnAdFailedToLoad(); }));
  connections_.push_back(Events::OnAdsDidPresentFullScreenContent.Connect([this] { OnAdDidPresent(); }));
  connections_.push_back(Events::OnAdsDidDismissFullScreenContent.Connect([this] { OnAdDidDismiss(); }));
  connections_.push_back(Events::OnAdsFailedToPresentFullScreenContent.Connect([this] { OnAdFailedToPresent(); }));
  connections_.push_back(
      Events::OnAdsRewarded.Connect([this](const std::string& type, int32_t amount) { OnAdRewarded(type, amount); }));
  connections_.push_back(
      Events::OnAdsPaidEvent.Connect([](const AdsValue& value) { tracking::TrackingManager::OnAdmobAdRevenue(value); }));
  Load();
}

void AdmobRewardInter::Load() { NativeAdmob::Call("LoadRewardedInterstitial", {Placement()}); }

void AdmobRewardInter::Show() {
  showing_ = true;
  // If the call itself fails, no event will follow to end the show, so it is ended here.
  if (!NativeAdmob::Call("ShowRewardedInterstitial", {})) OnAdFailedToPresent();
}

void AdmobRewardInter::OnAdsLoaded() {
  IsAdReady = true;
  onAdsLoaded();
}

void AdmobRewardInter::OnAdFailedToLoad() {
  // Cancelling first keeps at most one retry waiting, however many failures arrive.
  reload_.Cancel();
  reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
}

void AdmobRewardInter::OnAdDidPresent() {
  // Cleared for each presentation, so a reward from the previous ad can't count for this one.
  // OnAdRewarded has to set it before the dismissal reads it.
  isRewarded = false;
  onAdsShow();
  Ads::PauseGame();
}

void AdmobRewardInter::OnAdDidDismiss() {
  Ads::ResumeGame();
  Ads::UpdateShowAdsComplete(AdsType::RWD_INTER, isRewarded);
  if (isRewarded)
    onAdsShowCompleted();
  else
    onAdsCancel();
  showing_ = false;
  onAdsHide();
  // Dropped before Load, since the ad just shown is used up; OnAdsLoaded sets it again.
  IsAdReady = false;
  Load();
}

void AdmobRewardInter::OnAdFailedToPresent() {
  // The bridge says nothing more of this show: it ends here, without a reward, or the format would
  // stay blocked.
  const bool ending = showing_;
  showing_ = false;
  IsAdReady = false;
  // A failure reported with no show open skips the displayer callbacks but still reports
  // completion and loads again.
  if (ending) {
    onAdsShowFailed();
    onAdsHide();
  }
  Ads::UpdateShowAdsComplete(AdsType::RWD_INTER, false);
  Load();
}

void AdmobRewardInter::OnAdRewarded(const std::string&, int32_t) { isRewarded = true; }

}  // namespace zelko::ads
