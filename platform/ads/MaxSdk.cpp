/*
 * Serves banners, interstitials and rewarded ads by ad unit id over the local ad network. Calls
 * find or make a simulated ad in one shared state, and Get wires its signals once to static
 * callbacks that carry the unit id. Banners that fail to load try again by themselves; full-screen
 * ads load only when asked. A reset empties the state and the callbacks' listeners.
 */
#include "platform/ads/MaxSdk.h"

#include "platform/Application.h"

namespace platform {

Event<MaxSdkConfiguration> MaxSdkCallbacks::OnSdkInitializedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Banner::OnAdLoadedEvent;
Event<std::string, MaxErrorInfo> MaxSdkCallbacks::Banner::OnAdLoadFailedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Banner::OnAdClickedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Banner::OnAdRevenuePaidEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Banner::OnAdExpandedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Banner::OnAdCollapsedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Interstitial::OnAdLoadedEvent;
Event<std::string, MaxErrorInfo> MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Interstitial::OnAdDisplayedEvent;
Event<std::string, MaxErrorInfo, MaxAdInfo> MaxSdkCallbacks::Interstitial::OnAdDisplayFailedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Interstitial::OnAdHiddenEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Interstitial::OnAdClickedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Interstitial::OnAdRevenuePaidEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Rewarded::OnAdLoadedEvent;
Event<std::string, MaxErrorInfo> MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent;
Event<std::string, MaxErrorInfo, MaxAdInfo> MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Rewarded::OnAdHiddenEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Rewarded::OnAdClickedEvent;
Event<std::string, std::string, MaxAdInfo> MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent;
Event<std::string, MaxAdInfo> MaxSdkCallbacks::Rewarded::OnAdRevenuePaidEvent;

namespace {

// An ad together with the connections to its signals, so that clearing the map drops both.
struct Unit {
  std::shared_ptr<SimulatedAd> ad;
  std::vector<Connection> connections;
};

struct State {
  std::string sdkKey;
  bool initialized = false;
  int debugger = 0;
  // What was asked of each banner, kept apart from the ads: an entry can exist before its ad does.
  std::map<std::string, MaxSdk::BannerState> banners;
  // Keyed by format as well as id, so one id used for an interstitial and a rewarded ad makes two
  // separate ads.
  std::map<std::pair<AdFormat, std::string>, Unit> units;
  // Full-screen ads asked to show, both formats in one list in call order, whether or not the show
  // succeeds.
  std::vector<std::string> shown;
};

// Static listeners would otherwise carry over a reset. Each loop covers the events of one argument
// type; a callback added to the class needs a place here as well.
void ClearCallbacks() {
  using C = MaxSdkCallbacks;
  C::OnSdkInitializedEvent.Clear();
  for (auto* e : {&C::Banner::OnAdLoadedEvent, &C::Banner::OnAdClickedEvent, &C::Banner::OnAdRevenuePaidEvent,
                  &C::Banner::OnAdExpandedEvent, &C::Banner::OnAdCollapsedEvent, &C::Interstitial::OnAdLoadedEvent,
                  &C::Interstitial::OnAdDisplayedEvent, &C::Interstitial::OnAdHiddenEvent,
                  &C::Interstitial::OnAdClickedEvent, &C::Interstitial::OnAdRevenuePaidEvent,
                  &C::Rewarded::OnAdLoadedEvent, &C::Rewarded::OnAdDisplayedEvent, &C::Rewarded::OnAdHiddenEvent,
                  &C::Rewarded::OnAdClickedEvent, &C::Rewarded::OnAdRevenuePaidEvent})
    e->Clear();
  for (auto* e : {&C::Banner::OnAdLoadFailedEvent, &C::Interstitial::OnAdLoadFailedEvent,
                  &C::Rewarded::OnAdLoadFailedEvent})
    e->Clear();
  C::Interstitial::OnAdDisplayFailedEvent.Clear();
  C::Rewarded::OnAdDisplayFailedEvent.Clear();
  C::Rewarded::OnAdReceivedRewardEvent.Clear();
}

State& S() {
  static auto* state = [] {
    auto* s = new State();
    Application::AddResetHook([s] {
      *s = State{};
      ClearCallbacks();
    });
    return s;
  }();
  return *state;
}

const char* FormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Interstitial: return "INTER";
    default: return "REWARDED";
  }
}

// Revenue stays 0 except in the revenue-paid callbacks, which pass the paid value; a loaded or
// displayed callback therefore says nothing about earnings.
MaxAdInfo Info(AdFormat format, const std::string& adUnit, double revenue = 0) {
  return {adUnit, FormatLabel(format), "AppLovin", {}, revenue};
}

// Interstitial and Rewarded are unrelated types with events of the same names, hence the template.
// Closing is left to Get, because only a rewarded ad has a reward to report there.
template <class Callbacks>
void WireFullScreen(Unit& entry, AdFormat format, const std::string& adUnit) {
  SimulatedAd& ad = *entry.ad;
  // Capturing by value copies the id string, which the handlers need long after the caller's
  // string is gone.
  entry.connections.push_back(ad.onLoaded.Connect([=] { Callbacks::OnAdLoadedEvent(adUnit, Info(format, adUnit)); }));
  entry.connections.push_back(ad.onLoadFailed.Connect(
      [=](int code, const std::string& message) { Callbacks::OnAdLoadFailedEvent(adUnit, {code, message}); }));
  entry.connections.push_back(ad.onOpened.Connect([=] { Callbacks::OnAdDisplayedEvent(adUnit, Info(format, adUnit)); }));
  entry.connections.push_back(ad.onShowFailed.Connect([=](int code, const std::string& message) {
    Callbacks::OnAdDisplayFailedEvent(adUnit, {code, message}, Info(format, adUnit));
  }));
  entry.connections.push_back(ad.onClicked.Connect([=] { Callbacks::OnAdClickedEvent(adUnit, Info(format, adUnit)); }));
  entry.connections.push_back(ad.onPaid.Connect(
      [=](const AdPaid& paid) { Callbacks::OnAdRevenuePaidEvent(adUnit, Info(format, adUnit, paid.value)); }));
}

// Returns the existing entry untouched, so repeated calls never connect a signal twice. The
// reference stays good while other units are added, since map entries don't move.
Unit& Get(AdFormat format, const std::string& adUnit) {
  auto& entry = S().units[{format, adUnit}];
  if (entry.ad) return entry;
  entry.ad = SimulatedAdNetwork::Get(MaxSdk::kNetwork)->CreateAd(format, adUnit);
  SimulatedAd& ad = *entry.ad;
  using C = MaxSdkCallbacks;
  switch (format) {
    case AdFormat::Banner:
      entry.connections.push_back(ad.onLoaded.Connect([=] { C::Banner::OnAdLoadedEvent(adUnit, Info(format, adUnit)); }));
      // The ad is captured by reference because the default capture would copy it. Listeners hear
      // of the failure first; then a retry is set for kRefreshSeconds later, and repeats while
      // loads fail.
      entry.connections.push_back(ad.onLoadFailed.Connect([=, &ad](int code, const std::string& message) {
        C::Banner::OnAdLoadFailedEvent(adUnit, {code, message});
        // The timer must not keep the ad alive: after a reset the lock fails and no load follows.
        std::weak_ptr<SimulatedAd> weak = ad.weak_from_this();
        SimulatedAdNetwork::After(MaxSdk::kRefreshSeconds, [weak] {
          if (auto unit = weak.lock()) unit->Load();
        });
      }));
      entry.connections.push_back(ad.onClicked.Connect([=] { C::Banner::OnAdClickedEvent(adUnit, Info(format, adUnit)); }));
      entry.connections.push_back(ad.onPaid.Connect(
          [=](const AdPaid& paid) { C::Banner::OnAdRevenuePaidEvent(adUnit, Info(format, adUnit, paid.value)); }));
      break;
    case AdFormat::Interstitial:
      WireFullScreen<C::Interstitial>(entry, format, adUnit);
      entry.connections.push_back(
          ad.onClosed.Connect([=](bool) { C::Interstitial::OnAdHiddenEvent(adUnit, Info(format, adUnit)); }));
      break;
    // Any format other than banner and interstitial is wired as rewarded.
    default:
      WireFullScreen<C::Rewarded>(entry, format, adUnit);
      entry.connections.push_back(ad.onClosed.Connect([=](bool earned) {
        // The reward comes before the hidden callback, so a listener that resumes the game on
        // hidden already knows of it. Closing without earning raises hidden only.
        if (earned) C::Rewarded::OnAdReceivedRewardEvent(adUnit, "reward", Info(format, adUnit));
        C::Rewarded::OnAdHiddenEvent(adUnit, Info(format, adUnit));
      }));
      break;
  }
  return entry;
}

}  // namespace

void MaxSdk::SetSdkKey(const std::string& sdkKey) { S().sdkKey = sdkKey; }

// Uses the key as it is at this moment, so SetSdkKey comes first. The call returning doesn't mean
// ready: the flag turns true only when the network calls back.
void MaxSdk::InitializeSdk() {
  SimulatedAdNetwork::Get(kNetwork)->Initialize(S().sdkKey, false, [] {
    // Set before the event, so a listener that asks IsInitialized gets true.
    S().initialized = true;
    MaxSdkCallbacks::OnSdkInitializedEvent(MaxSdkConfiguration{});
  });
}

bool MaxSdk::IsInitialized() { return S().initialized; }
void MaxSdk::ShowMediationDebugger() { ++S().debugger; }
const std::string& MaxSdk::sdkKey() { return S().sdkKey; }
int MaxSdk::mediationDebuggerShown() { return S().debugger; }

// Starts loading at once but doesn't show. Parameters, color and showing state set earlier for the
// unit are kept, and a second call moves the position and loads again.
void MaxSdk::CreateBanner(const std::string& adUnit, MaxBannerPosition position) {
  auto& banner = S().banners[adUnit];
  banner.position = position;
  Get(AdFormat::Banner, adUnit).ad->Load();
}

void MaxSdk::SetBannerExtraParameter(const std::string& adUnit, const std::string& key, const std::string& value) {
  // The entry is made when missing, so parameters may be set before CreateBanner; the same key
  // again overwrites its value.
  S().banners[adUnit].extraParameters[key] = value;
}

void MaxSdk::SetBannerBackgroundColor(const std::string& adUnit, Color color) { S().banners[adUnit].background = color; }

void MaxSdk::ShowBanner(const std::string& adUnit) {
  // Records the request, not whether an ad is on screen. ShowBanner starts no load of its own.
  S().banners[adUnit].showing = true;
  Get(AdFormat::Banner, adUnit).ad->Show();
}

void MaxSdk::HideBanner(const std::string& adUnit) {
  S().banners[adUnit].showing = false;
  Get(AdFormat::Banner, adUnit).ad->Hide();
}

void MaxSdk::LoadInterstitial(const std::string& adUnit) { Get(AdFormat::Interstitial, adUnit).ad->Load(); }
// Asking makes and wires the ad if it is new, without loading it, so Unit finds it from then on.
bool MaxSdk::IsInterstitialReady(const std::string& adUnit) { return Get(AdFormat::Interstitial, adUnit).ad->IsReady(); }
// The two unnamed arguments are ignored. The id is logged before Show, so a failed show is in the
// list too.
void MaxSdk::ShowInterstitial(const std::string& adUnit, const std::string&, const std::string&) {
  S().shown.push_back(adUnit);
  Get(AdFormat::Interstitial, adUnit).ad->Show();
}

void MaxSdk::LoadRewardedAd(const std::string& adUnit) { Get(AdFormat::Rewarded, adUnit).ad->Load(); }
bool MaxSdk::IsRewardedAdReady(const std::string& adUnit) { return Get(AdFormat::Rewarded, adUnit).ad->IsReady(); }
void MaxSdk::ShowRewardedAd(const std::string& adUnit, const std::string&, const std::string&) {
  // Same list as for interstitials: showing interstitial "a" and then rewarded "b" leaves "a",
  // "b".
  S().shown.push_back(adUnit);
  Get(AdFormat::Rewarded, adUnit).ad->Show();
}

// Null until some banner call named the unit. The pointer is to the live entry, so it shows later
// changes as well.
const MaxSdk::BannerState* MaxSdk::Banner(const std::string& adUnit) {
  auto it = S().banners.find(adUnit);
  return it == S().banners.end() ? nullptr : &it->second;
}

// Only looks, unlike Get: null for an ad not made yet. The state keeps ownership.
SimulatedAd* MaxSdk::Unit(AdFormat format, const std::string& adUnit) {
  auto it = S().units.find({format, adUnit});
  return it == S().units.end() ? nullptr : it->second.ad.get();
}

const std::vector<std::string>& MaxSdk::Shown() { return S().shown; }

// The width passed in doesn't matter; the height is that of the banner size set for the network.
float MaxSdkUtils::GetAdaptiveBannerHeight(float) {
  return SimulatedAdNetwork::Get(MaxSdk::kNetwork)->Behaviour(AdFormat::Banner).size.y;
}

}  // namespace platform
