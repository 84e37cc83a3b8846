/*
 * Shows banners and full-screen ads through the static calls of FBInstantPlugin. The three
 * full-screen formats share one class and differ only in their type and in the table of bridge
 * functions they pass to it. Init connects the four events and asks for the first ad; from there
 * the cycle runs through OnReady, Show, OnShowEnded and the next Load, with a delayed Load after a
 * failed one. EngineAds has no creators and throws for each type.
 */
#include "monetization/ads/fbinstant/FBInstantAds.h"

#include "monetization/ads/Ads.h"
#include "online/FBInstantPlugin.h"
#include "platform/ui/FlowErrors.h"

namespace zelko::ads {

using P = FBInstantPlugin;

const std::map<AdsType, FBInstantAds::DisplayerCreator>& FBInstantAds::adsDisplayerCreators() {
  static const std::map<AdsType, DisplayerCreator> creators{
      {AdsType::BANNER, [](FBInstantAds* n, const DisplayConfig& d) { return std::make_shared<FBInstantBanner>(n, d); }},
      {AdsType::INTERSTITIAL,
       [](FBInstantAds* n, const DisplayConfig& d) { return std::make_shared<FBInstantInterstitial>(n, d); }},
      {AdsType::REWARDED, [](FBInstantAds* n, const DisplayConfig& d) { return std::make_shared<FBInstantRewardAds>(n, d); }},
      {AdsType::RWD_INTER,
       [](FBInstantAds* n, const DisplayConfig& d) { return std::make_shared<FBInstantRewardInterAds>(n, d); }},
  };
  return creators;
}

std::shared_ptr<AdsDisplayer> FBInstantAds::CreateAdsDisplayer(AdsType type, const DisplayConfig& display) {
  const auto& creators = adsDisplayerCreators();
  const auto it = creators.find(type);
  if (it == creators.end())
    throw platform::NullReferenceException("USE_FB_INSTANT_ADS not defined. Can not find creators of " +
                                           ads::ToString(type));
  auto displayer = it->second(this, display);
  // Run here, once the object is fully built, because this network's own Init is empty and there
  // is no start event to wait for.
  displayer->Init();
  return displayer;
}

// Each show asks the bridge for the banner anew, as the banner's Load does nothing.
void FBInstantBanner::Show() { P::LoadBanner(Placement()); }
void FBInstantBanner::Hide() { P::HideBanner(); }

FBInstantFullScreenAds::~FBInstantFullScreenAds() { reload_.Cancel(); }

void FBInstantFullScreenAds::Init() {
  // The events are connected before Load, so that an answer given during that call is not missed.
  connections_.push_back(bridge_.ready().Connect([this] { OnReady(); }));
  connections_.push_back(bridge_.loadFailed().Connect([this] { OnLoadFailed(); }));
  connections_.push_back(bridge_.showSucceeded().Connect([this] { OnShowEnded(true); }));
  connections_.push_back(bridge_.showFailed().Connect([this] { OnShowEnded(false); }));
  Load();
}

void FBInstantFullScreenAds::Load() { bridge_.load(Placement()); }

void FBInstantFullScreenAds::Show() {
  // Paused before the page is asked and resumed in OnShowEnded whichever way the show ends, so the
  // game stands still until the page reports a result.
  Ads::PauseGame();
  bridge_.show();
  onAdsShow();
}

void FBInstantFullScreenAds::OnReady() {
  IsAdReady = true;
  onAdsLoaded();
}

void FBInstantFullScreenAds::OnLoadFailed() {
  // Drops a retry that is still waiting, so that repeated failures lead to one Load, timed from
  // the latest.
  reload_.Cancel();
  reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
}

void FBInstantFullScreenAds::OnShowEnded(bool succeeded) {
  // Cleared after a failed show too; OnReady sets it again once the next load is reported.
  IsAdReady = false;
  // Each type but INTERSTITIAL counts as rewarded: a RWD_INTER show that succeeds raises
  // onAdsShowCompleted, one that fails does not, and both go on to the same hide, resume and
  // report.
  const bool rewarded = Type() != AdsType::INTERSTITIAL;
  // The interstitial reports its end too, so its show leaves the controller either way; it earns nothing.
  if (rewarded && succeeded) onAdsShowCompleted();
  onAdsHide();
  Ads::ResumeGame();
  Ads::UpdateShowAdsComplete(Type(), succeeded);
  Load();
}

// The table is filled by position and must keep the order of Bridge's fields: load, show, ready,
// loadFailed, showSucceeded, showFailed. The last four have the same type, so swapping two of them
// still compiles but sends a result to the wrong handler. The same holds for the two constructors
// below.
FBInstantInterstitial::FBInstantInterstitial(AdsNetwork* network, DisplayConfig config)
    : FBInstantFullScreenAds(AdsType::INTERSTITIAL, network, std::move(config),
                             {&P::LoadInterstitial, &P::ShowInterstitial, &P::OnInterstitialAdReadyEvent,
                              &P::OnInterstitialAdLoadFailedEvent, &P::OnInterstitialAdShowSucceededEvent,
                              &P::OnInterstitialAdShowFailedEvent}) {}

FBInstantRewardAds::FBInstantRewardAds(AdsNetwork* network, DisplayConfig config)
    : FBInstantFullScreenAds(AdsType::REWARDED, network, std::move(config),
                             {&P::LoadRewardAd, &P::ShowRewardAd, &P::OnRewardedAdReadyEvent,
                              &P::OnRewardedAdLoadFailedEvent, &P::OnRewardedAdShowSucceededEvent,
                              &P::OnRewardedAdShowFailedEvent}) {}

FBInstantRewardInterAds::FBInstantRewardInterAds(AdsNetwork* network, DisplayConfig config)
    : FBInstantFullScreenAds(AdsType::RWD_INTER, network, std::move(config),
                             {&P::LoadRewardInterAd, &P::ShowRewardInterAd, &P::OnRewardInterReadyEvent,
                              &P::OnRewardInterLoadFailedEvent, &P::OnRewardInterShowSucceededEvent,
                              &P::OnRewardInterShowFailedEvent}) {}

const std::map<AdsType, FBInstantAds::DisplayerCreator>& EngineAds::adsDisplayerCreators() {
  static const std::map<AdsType, FBInstantAds::DisplayerCreator> none;
  return none;
}

std::shared_ptr<AdsDisplayer> EngineAds::CreateAdsDisplayer(AdsType type, const DisplayConfig&) {
  throw platform::NullReferenceException(
      "The engine's own ads are not enabled in this build. Can not find creators of " + ads::ToString(type));
}

}  // namespace zelko::ads
