/*
 * Carries traffic between the game and the AdMob bridge class in Java. Outgoing requests go
 * through Call, which turns exceptions into a logged false. Incoming messages enter at Receive,
 * are matched by name to a static method, parsed there and then queued, so that the static events
 * are raised on the main thread in a later frame. An epoch counter and a reset hook keep messages
 * and handlers of one engine run out of the next.
 */
#include "monetization/ads/admob/NativeAdmob.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/util/AndroidUtil.h"
#include "core/util/MainThreadDispatcher.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/NativeMessages.h"

namespace zelko::ads {

// These events are static, so handlers connect without an instance and would outlast an engine
// reset if the hook below did not clear them.
platform::Event<std::string> NativeAdmob::NativeAdsEvent::OnAdLoaded;
platform::Event<std::string, std::string> NativeAdmob::NativeAdsEvent::OnAdLoadedFailed;
platform::Event<AdsValue> NativeAdmob::NativeAdsEvent::onAdsPaidEvent;
platform::Event<std::string> NativeAdmob::AppOpenAdEvent::OnAdShowed;
platform::Event<std::string> NativeAdmob::AppOpenAdEvent::OnAdLoaded;
platform::Event<std::string> NativeAdmob::AppOpenAdEvent::OnAdLoadedFailed;
platform::Event<AdsValue> NativeAdmob::AppOpenAdEvent::onAdsPaidEvent;
platform::Event<> NativeAdmob::RewardedInterstitialEvent::OnAdsLoaded;
platform::Event<> NativeAdmob::RewardedInterstitialEvent::OnAdsFailedToLoad;
platform::Event<> NativeAdmob::RewardedInterstitialEvent::OnAdsFailedToPresentFullScreenContent;
platform::Event<> NativeAdmob::RewardedInterstitialEvent::OnAdsDidPresentFullScreenContent;
platform::Event<> NativeAdmob::RewardedInterstitialEvent::OnAdsDidDismissFullScreenContent;
platform::Event<> NativeAdmob::RewardedInterstitialEvent::OnAdsImpression;
platform::Event<std::string, int32_t> NativeAdmob::RewardedInterstitialEvent::OnAdsRewarded;
platform::Event<AdsValue> NativeAdmob::RewardedInterstitialEvent::OnAdsPaidEvent;

namespace {

// Bumped at every engine reset: work queued by a message of an earlier run does nothing.
std::atomic<uint64_t> epoch{0};

// Registers the hook once, during static initialisation. A new event has to be added to the list
// inside, or its handlers survive a reset.
const bool kResetHooked = [] {
  platform::Application::AddResetHook([] {
    ++epoch;
    using N = NativeAdmob::NativeAdsEvent;
    using A = NativeAdmob::AppOpenAdEvent;
    using R = NativeAdmob::RewardedInterstitialEvent;
    N::OnAdLoaded.Clear();
    N::OnAdLoadedFailed.Clear();
    N::onAdsPaidEvent.Clear();
    A::OnAdShowed.Clear();
    A::OnAdLoaded.Clear();
    A::OnAdLoadedFailed.Clear();
    A::onAdsPaidEvent.Clear();
    for (auto* e : {&R::OnAdsLoaded, &R::OnAdsFailedToLoad, &R::OnAdsFailedToPresentFullScreenContent,
                    &R::OnAdsDidPresentFullScreenContent, &R::OnAdsDidDismissFullScreenContent, &R::OnAdsImpression})
      e->Clear();
    R::OnAdsRewarded.Clear();
    R::OnAdsPaidEvent.Clear();
  });
  return true;
}();

// Runs `raise` on the main thread in a later frame, unless the engine was reset meanwhile.
void Queue(std::function<void()> raise) {
  (void)kResetHooked;
  // The epoch is read when the message is queued and compared when the work runs. Work queued at
  // epoch 3 does nothing if a reset has made it 4 by then.
  MainThreadDispatcher::Enqueue([raise = std::move(raise), queued = epoch.load()] {
    if (queued == epoch.load()) raise();
  });
}

// Empty fields are kept: "a__b" gives "a", "" and "b", and an empty text gives one empty field, so
// the result is never empty.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('_', start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// The whole text as a number, or none.
template <class T>
std::optional<T> Number(std::string text) {
  T value{};
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars ignores the locale and skips neither blanks nor a plus sign. Requiring the end to
  // match rejects "12x", which would otherwise read as 12; an empty text and a number out of range
  // give none as well.
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

// Logs the payload along with the reason, since nothing else of a dropped message remains.
void Drop(const char* method, const std::string& payload, const std::string& why) {
  platform::Log::Error(std::string("NativeAdmob.") + method + ": dropped the message \"" + payload + "\": " + why);
}

// Shared by the three paid messages. The payload is parsed on arrival, so a malformed one is
// logged and never queued.
void Paid(const char* method, const std::string& payload, const char* format, platform::Event<AdsValue>* event) {
  auto value = NativeAdmob::ParsePaid(payload, format);
  if (!value) {
    Drop(method, payload, "not a paid event (ad unit_source_micros_currency_precision)");
    return;
  }
  // Capturing the bare pointer is fine because callers pass static events, which outlast the
  // queue.
  Queue([event, value = *value] { (*event)(value); });
}

using MessageMethod = void (*)(const std::string&);

// The keys are the exact names the bridge sends, mixed capitals included ("onAdShowed" but
// "OnDismissed"). Changing one here alone would make its messages end in the warning of Receive.
const std::map<std::string, MessageMethod>& Methods() {
  static const std::map<std::string, MessageMethod> methods{
      {"OnInit", &NativeAdmob::OnInit},
      {"AppOpenAd_onAdLoaded", &NativeAdmob::AppOpenAd_onAdLoaded},
      {"AppOpenAd_onAdLoadFailed", &NativeAdmob::AppOpenAd_onAdLoadFailed},
      {"AppOpenAd_onAdShowed", &NativeAdmob::AppOpenAd_onAdShowed},
      {"AppOpenAd_onPaidEvent", &NativeAdmob::AppOpenAd_onPaidEvent},
      {"OnNativeAdLoaded", &NativeAdmob::OnNativeAdLoaded},
      {"OnNativeLoadedAdFailed", &NativeAdmob::OnNativeLoadedAdFailed},
      {"OnNativeAdPaid", &NativeAdmob::OnNativeAdPaid},
      {"RewardedInterstitial_onAdLoaded", &NativeAdmob::RewardedInterstitial_onAdLoaded},
      {"RewardedInterstitial_OnAdFailedToLoad", &NativeAdmob::RewardedInterstitial_OnAdFailedToLoad},
      {"RewardedInterstitial_onAdShowed", &NativeAdmob::RewardedInterstitial_onAdShowed},
      {"RewardedInterstitial_onAdFailedToShow", &NativeAdmob::RewardedInterstitial_onAdFailedToShow},
      {"RewardedInterstitial_onAdImpression", &NativeAdmob::RewardedInterstitial_onAdImpression},
      {"RewardedInterstitial_OnDismissed", &NativeAdmob::RewardedInterstitial_OnDismissed},
      {"RewardedInterstitial_OnRewarded", &NativeAdmob::RewardedInterstitial_OnRewarded},
      {"RewardedInterstitial_onPaidEvent", &NativeAdmob::RewardedInterstitial_onPaidEvent},
  };
  return methods;
}

}  // namespace

// ---- the scene object ----

void NativeAdmob::Start() {
  SingletonMono<NativeAdmob>::Start();
  // The object's name and the registration use the same constant, the name under which messages
  // are addressed to this receiver.
  gameObject()->set_name(kObjectName);
  receiver_ = platform::NativeMessages::Register(kObjectName, &NativeAdmob::Receive);
}

void NativeAdmob::Initialize(const NativeAdsConfig& config) {
  Config = config;
  // The answer comes later as the "OnInit" message, which raises OnInitialized; a true result from
  // Call would not mean that the bridge has started.
  Call("Init", {Config.delayRefresh, static_cast<int>(Config.delayRefreshSeconds)});
}

// True means only that the Java call did not throw; whether an ad loads or shows is reported by
// messages. False lets a caller such as AdmobRewardInter::Show end an operation that will get no
// message.
bool NativeAdmob::Call(const std::string& method, platform::JavaClasses::Args args) {
  try {
    AndroidUtil::CallJavaStaticMethod(kBridgeClass, method, args);
    return true;
  } catch (const std::exception& e) {
    platform::Log::Error(std::string(kBridgeClass) + "." + method + ": " + e.what());
    return false;
  }
}

void NativeAdmob::Receive(const std::string& method, const std::string& payload) {
  auto it = Methods().find(method);
  // An unknown name is logged and ignored, so a message without a handler does no harm to the
  // others.
  if (it == Methods().end()) {
    platform::Log::Warning(std::string(kObjectName) + ": no method " + method + " receives this message");
    return;
  }
  it->second(payload);
}

// Reads ad unit, source, micros, currency and precision. "unit_src_2500000_USD_3" gives a value of
// 2.5 in USD from "src" with precision 3. Fields past the fifth are ignored; fewer than five, or a
// number that does not read, give none.
std::optional<AdsValue> NativeAdmob::ParsePaid(const std::string& payload, const std::string& format) {
  const auto fields = Split(payload);
  if (fields.size() < 5) return std::nullopt;
  std::string micros = fields[2];
  // Some locales write a decimal comma, which from_chars would stop at: "2500000,5" has to become
  // "2500000.5" to be read.
  for (char& c : micros)
    if (c == ',') c = '.';
  const auto value = Number<double>(micros);
  const auto precision = Number<int32_t>(fields[4]);
  // from_chars also accepts "inf" and "nan" for a double, and neither may reach the revenue
  // figures.
  if (!value || !std::isfinite(*value) || !precision) return std::nullopt;
  return AdsValue(fields[0], format, fields[1], *value / 1000000.0, fields[3], *precision);
}

// ---- messages ----

void NativeAdmob::OnInit(const std::string&) {
  Queue([] {
    // The receiver is looked up when the work runs, not when the message arrives, as it may be
    // gone by then.
    if (NativeAdmob* receiver = Ins()) receiver->OnInitialized();
  });
}

void NativeAdmob::AppOpenAd_onAdLoaded(const std::string& adUnit) {
  // The text is captured by value: the reference would no longer be valid in the later frame.
  Queue([adUnit] { AppOpenAdEvent::OnAdLoaded(adUnit); });
}

void NativeAdmob::AppOpenAd_onAdLoadFailed(const std::string& adUnit) {
  Queue([adUnit] { AppOpenAdEvent::OnAdLoadedFailed(adUnit); });
}

void NativeAdmob::AppOpenAd_onAdShowed(const std::string& adUnit) {
  Queue([adUnit] { AppOpenAdEvent::OnAdShowed(adUnit); });
}

void NativeAdmob::AppOpenAd_onPaidEvent(const std::string& payload) {
  // The payload does not name the format, so each paid method adds its own, here "app_open", for
  // AdsValue to carry.
  Paid("AppOpenAd_onPaidEvent", payload, "app_open", &AppOpenAdEvent::onAdsPaidEvent);
}

void NativeAdmob::OnNativeAdLoaded(const std::string& key) {
  Queue([key] { NativeAdsEvent::OnAdLoaded(key); });
}

void NativeAdmob::OnNativeLoadedAdFailed(const std::string& payload) {
  // "type_placement"; the placement may hold "_" itself.
  const size_t split = payload.find('_');
  // Without a separator the type and placement can't be told apart, so no failure event is raised.
  if (split == std::string::npos) {
    Drop("OnNativeLoadedAdFailed", payload, "not a native type and a placement");
    return;
  }
  // Split at the first "_" only: "0_home_top" gives type "0" and placement "home_top".
  Queue([type = payload.substr(0, split), placement = payload.substr(split + 1)] {
    NativeAdsEvent::OnAdLoadedFailed(type, placement);
  });
}

void NativeAdmob::OnNativeAdPaid(const std::string& payload) {
  Paid("OnNativeAdPaid", payload, "native", &NativeAdsEvent::onAdsPaidEvent);
}

void NativeAdmob::RewardedInterstitial_onAdLoaded(const std::string&) {
  // The payload is left unused because this event has no arguments.
  Queue([] { RewardedInterstitialEvent::OnAdsLoaded(); });
}

void NativeAdmob::RewardedInterstitial_OnAdFailedToLoad(const std::string&) {
  Queue([] { RewardedInterstitialEvent::OnAdsFailedToLoad(); });
}

void NativeAdmob::RewardedInterstitial_onAdShowed(const std::string&) {
  Queue([] { RewardedInterstitialEvent::OnAdsDidPresentFullScreenContent(); });
}

void NativeAdmob::RewardedInterstitial_onAdFailedToShow(const std::string&) {
  // AdmobRewardInter ends its open show on this event, so losing it would leave that show
  // unfinished.
  Queue([] { RewardedInterstitialEvent::OnAdsFailedToPresentFullScreenContent(); });
}

void NativeAdmob::RewardedInterstitial_onAdImpression(const std::string&) {
  Queue([] { RewardedInterstitialEvent::OnAdsImpression(); });
}

void NativeAdmob::RewardedInterstitial_OnDismissed(const std::string&) {
  // Queued separately from the reward. AdmobRewardInter settles the result on this event, so a
  // reward raised after it comes too late for that show.
  Queue([] { RewardedInterstitialEvent::OnAdsDidDismissFullScreenContent(); });
}

void NativeAdmob::RewardedInterstitial_OnRewarded(const std::string& payload) {
  // "type_amount". The reward counts even when its text does not read: neither part is used, and the
  // player watched the ad.
  const size_t split = payload.find('_');
  // With no "_", split is npos and the whole payload becomes the type.
  std::string type = payload.substr(0, split);
  std::optional<int32_t> amount =
      split == std::string::npos ? std::nullopt : Number<int32_t>(payload.substr(split + 1));
  // "coins_10" gives 10. "coins" and "gold_coin_5" both give none, the second because "coin_5" is
  // not a number, and go on with amount 0.
  if (!amount) {
    platform::Log::Error("NativeAdmob.RewardedInterstitial_OnRewarded: the reward \"" + payload +
                         "\" does not read (type_amount); counted with amount 0");
    amount = 0;
  }
  Queue([type = std::move(type), amount = *amount] { RewardedInterstitialEvent::OnAdsRewarded(type, amount); });
}

void NativeAdmob::RewardedInterstitial_onPaidEvent(const std::string& payload) {
  Paid("RewardedInterstitial_onPaidEvent", payload, "reward_inter", &RewardedInterstitialEvent::OnAdsPaidEvent);
}

}  // namespace zelko::ads
