/*
 * Turns SDK-wide ironSource events into the displayer callbacks that the rest of the ads code
 * hears, and starts the loads behind them. A banner or interstitial load goes from Load to an
 * Amazon bid, then to the SDK, and comes back as a loaded or failed event; a failure schedules
 * another Load. Where the network has no pre-bids, the bid step is skipped. Init must run before a
 * displayer can hear any of these events. Rewarded video has no load step here and only tracks
 * whether the reward was earned between opening and closing.
 */
#include "monetization/ads/ironsource/IronSourceDisplayers.h"

#include <functional>

#include "monetization/ads/Ads.h"
#include "monetization/ads/ironsource/IronSourceAds.h"
#include "platform/Screen.h"
#include "platform/ads/IronSourceSdk.h"

namespace zelko::ads {

using platform::IronSourceAgent;
using platform::IronSourceError;
using platform::IronSourceEvents;

namespace {

// Sends a bid for the slot; `load` then runs with the bid's network data, or with none when it fails.
// An earlier bid still under way answers too, and loads on its own.
void PreBid(const std::shared_ptr<platform::ApsAdRequest>& request, const std::shared_ptr<bool>& alive,
            std::function<std::string(const std::string&, const platform::ApsAdResponse&)> networkData,
            void (*load)()) {
  // The handlers hold the token weakly. A shared copy would keep it alive after the displayer is
  // destroyed, and the expired() test could then never stop a late answer.
  std::weak_ptr<bool> weak = alive;
  // The slot id is copied out so that the handlers need not capture the request, which stores them
  // and would then keep itself alive.
  const std::string slot = request->slotId();
  request->onSuccess.Add([weak, slot, networkData, load](const platform::ApsAdResponse& response) {
    if (weak.expired()) return;
    // The bid's data has to reach the SDK before load(), because the load that follows is the one
    // meant to use it.
    IronSourceAgent::Agent().setNetworkData(platform::ApsMediationUtils::kIronSourceNetworkKey,
                                            networkData(slot, response));
    load();
  });
  request->onFailed.Add([weak, load](const platform::ApsAdError&) {
    if (!weak.expired()) load();
  });
  // Sent last, so that both handlers are attached before an answer can arrive.
  request->LoadAd();
}

// A free function that needs no displayer, so PreBid can take it as a plain function pointer.
void LoadBanner() {
  IronSourceAgent::Agent().loadBanner(platform::IronSourceBannerSize::SMART, platform::IronSourceBannerPosition::BOTTOM);
}

void LoadInterstitial() { IronSourceAgent::Agent().loadInterstitial(); }

}  // namespace

// ---- banner ----

IronSourceBanner::IronSourceBanner(AdsNetwork* network, DisplayConfig config)
    : AutoHideDisplayer(AdsType::BANNER, network, std::move(config)) {}

// A waiting retry holds a raw pointer to this displayer, so it is cancelled before the object
// goes.
IronSourceBanner::~IronSourceBanner() { reload_.Cancel(); }

// The cast is unchecked: it relies on the displayer having been created with an IronSourceAds, as
// the creators table does.
bool IronSourceBanner::PreBids() const { return static_cast<IronSourceAds*>(GetAdsNetwork())->PreBids(); }

// Converts the height to pixels on the scale where 160 dpi is one pixel per unit: at 320 dpi it is
// 50 * 320 / 160 = 100. The width is left at 0.
platform::Vector2 IronSourceBanner::Size() const { return {0, 50 * platform::Screen::dpi() / 160}; }

// Connects the handlers only; unlike the interstitial, the banner does not start a load here.
void IronSourceBanner::Init() {
  connections_.push_back(IronSourceEvents::onBannerAdLoadedEvent.Connect([this] {
    IsAdReady = true;
    onAdsLoaded();
  }));
  connections_.push_back(IronSourceEvents::onBannerAdLoadFailedEvent.Connect([this](const IronSourceError& error) {
    IsAdReady = false;
    onAdsLoadFailed(error.getCode(), error.getDescription());
    // Cancelling first leaves at most one retry waiting, even when several failures arrive within
    // one reload interval.
    reload_.Cancel();
    reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
  }));
  connections_.push_back(IronSourceEvents::onBannerAdClickedEvent.Connect([this] { onAdsClicked(); }));
}

void IronSourceBanner::Load() { LoadAPSBanner(); }

// Reached from Load, including its retries, and from the network's handler for banner impressions.
// Each call with pre-bids makes a new request and replaces the stored one.
void IronSourceBanner::LoadAPSBanner() {
  if (!PreBids()) {
    LoadBanner();
    return;
  }
  bannerAdRequest = platform::MakeApsBannerRequest(320, 50, Config().amazonSlotId);
  PreBid(bannerAdRequest, alive_, &platform::ApsMediationUtils::GetBannerNetworkData, &LoadBanner);
}

void IronSourceBanner::Show() { IronSourceAgent::Agent().displayBanner(); }

void IronSourceBanner::Hide() { IronSourceAgent::Agent().hideBanner(); }

// ---- interstitial ----

IronSourceInterstitial::IronSourceInterstitial(AdsNetwork* network, DisplayConfig config)
    : AutoHideDisplayer(AdsType::INTERSTITIAL, network, std::move(config)) {}

IronSourceInterstitial::~IronSourceInterstitial() { reload_.Cancel(); }

bool IronSourceInterstitial::PreBids() const { return static_cast<IronSourceAds*>(GetAdsNetwork())->PreBids(); }

// What the SDK has loaded, in every build.
bool IronSourceInterstitial::Available() const { return IronSourceAgent::Agent().isInterstitialReady(); }

// Connects every handler before the first Load at the end, so that the outcome of that load is
// heard.
void IronSourceInterstitial::Init() {
  connections_.push_back(IronSourceEvents::onInterstitialAdReadyEvent.Connect([this] { onAdsLoaded(); }));
  connections_.push_back(IronSourceEvents::onInterstitialAdLoadFailedEvent.Connect([this](const IronSourceError& error) {
    onAdsLoadFailed(error.getCode(), error.getDescription());
    reload_.Cancel();
    reload_ = Ads::CallDelay(Ads::ReloadInterval(), [this] { Load(); });
  }));
  connections_.push_back(IronSourceEvents::onInterstitialAdOpenedEvent.Connect([] { Ads::PauseGame(); }));
  connections_.push_back(IronSourceEvents::onInterstitialAdShowSucceededEvent.Connect([this] { onAdsShow(); }));
  connections_.push_back(IronSourceEvents::onInterstitialAdClickedEvent.Connect([this] { onAdsClicked(); }));
  // The next load is started before the hide is reported and the game resumes. The show is
  // reported complete last, when the game is already running again.
  connections_.push_back(IronSourceEvents::onInterstitialAdClosedEvent.Connect([this] {
    Load();
    onAdsHide();
    Ads::ResumeGame();
    Ads::UpdateShowAdsComplete(AdsType::INTERSTITIAL, true);
  }));
  connections_.push_back(IronSourceEvents::onInterstitialAdShowFailedEvent.Connect([this](const IronSourceError&) {
    // The SDK reports nothing more of this show: it ends here, and the next ad loads.
    onAdsShowFailed();
    // A failed show is also reported as hidden, so code waiting for the end of the show gets it on
    // this path too.
    onAdsHide();
    Ads::UpdateShowAdsComplete(AdsType::INTERSTITIAL, false);
    Load();
  }));
  Load();
}

void IronSourceInterstitial::Load() { LoadAPSInterVideo(); }

void IronSourceInterstitial::LoadAPSInterVideo() {
  if (!PreBids()) {
    LoadInterstitial();
    return;
  }
  // The bid asks for a video in the screen's current shape: 320 x 480 in either portrait
  // orientation, 480 x 320 in any other. It is read at each load, so a rotation affects the next
  // bid and not one already sent.
  const auto orientation = platform::Screen::orientation();
  const bool portrait = orientation == platform::ScreenOrientation::Portrait ||
                        orientation == platform::ScreenOrientation::PortraitUpsideDown;
  interstitialVideoAdRequest =
      platform::MakeApsVideoRequest(portrait ? 320 : 480, portrait ? 480 : 320, Config().amazonSlotId);
  PreBid(interstitialVideoAdRequest, alive_, &platform::ApsMediationUtils::GetInterstitialNetworkData,
         &LoadInterstitial);
}

void IronSourceInterstitial::Show() { IronSourceAgent::Agent().showInterstitial(); }

// ---- rewarded video ----

// What the SDK has loaded, in every build.
bool IronSourceRewardAds::Available() const { return IronSourceAgent::Agent().isRewardedVideoAvailable(); }

// Connects handlers without loading, and no failure here schedules a reload, since the SDK fetches
// these videos itself.
void IronSourceRewardAds::Init() {
  connections_.push_back(IronSourceEvents::onRewardedVideoAdAvailableEvent.Connect([this] { onAdsLoaded(); }));
  connections_.push_back(IronSourceEvents::onRewardedVideoAdClickedEvent.Connect([this](const std::string&) { onAdsClicked(); }));
  connections_.push_back(IronSourceEvents::onRewardedVideoAdOpenedEvent.Connect([this] {
    // Cleared at each opening, so a reward earned in an earlier video cannot count for this one.
    videoCompleted = false;
    onAdsShow();
    Ads::PauseGame();
  }));
  connections_.push_back(
      IronSourceEvents::onRewardedVideoAdRewardedEvent.Connect([this](const std::string&) { videoCompleted = true; }));
  // The result is decided at closing from the flag: opened, rewarded, closed reports true, while
  // opened, closed reports false.
  connections_.push_back(IronSourceEvents::onRewardedVideoAdClosedEvent.Connect([this] { ReportClosed(videoCompleted); }));
  connections_.push_back(IronSourceEvents::onRewardedVideoAdShowFailedEvent.Connect([this](const IronSourceError&) {
    onAdsShowFailed();
    onAdsHide();
    Ads::UpdateShowAdsComplete(AdsType::REWARDED, false);
  }));
}

// Without a placement name the SDK falls back to its default placement.
void IronSourceRewardAds::Show() {
  if (Placement().empty())
    IronSourceAgent::Agent().showRewardedVideo();
  else
    IronSourceAgent::Agent().showRewardedVideo(Placement());
}

}  // namespace zelko::ads
