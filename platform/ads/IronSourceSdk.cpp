/*
 * Drives one mediation agent over three simulated ads, made on first use and kept by name. Each
 * ad's signals are translated once, in Unit, into process-wide events that listeners connect to.
 * Pre-bids wait in the agent until a banner or interstitial load takes one; the bid then follows
 * the ad to its impression. Rewarded videos take no bid and reload themselves after a show or a
 * failure. A reset clears agent, bids and event listeners together.
 */
#include "platform/ads/IronSourceSdk.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Application.h"

namespace platform {

Event<IronSourceImpressionData> IronSourceEvents::onImpressionDataReadyEvent;
Event<> IronSourceEvents::onBannerAdLoadedEvent;
Event<IronSourceError> IronSourceEvents::onBannerAdLoadFailedEvent;
Event<> IronSourceEvents::onBannerAdClickedEvent;
Event<> IronSourceEvents::onBannerAdScreenPresentedEvent;
Event<> IronSourceEvents::onBannerAdScreenDismissedEvent;
Event<> IronSourceEvents::onBannerAdLeftApplicationEvent;
Event<> IronSourceEvents::onInterstitialAdReadyEvent;
Event<IronSourceError> IronSourceEvents::onInterstitialAdLoadFailedEvent;
Event<> IronSourceEvents::onInterstitialAdOpenedEvent;
Event<> IronSourceEvents::onInterstitialAdShowSucceededEvent;
Event<IronSourceError> IronSourceEvents::onInterstitialAdShowFailedEvent;
Event<> IronSourceEvents::onInterstitialAdClickedEvent;
Event<> IronSourceEvents::onInterstitialAdClosedEvent;
Event<> IronSourceEvents::onRewardedVideoAdOpenedEvent;
Event<std::string> IronSourceEvents::onRewardedVideoAdClickedEvent;
Event<> IronSourceEvents::onRewardedVideoAdClosedEvent;
Event<> IronSourceEvents::onRewardedVideoAdAvailableEvent;
Event<std::string> IronSourceEvents::onRewardedVideoAdRewardedEvent;
Event<IronSourceError> IronSourceEvents::onRewardedVideoAdShowFailedEvent;

namespace {

constexpr const char* kBannerUnit = "banner";
constexpr const char* kInterstitialUnit = "interstitial";
// Names the ad in units_ and in impressions. It differs from IronSourceAdUnits::REWARDED_VIDEO
// ("rewardedvideo"), which init looks for, so the two can't be swapped.
constexpr const char* kRewardedUnit = "rewarded_video";

// Bids taken by the loads under way. They move to the agent's bannerBid_ and interstitialBid_ only
// when the load succeeds, so an ad already on screen goes on reporting its own bid while the next
// one loads.
struct Bids {
  std::string loadingBanner, loadingInterstitial;
};

// Listeners are static and would outlive a reset without this. The lists are split by argument
// type because one loop can hold only one pointer type; a new event has to be added here too.
void ClearEvents() {
  using E = IronSourceEvents;
  E::onImpressionDataReadyEvent.Clear();
  for (auto* e : {&E::onBannerAdLoadedEvent, &E::onBannerAdClickedEvent, &E::onBannerAdScreenPresentedEvent,
                  &E::onBannerAdScreenDismissedEvent, &E::onBannerAdLeftApplicationEvent, &E::onInterstitialAdReadyEvent,
                  &E::onInterstitialAdOpenedEvent, &E::onInterstitialAdShowSucceededEvent,
                  &E::onInterstitialAdClickedEvent, &E::onInterstitialAdClosedEvent, &E::onRewardedVideoAdOpenedEvent,
                  &E::onRewardedVideoAdClosedEvent, &E::onRewardedVideoAdAvailableEvent})
    e->Clear();
  for (auto* e : {&E::onBannerAdLoadFailedEvent, &E::onInterstitialAdLoadFailedEvent,
                  &E::onInterstitialAdShowFailedEvent, &E::onRewardedVideoAdShowFailedEvent})
    e->Clear();
  E::onRewardedVideoAdClickedEvent.Clear();
  E::onRewardedVideoAdRewardedEvent.Clear();
}

Bids& TheBids() {
  static Bids bids;
  return bids;
}

}  // namespace

IronSourceAgent& IronSourceAgent::Agent() {
  static auto* agent = [] {
    auto* a = new IronSourceAgent();
    // The agent is replaced in place, so references from Agent() and the this held by the ad
    // handlers keep pointing at a live object. Its units and connections go with the old value.
    Application::AddResetHook([a] {
      *a = IronSourceAgent();
      TheBids() = Bids{};
      ClearEvents();
    });
    return a;
  }();
  return *agent;
}

void IronSourceAgent::setMetaData(const std::string& key, const std::string& value) { metaData_[key] = value; }
void IronSourceAgent::shouldTrackNetworkState(bool track) { trackNetworkState_ = track; }
void IronSourceAgent::setConsent(bool consent) { consent_ = consent; }
void IronSourceAgent::validateIntegration() { ++validations_; }
void IronSourceAgent::setAdaptersDebug(bool enabled) { adaptersDebug_ = enabled; }
void IronSourceAgent::onApplicationPause(bool paused) { paused_ = paused; }
// A later bid under the same key replaces one that no load has taken yet.
void IronSourceAgent::setNetworkData(const std::string& networkKey, const std::string& data) {
  networkData_[networkKey] = data;
}

// Consent is handed over as it stands now, so setConsent has to come before init to count here.
void IronSourceAgent::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
  appKey_ = appKey;
  adUnits_ = adUnits;
  SimulatedAdNetwork::Get(kNetwork)->Initialize(appKey, consent_, {});
  // Only the list given to init starts the rewarded cycle; the other formats wait for their load
  // calls.
  if (std::find(adUnits.begin(), adUnits.end(), IronSourceAdUnits::REWARDED_VIDEO) != adUnits.end()) LoadRewarded();
}

// Only looks up: null until the ad was made, where Unit would make it.
SimulatedAd* IronSourceAgent::unit(const std::string& adUnit) const {
  auto it = units_.find(adUnit);
  return it == units_.end() ? nullptr : it->second.get();
}

// Takes the first bid, in order of network key, whose JSON has the format as a top-level key. The
// entry is removed, so a bid serves one load: with one banner bid set, the first loadBanner takes
// it and the second gets "".
std::string IronSourceAgent::TakeBid(const char* format) {
  for (auto it = networkData_.begin(); it != networkData_.end(); ++it) {
    // Parsing without exceptions turns malformed text into a value that is no object, so such an
    // entry is passed over and stays in the map.
    const auto data = nlohmann::json::parse(it->second, nullptr, false);
    if (data.is_object() && data.contains(format)) {
      std::string taken = std::move(it->second);
      networkData_.erase(it);
      return taken;
    }
  }
  return {};
}

// Only whether the bid is empty matters here; its content is not read. With reportsRevenue off,
// revenue stays unset, which listeners can tell from a revenue of 0.
void IronSourceAgent::Impression(const char* adUnit, const AdPaid& paid, const std::string& bid) {
  IronSourceImpressionData data;
  data.adUnit = adUnit;
  data.adNetwork = bid.empty() ? "ironSource" : "APS";
  data.instanceName = bid.empty() ? "Bidding" : "APS Bid";
  if (reportsRevenue) data.revenue = paid.value;
  IronSourceEvents::onImpressionDataReadyEvent(data);
}

// Makes and wires the ad on the first call and returns the same one afterwards, so each signal is
// connected once. The format counts only on that first call, as ads are kept by name alone.
SimulatedAd& IronSourceAgent::Unit(AdFormat format, const char* adUnit) {
  auto& slot = units_[adUnit];
  if (slot) return *slot;
  slot = SimulatedAdNetwork::Get(kNetwork)->CreateAd(format, adUnit);
  SimulatedAd& unit = *slot;
  using E = IronSourceEvents;
  switch (format) {
    case AdFormat::Banner:
      connections_.push_back(unit.onLoaded.Connect([this] {
        bannerBid_ = TheBids().loadingBanner;
        E::onBannerAdLoadedEvent();
      }));
      connections_.push_back(unit.onLoadFailed.Connect(
          [](int code, const std::string& message) { E::onBannerAdLoadFailedEvent({code, message}); }));
      connections_.push_back(unit.onClicked.Connect([] { E::onBannerAdClickedEvent(); }));
      connections_.push_back(unit.onPaid.Connect([this](const AdPaid& paid) { Impression(kBannerUnit, paid, bannerBid_); }));
      break;
    case AdFormat::Interstitial:
      connections_.push_back(unit.onLoaded.Connect([this] {
        interstitialBid_ = TheBids().loadingInterstitial;
        E::onInterstitialAdReadyEvent();
      }));
      connections_.push_back(unit.onLoadFailed.Connect(
          [](int code, const std::string& message) { E::onInterstitialAdLoadFailedEvent({code, message}); }));
      // One opening raises two events, opened first and then show succeeded.
      connections_.push_back(unit.onOpened.Connect([] {
        E::onInterstitialAdOpenedEvent();
        E::onInterstitialAdShowSucceededEvent();
      }));
      connections_.push_back(unit.onShowFailed.Connect(
          [](int code, const std::string& message) { E::onInterstitialAdShowFailedEvent({code, message}); }));
      connections_.push_back(unit.onClicked.Connect([] { E::onInterstitialAdClickedEvent(); }));
      connections_.push_back(unit.onClosed.Connect([](bool) { E::onInterstitialAdClosedEvent(); }));
      connections_.push_back(
          unit.onPaid.Connect([this](const AdPaid& paid) { Impression(kInterstitialUnit, paid, interstitialBid_); }));
      break;
    default:  // rewarded video
      connections_.push_back(unit.onLoaded.Connect([] { E::onRewardedVideoAdAvailableEvent(); }));
      // A failed load raises no event; it is tried again after kRetrySeconds (10), and again after
      // each further failure. The timer holds the ad weakly, so a reset in the meantime ends the
      // cycle.
      connections_.push_back(unit.onLoadFailed.Connect([&unit](int, const std::string&) {
        std::weak_ptr<SimulatedAd> weak = unit.weak_from_this();
        SimulatedAdNetwork::After(kRetrySeconds, [weak] {
          if (auto u = weak.lock()) u->Load();
        });
      }));
      connections_.push_back(unit.onOpened.Connect([] { E::onRewardedVideoAdOpenedEvent(); }));
      connections_.push_back(unit.onClicked.Connect([this] { E::onRewardedVideoAdClickedEvent(showingPlacement_); }));
      // The event goes out before the reload, so a listener runs while no new load has been asked
      // for yet.
      connections_.push_back(unit.onShowFailed.Connect([this](int code, const std::string& message) {
        E::onRewardedVideoAdShowFailedEvent({code, message});
        LoadRewarded();
      }));
      connections_.push_back(unit.onClosed.Connect([this](bool earned) {
        // Copied first, because a listener may start another show and so change showingPlacement_
        // before the reward is reported.
        const std::string placement = showingPlacement_;
        // An earned reward comes once, on the side of the close event that rewardAfterClose picks:
        // rewarded then closed when false, closed then rewarded when true. An unearned close
        // raises closed alone.
        if (earned && !rewardAfterClose) E::onRewardedVideoAdRewardedEvent(placement);
        E::onRewardedVideoAdClosedEvent();
        if (earned && rewardAfterClose) E::onRewardedVideoAdRewardedEvent(placement);
        LoadRewarded();
      }));
      // The empty bid makes a rewarded impression name "ironSource" as its network.
      connections_.push_back(unit.onPaid.Connect([this](const AdPaid& paid) { Impression(kRewardedUnit, paid, {}); }));
      break;
  }
  return unit;
}

void IronSourceAgent::LoadRewarded() { Unit(AdFormat::Rewarded, kRewardedUnit).Load(); }

// Size and position have no effect. The bid has to be in place before Load, as the loaded handler
// copies it; a load without a bid is still logged, as "", and a failed load does not put its bid
// back.
void IronSourceAgent::loadBanner(IronSourceBannerSize, IronSourceBannerPosition) {
  TheBids().loadingBanner = TakeBid("banner");
  bannerLoads_.push_back(TheBids().loadingBanner);
  Unit(AdFormat::Banner, kBannerUnit).Load();
}

void IronSourceAgent::displayBanner() {
  bannerDisplayed_ = true;
  Unit(AdFormat::Banner, kBannerUnit).Show();
}

void IronSourceAgent::hideBanner() {
  bannerDisplayed_ = false;
  Unit(AdFormat::Banner, kBannerUnit).Hide();
}

// Asking makes the ad if needed but does not load it.
bool IronSourceAgent::isInterstitialReady() { return Unit(AdFormat::Interstitial, kInterstitialUnit).IsReady(); }

void IronSourceAgent::loadInterstitial() {
  TheBids().loadingInterstitial = TakeBid("interstitial");
  interstitialLoads_.push_back(TheBids().loadingInterstitial);
  Unit(AdFormat::Interstitial, kInterstitialUnit).Load();
}

void IronSourceAgent::showInterstitial() { Unit(AdFormat::Interstitial, kInterstitialUnit).Show(); }

// Goes through the lookup, so asking before init leaves no rewarded ad behind and answers false.
bool IronSourceAgent::isRewardedVideoAvailable() {
  SimulatedAd* rewarded = unit(kRewardedUnit);
  return rewarded && rewarded->IsReady();
}

void IronSourceAgent::showRewardedVideo() { showRewardedVideo(kDefaultRewardedPlacement); }

void IronSourceAgent::showRewardedVideo(const std::string& placementName) {
  // Set before Show, because the click and close handlers read the placement from here.
  lastRewardedPlacement_ = showingPlacement_ = placementName;
  Unit(AdFormat::Rewarded, kRewardedUnit).Show();
}

}  // namespace platform
