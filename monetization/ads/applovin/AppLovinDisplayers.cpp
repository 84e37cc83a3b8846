/*
 * Connects three ad formats to MAX's callbacks and turns these into the displayer's own
 * notifications, the pausing of the game and the final report to Ads. The full-screen formats
 * connect their handlers before the first load and retry a failed load after
 * Ads::ReloadInterval(). For them showing_ spans one show: Show sets it, and the first callback
 * that closes or fails the show clears it and reports the result, so a second one reports nothing
 * more to Ads.
 */
#include "monetization/ads/applovin/AppLovinDisplayers.h"

#include "monetization/ads/Ads.h"
#include "monetization/ads/applovin/AppLovinAds.h"
#include "platform/Screen.h"
#include "platform/ads/MaxSdk.h"

namespace zelko::ads {

using platform::MaxAdInfo;
using platform::MaxErrorInfo;
using platform::MaxSdk;
using C = platform::MaxSdkCallbacks;

// ---- banner ----

AppLovinBanner::~AppLovinBanner() { reload_.Cancel(); }

// Converts the SDK's height from density-independent units to pixels, where 160 dpi means one
// pixel per unit: a height of 50 at 320 dpi gives 50 * 320 / 160 = 100. The width is left at 0.
platform::Vector2 AppLovinBanner::Size() const {
  return {0, platform::MaxSdkUtils::GetAdaptiveBannerHeight(-1) * platform::Screen::dpi() / 160};
}

void AppLovinBanner::Init() {
  connections_.push_back(C::Banner::OnAdClickedEvent.Connect([this](const std::string&, const MaxAdInfo&) { onAdsClicked(); }));
  connections_.push_back(C::Banner::OnAdLoadedEvent.Connect([this](const std::string&, const MaxAdInfo&) {
    IsAdReady = true;
    onAdsLoaded();
  }));
  connections_.push_back(C::Banner::OnAdLoadFailedEvent.Connect([this](const std::string&, const MaxErrorInfo& error) {
    IsAdReady = false;
    onAdsLoadFailed(error.Code, error.Message);
    reload_.Cancel();
    reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
  }));
  connections_.push_back(C::Banner::OnAdRevenuePaidEvent.Connect(&AppLovinAds::OnAdRevenuePaid));
  // Comes after the handlers are connected, so that no load result of the new banner is missed.
  MaxSdk::CreateBanner(Placement(), platform::MaxBannerPosition::BottomCenter);
  MaxSdk::SetBannerExtraParameter(Placement(), "adaptive_banner", "true");
  MaxSdk::SetBannerBackgroundColor(Placement(), platform::Color::black());
}

void AppLovinBanner::Show() { MaxSdk::ShowBanner(Placement()); }

void AppLovinBanner::Hide() { MaxSdk::HideBanner(Placement()); }

// ---- interstitial ----

AppLovinInterstitial::~AppLovinInterstitial() { reload_.Cancel(); }

bool AppLovinInterstitial::Available() const {
  return MaxSdk::IsInterstitialReady(Placement()) ||
         (!Placement2nd().empty() && MaxSdk::IsInterstitialReady(Placement2nd()));
}

void AppLovinInterstitial::Init() {
  connections_.push_back(C::Interstitial::OnAdLoadedEvent.Connect([this](const std::string&, const MaxAdInfo&) { onAdsLoaded(); }));
  connections_.push_back(C::Interstitial::OnAdLoadFailedEvent.Connect([this](const std::string&, const MaxErrorInfo& error) {
    onAdsLoadFailed(error.Code, error.Message);
    // Load asks for both ad units and either failure lands here. Cancelling the waiting retry
    // first means that two failures close together lead to one reload, timed from the later one.
    reload_.Cancel();
    reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
  }));
  connections_.push_back(C::Interstitial::OnAdDisplayedEvent.Connect([this](const std::string&, const MaxAdInfo&) {
    onAdsShow();
    Ads::PauseGame();
  }));
  connections_.push_back(C::Interstitial::OnAdDisplayFailedEvent.Connect(
      [this](const std::string&, const MaxErrorInfo&, const MaxAdInfo&) { EndShow(false); }));
  connections_.push_back(C::Interstitial::OnAdClickedEvent.Connect([this](const std::string&, const MaxAdInfo&) { onAdsClicked(); }));
  connections_.push_back(C::Interstitial::OnAdHiddenEvent.Connect([this](const std::string&, const MaxAdInfo&) { EndShow(true); }));
  connections_.push_back(C::Interstitial::OnAdRevenuePaidEvent.Connect(&AppLovinAds::OnAdRevenuePaid));
  Load();
}

void AppLovinInterstitial::Load() {
  MaxSdk::LoadInterstitial(Placement());
  if (!Placement2nd().empty()) MaxSdk::LoadInterstitial(Placement2nd());
}

void AppLovinInterstitial::Show() {
  // Set before anything is tried, because EndShow returns early without it: the last branch below
  // would otherwise end the show without reporting it.
  showing_ = true;
  if (MaxSdk::IsInterstitialReady(Placement())) {
    MaxSdk::ShowInterstitial(Placement());
  } else if (!Placement2nd().empty() && MaxSdk::IsInterstitialReady(Placement2nd())) {
    MaxSdk::ShowInterstitial(Placement2nd());
  } else {
    EndShow(false);
  }
}

// A show ends once, closed or failed; either way the next ads load. A failed show also ends the
// controller's showing state, or the app-open ads would stay switched off.
void AppLovinInterstitial::EndShow(bool shown) {
  if (!showing_) return;
  // Cleared before the notifications, so that a closing or failing callback arriving during them
  // finds the show already ended.
  showing_ = false;
  if (shown) {
    Load();
    onAdsHide();
    // Only this branch resumes the game, as the pause is made by the displayed handler and not by
    // Show.
    Ads::ResumeGame();
    Ads::UpdateShowAdsComplete(AdsType::INTERSTITIAL, true);
  } else {
    onAdsShowFailed();
    onAdsHide();
    Load();
    Ads::UpdateShowAdsComplete(AdsType::INTERSTITIAL, false);
  }
}

// ---- rewarded ----

AppLovinRewardAds::~AppLovinRewardAds() { reload_.Cancel(); }

// What the SDK has loaded, in every build.
bool AppLovinRewardAds::Available() const { return MaxSdk::IsRewardedAdReady(Placement()); }

void AppLovinRewardAds::Init() {
  connections_.push_back(C::Rewarded::OnAdLoadedEvent.Connect([this](const std::string&, const MaxAdInfo&) { onAdsLoaded(); }));
  connections_.push_back(C::Rewarded::OnAdLoadFailedEvent.Connect([this](const std::string&, const MaxErrorInfo& error) {
    onAdsLoadFailed(error.Code, error.Message);
    reload_.Cancel();
    reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
  }));
  connections_.push_back(C::Rewarded::OnAdDisplayedEvent.Connect([this](const std::string&, const MaxAdInfo&) {
    // Forgets the previous ad's reward. Without this, an ad closed early after a rewarded one
    // would still be reported as completed.
    videoCompleted = false;
    onAdsShow();
    Ads::PauseGame();
  }));
  connections_.push_back(C::Rewarded::OnAdDisplayFailedEvent.Connect(
      [this](const std::string&, const MaxErrorInfo&, const MaxAdInfo&) {
        onAdsShowFailed();
        Load();
        // Nothing more comes of this show: it ends here, without a reward, or the format would stay
        // blocked.
        if (!showing_) return;
        showing_ = false;
        onAdsHide();
        Ads::UpdateShowAdsComplete(AdsType::REWARDED, false);
      }));
  connections_.push_back(C::Rewarded::OnAdClickedEvent.Connect([this](const std::string&, const MaxAdInfo&) { onAdsClicked(); }));
  connections_.push_back(C::Rewarded::OnAdReceivedRewardEvent.Connect(
      [this](const std::string&, const std::string&, const MaxAdInfo&) { videoCompleted = true; }));
  connections_.push_back(C::Rewarded::OnAdHiddenEvent.Connect([this](const std::string&, const MaxAdInfo&) {
    if (!showing_) return;  // its show already ended
    showing_ = false;
    // The reward counts only if its event came before this one: displayed, reward, hidden reports
    // true, while displayed, hidden reports false.
    ReportClosed(videoCompleted);
    Load();
  }));
  connections_.push_back(C::Rewarded::OnAdRevenuePaidEvent.Connect(&AppLovinAds::OnAdRevenuePaid));
  Load();
}

void AppLovinRewardAds::Load() { MaxSdk::LoadRewardedAd(Placement()); }

void AppLovinRewardAds::Show() {
  // Set before the SDK call, since both the hidden and the display-failed handler need it to
  // report the end of the show. Readiness is not checked here, so the result comes from those
  // callbacks alone.
  showing_ = true;
  MaxSdk::ShowRewardedAd(Placement());
}

}  // namespace zelko::ads
