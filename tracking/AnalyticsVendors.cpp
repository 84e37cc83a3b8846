/*
 * Turns each TrackingEvent into the call its service understands, with one vendor class for each
 * service. Firebase and Facebook share one order of choice: an event's single value first, then a
 * bare name when there are no contents, then the contents as parameters. They differ before their
 * SDK is ready: Firebase events wait in a queue that the ready signal replays, while Facebook
 * events are dropped and only a login is kept for later. GameAnalytics takes nothing but ads
 * events, and brackets the run with a progression that Init starts and quitting completes.
 */
#include "tracking/AnalyticsVendors.h"

#include <map>

#include "core/config/FirebaseManager.h"
#include "core/config/ThirdPartyConfig.h"
#include "core/config/ads/AdsConfig.h"
#include "online/FBManager.h"
#include "platform/Log.h"
#include "platform/analytics/FacebookSdk.h"
#include "platform/analytics/FirebaseAnalytics.h"
#include "platform/analytics/GameAnalytics.h"
#include "tracking/TrackingConstants.h"

namespace zelko::tracking {

ZELKO_TRACKING_VENDOR(FirebaseTrackingVendor)
ZELKO_TRACKING_VENDOR(FBTrackingVendor)
ZELKO_TRACKING_VENDOR(GATrackingVendor)
ZELKO_TRACKING_VENDOR(EmptyTrackingVendor)

namespace {
using platform::analytics::FacebookSdk;
using platform::analytics::FirebaseAnalytics;
using platform::analytics::FirebaseParameter;
using platform::analytics::GameAnalytics;
}  // namespace

// ---- Firebase ----

void FirebaseTrackingVendor::Init() {
  // Cleared before connecting, so that this line cannot undo a true set by the handler.
  firebaseInitialized_ = false;
  firebaseReady_ = FirebaseManager::onInitialized().Connect([this] { OnFirebaseInitialized(); });
}

// Runs once, as it disconnects itself first. Collection and the user property are set before the
// replay, so the queued events are logged with both in place.
void FirebaseTrackingVendor::OnFirebaseInitialized() {
  firebaseReady_.Disconnect();
  FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
  FirebaseAnalytics::SetUserProperty("store", Store);
  FirebaseAnalytics::SetSessionTimeoutDuration(30 * 60);
  // Must be set before the replay below: OnEvent would otherwise put every queued event back in
  // the queue.
  firebaseInitialized_ = true;
  std::deque<std::shared_ptr<TrackingEvent>> queued;
  // The queue is emptied into a local one, so pendingEvents_ is already clear while the events are
  // sent, in the order they came.
  queued.swap(pendingEvents_);
  for (const auto& event : queued) OnEvent(event);
}

void FirebaseTrackingVendor::OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) {
  if (!firebaseInitialized_) {
    // With 500 events waiting, the next one pushes out the first and the size stays at 500.
    // dropWarned_ is not reset here, so later drops are silent.
    if (pendingEvents_.size() >= kMaxPendingEvents) {
      if (!dropWarned_)
        platform::Log::Warning("FirebaseTrackingVendor: Firebase is not ready and " +
                               std::to_string(kMaxPendingEvents) +
                               " events are waiting; the oldest are dropped from now on");
      dropWarned_ = true;
      pendingEvents_.pop_front();
    }
    pendingEvents_.push_back(trackingEvent);
    return;
  }
  // A value wins over contents: an event that has both sends only the value, under kValue.
  if (trackingEvent->value()) {
    FirebaseAnalytics::LogEvent(trackingEvent->Name(), TrackingConstants::kValue, *trackingEvent->value());
    return;
  }
  if (trackingEvent->contents().empty()) {
    FirebaseAnalytics::LogEvent(trackingEvent->Name());
    return;
  }
  std::vector<FirebaseParameter> parameters;
  for (const auto& [key, value] : trackingEvent->contents()) {
    // Absent values are left out. If all are absent, the event still goes, with an empty parameter
    // list.
    if (value.IsAbsent()) continue;
    // Numbers keep a numeric type, with int32_t widened to int64_t; whatever else the value holds
    // is sent as its text.
    if (const auto* d = value.As<double>()) parameters.push_back({key, *d});
    else if (const auto* l = value.As<int64_t>()) parameters.push_back({key, *l});
    else if (const auto* i = value.As<int32_t>()) parameters.push_back({key, static_cast<int64_t>(*i)});
    else parameters.push_back({key, value.Text()});
  }
  FirebaseAnalytics::LogEvent(trackingEvent->Name(), std::move(parameters));
}

// ---- Facebook ----

void FBTrackingVendor::OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) {
  if (!FBManager::Initialized()) return;
  if (trackingEvent->value()) {
    // Narrowed to float, which holds about seven significant digits: 16777217 would arrive as
    // 16777216.
    FacebookSdk::LogAppEvent(trackingEvent->Name(), static_cast<float>(*trackingEvent->value()));
    return;
  }
  if (trackingEvent->contents().empty()) {
    FacebookSdk::LogAppEvent(trackingEvent->Name());
    return;
  }
  std::map<std::string, std::string> parameters;
  // Unlike for Firebase, every value becomes text, numbers included, and no key is skipped for an
  // absent value.
  for (const auto& [key, value] : trackingEvent->contents()) parameters[key] = value.Text();
  FacebookSdk::LogAppEvent(trackingEvent->Name(), std::nullopt, std::move(parameters));
}

void FBTrackingVendor::OnApplicationQuit() {
  if (FBManager::Initialized()) FacebookSdk::LogAppEvent("End Game");
}

void FBTrackingVendor::OnUserLogin(const std::string&) {
  if (FBManager::Initialized()) {
    FacebookSdk::LogAppEvent(TrackingConstants::kUserLogin);
    return;
  }
  // One handler, however many logins come before Facebook is ready.
  if (!loginWhenReady_.connected())
    loginWhenReady_ =
        FBManager::OnInitialized().Connect([] { FacebookSdk::LogAppEvent(TrackingConstants::kUserLogin); });
}

// ---- GameAnalytics ----

GATrackingVendor::GATrackingVendor() {
  // Read in the constructor, so the subscription is made before Init starts GameAnalytics.
  const auto config = ads::AdsConfig::FromJson(ThirdPartyConfig::Ins()->adsConfig,
                                               std::string(ThirdPartyConfig::kAssetFile) + ": adsConfig");
  if (const auto* network = config->FindAdsNetwork(ads::AdsNetworkID::APPLOVIN); network && network->enabled)
    GameAnalytics::SubscribeMaxImpressions();
}

void GATrackingVendor::Init() {
  GameAnalytics::Initialize();
  // Paired with the Complete event on quit through the same kProgression; a process that ends
  // without OnApplicationQuit leaves the progression started.
  GameAnalytics::NewProgressionEvent(platform::analytics::GAProgressionStatus::Start, kProgression);
}

void GATrackingVendor::OnApplicationQuit() {
  GameAnalytics::NewProgressionEvent(platform::analytics::GAProgressionStatus::Complete, kProgression);
}

void GATrackingVendor::OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent) {
  using platform::analytics::GAAdAction;
  using platform::analytics::GAAdType;
  if (trackingEvent->Type() != EventType::Ads) return;
  // Type() is only what the event says of itself; the cast makes sure that the ads fields are
  // really there before they are read.
  const auto* adsEvent = dynamic_cast<const TrackingAdsEvent*>(trackingEvent.get());
  if (!adsEvent) return;
  // Actions other than Show and RewardReceived are still sent, as Undefined.
  GAAdAction action = GAAdAction::Undefined;
  if (adsEvent->Action() == AdsAction::Show) action = GAAdAction::Show;
  else if (adsEvent->Action() == AdsAction::RewardReceived) action = GAAdAction::RewardReceived;
  GAAdType type = GAAdType::Undefined;
  switch (adsEvent->AdsType()) {
    case ads::AdsType::BANNER: type = GAAdType::Banner; break;
    case ads::AdsType::INTERSTITIAL:
    case ads::AdsType::REWARDED: type = GAAdType::Interstitial; break;
    case ads::AdsType::NATIVE: type = GAAdType::OfferWall; break;
    default: type = GAAdType::Undefined; break;
  }
  // A missing network or placement is sent as empty text, not left out of the call.
  GameAnalytics::NewAdEvent(action, type, adsEvent->AdsNetwork().value_or(""), adsEvent->Placement().value_or(""));
}

}  // namespace zelko::tracking
