/*
 * Runs the game's ads behind one facade. Init reads the configuration, creates and starts the
 * networks, then makes one controller per format and gives it the displays its networks register.
 * A show request passes Gate, leaves its callback under the format and hands over to the
 * controller; the outcome comes back through UpdateShowAdsComplete, which takes that callback out
 * and runs it. Switches, events and observers are static, so they exist apart from the facade
 * object, and a reset hook puts them back to their starting values.
 */
#include "monetization/ads/Ads.h"

#include <stdexcept>

#include "core/config/GlobalConfig.h"
#include "core/config/ThirdPartyConfig.h"
#include "core/util/InvalidCastException.h"
#include "core/util/MainThreadDispatcher.h"
#include "monetization/ads/AdsFactory.h"
#include "monetization/ads/InterstitialController.h"
#include "monetization/ads/NativeAdsController.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace zelko::ads {

namespace {
constexpr float kShowTimeout = 120;
// Whether the pause of an ad is in force (main thread only).
bool gamePaused = false;
}  // namespace

std::shared_ptr<AdsConfig> Ads::adsConfig;
bool Ads::adsDisplayable = true;
float Ads::InterAdSkipDuration = 0;
bool Ads::InterAdSkipEnabled = false;
bool Ads::AppOpenAdSkipEnabled = false;
bool Ads::ForceShowInterstitial = false;
bool Ads::DebugMode = false;
bool Ads::GDPRConsent = false;
std::string Ads::CustomAction = "default";
// The scale to restore after an ad; it means something only while gamePaused is set.
float Ads::currentTimeScale = 0;
float Ads::ShowTimeout = kShowTimeout;
platform::Event<bool> Ads::onBannerVisibilityChanged;
platform::Event<bool> Ads::onApplicationPause;
Ads::AdsEvent Ads::OnRewardedAdLoaded, Ads::OnRewardedAdShowed, Ads::OnRewardedAdShowFailed, Ads::OnRewardedAdClicked,
    Ads::OnRewardedAdCompleted, Ads::OnRewardedAdCanceled;
Ads::AdsEventError Ads::OnRewardedAdLoadFailed;
Ads::AdsEvent Ads::OnInterAdLoaded, Ads::OnInterAdShowed, Ads::OnInterAdClicked;
Ads::AdsEventError Ads::OnInterAdLoadFailed;

namespace {
// A local static is built at first use, so the order in which other statics are initialised does
// not matter.
ObserverProvider<Ads>& Observers() {
  static ObserverProvider<Ads> observers;
  return observers;
}

// Registered while statics are initialised, so the hook is in place before Init. A static added to
// Ads needs its line here too, or its value carries over a reset.
const bool kResetHooked = [] {
  platform::Application::AddResetHook([] {
    Ads::adsConfig.reset();
    Ads::adsDisplayable = true;
    Ads::InterAdSkipDuration = 0;
    Ads::InterAdSkipEnabled = false;
    Ads::AppOpenAdSkipEnabled = false;
    Ads::ForceShowInterstitial = false;
    Ads::DebugMode = false;
    Ads::GDPRConsent = false;
    Ads::CustomAction = "default";
    Ads::currentTimeScale = 0;
    Ads::ShowTimeout = kShowTimeout;
    gamePaused = false;
    Ads::onBannerVisibilityChanged.Clear();
    Ads::onApplicationPause.Clear();
    for (auto* e : {&Ads::OnRewardedAdLoaded, &Ads::OnRewardedAdShowed, &Ads::OnRewardedAdShowFailed,
                    &Ads::OnRewardedAdClicked, &Ads::OnRewardedAdCompleted, &Ads::OnRewardedAdCanceled,
                    &Ads::OnInterAdLoaded, &Ads::OnInterAdShowed, &Ads::OnInterAdClicked})
      e->Clear();
    // These two carry a code and a message as well, a different event type, so they cannot join
    // the list above.
    Ads::OnRewardedAdLoadFailed.Clear();
    Ads::OnInterAdLoadFailed.Clear();
    Observers() = ObserverProvider<Ads>();
  });
  return true;
}();
}  // namespace

void Ads::Awake() {
  SingletonMono<Ads>::Awake();
  // CallDelay hands its timers to this member, so it is bound to the facade before anything can
  // ask for a delay.
  delayed_.Bind(this);
}

void Ads::OnApplicationPause(bool paused) { onApplicationPause(paused); }

// Gives the facade only if it exists. Ins would make one, which a late ad report or a notice must
// not do.
Ads* Ads::Live() { return instance.get(); }

// ---- start ----

std::shared_ptr<AdsConfig> Ads::AssetAdsConfig() {
  return AdsConfig::FromJson(ThirdPartyConfig::Ins()->adsConfig, std::string(ThirdPartyConfig::kAssetFile) + ": adsConfig");
}

std::optional<AdsNetworkConfig> Ads::GetAdsNetworkConfig(AdsNetworkID id) {
  auto config = AssetAdsConfig();
  // A copy is returned because the entry belongs to the configuration, and the local pointer may
  // be its last owner.
  if (const AdsNetworkConfig* entry = config->FindAdsNetwork(id)) return *entry;
  return std::nullopt;
}

void Ads::Init() {
  if (Ads* ads = Ins()) ads->InitInstance();
}

void Ads::InitInstance() {
  (void)kResetHooked;
  if (initialized_) {
    platform::Log::Warning("Ads: Init runs once; this call is ignored");
    return;
  }
  // Set before the check for disabled ads, so an Init that stops there also counts as the one run.
  initialized_ = true;
  GlobalConfig* global = GlobalConfig::Ins();
  if (!global->adsEnabled) {
    adsDisplayable = false;
    return;
  }
  DebugMode = global->DebugLog();
  adsConfig = AssetAdsConfig();
  // Before any controller: the interstitial controller reads the cap when it is made.
  InterAdSkipDuration = adsConfig->skipAdsDuration;
  InterAdSkipEnabled = adsConfig->skipAds;
  AppOpenAdSkipEnabled = adsConfig->skipAds;

  // For two enabled entries with the same id the first wins; the second is tried only if the first
  // could not be created.
  for (const auto& entry : adsConfig->networks)
    if (entry.enabled && !GetAdsNetwork(entry.id)) AddNetwork(entry);
  for (auto& [id, network] : adsNetworks) {
    // One network's failure does not hold up the rest. It stays in the list, so the formats below
    // can still register displays with it.
    try {
      network->Init();
    } catch (const std::exception& e) {
      platform::Log::Error("Ads: " + ToString(id) + " does not start: " + e.what());
    }
  }
  // Comes last because each display looks up its network, which must be in the list by then.
  for (const auto& format : adsConfig->AdsPlatform().formats) AddFormat(format);
}

void Ads::AddNetwork(const AdsNetworkConfig& entry) {
  try {
    adsNetworks.emplace_back(entry.id, AdsFactory::CreateAdsNetwork(entry));
  } catch (const std::out_of_range& e) {
    // The out_of_range handler has to stand first, since std::exception would catch it too; it is
    // only a warning, and the entry is left out.
    platform::Log::Warning(e.what());
  } catch (const std::exception& e) {
    platform::Log::Error(e.what());
  }
}

void Ads::AddFormat(const AdsFormatConfig& format) {
  std::shared_ptr<AdsController> controller;
  if (auto it = adsControllers.find(format.type); it != adsControllers.end()) {
    // A format listed twice shares one controller, and the second listing adds its displays to
    // those already there.
    controller = it->second;
  } else {
    try {
      controller = AdsFactory::CreateAdsController(format.type);
    } catch (const std::out_of_range& e) {
      platform::Log::Warning(e.what());
      return;
    } catch (const std::exception& e) {
      platform::Log::Error(e.what());
      return;
    }
    adsControllers[format.type] = controller;
  }
  for (const auto& display : format.displays) {
    AdsNetwork* network = GetAdsNetwork(display.networkId);
    if (!network) continue;  // absent or disabled
    // Caught per display, so one that cannot be registered does not cost the format its others.
    try {
      controller->AddDisplayer(network->RegisterDisplayer(format.type, display));
    } catch (const std::exception& e) {
      platform::Log::Error(e.what());
    }
  }
}

// ---- gate and requests ----

bool Ads::Gate(AdsType type) {
  // Three switches must agree: the configuration, the facade as a whole and the format's own
  // controller. A pass also proves that the facade and the controller exist, which is why the show
  // calls use both without a null check.
  if (!GlobalConfig::Ins()->adsEnabled || !adsDisplayable) return false;
  AdsController* controller = GetAdsController(type);
  return controller && controller->Displayable();
}

AdsController* Ads::GetAdsController(AdsType type) {
  // The facade is made on first use.
  Ads* ads = Ins();
  if (!ads) return nullptr;
  auto it = ads->adsControllers.find(type);
  return it == ads->adsControllers.end() ? nullptr : it->second.get();
}

AdsNetwork* Ads::GetAdsNetwork(AdsNetworkID id) {
  Ads* ads = Ins();
  if (!ads) return nullptr;
  for (auto& [key, network] : ads->adsNetworks)
    if (key == id) return network.get();
  return nullptr;
}

void Ads::ShowBanner() {
  if (!Gate(AdsType::BANNER)) return;
  // A banner request takes no callback; clearing the entry leaves nothing for a banner report to
  // run.
  Live()->callbacks_.erase(AdsType::BANNER);
  GetAdsController(AdsType::BANNER)->ShowAds();
}

void Ads::HideBanner() {
  // Does not ask Gate, so a banner on screen can still be hidden after ads were switched off.
  if (AdsController* banner = GetAdsController(AdsType::BANNER)) banner->HideAds();
}

void Ads::ShowInterstitial() { ShowInterstitial("default", Completion()); }

void Ads::ShowInterstitial(Completion onDone) { ShowInterstitial("default", std::move(onDone)); }

void Ads::ShowInterstitial(const std::string& action, Completion onDone) {
  // Set ahead of the gate, so it names the latest request even when that one is blocked.
  CustomAction = action;
  if (!Gate(AdsType::INTERSTITIAL)) {
    if (onDone) onDone(false);
    return;
  }
  // Stored before ShowAds, so that an outcome reported during that call already finds it.
  Live()->callbacks_[AdsType::INTERSTITIAL] = std::move(onDone);
  AdsController* controller = GetAdsController(AdsType::INTERSTITIAL);
  auto* interstitial = dynamic_cast<InterstitialController*>(controller);
  // The flag is handed over just before the call; a controller of another class shows without it.
  if (interstitial) interstitial->forceShow = ForceShowInterstitial;
  controller->ShowAds();
  // Once, shown or not.
  ForceShowInterstitial = false;
  // Looked up again instead of relying on the pointer taken before ShowAds. Clearing the
  // controller's copy keeps the force from reaching a later interstitial.
  if ((interstitial = dynamic_cast<InterstitialController*>(GetAdsController(AdsType::INTERSTITIAL))))
    interstitial->forceShow = false;
}

namespace {
void ShowRewarded(AdsType type, Ads::Completion onCompleted, bool gate, std::map<AdsType, Ads::Completion>* stored) {
  if (!gate) {
    // The caller waits for an answer: nothing can show, so no reward.
    if (onCompleted) onCompleted(false);
    return;
  }
  (*stored)[type] = std::move(onCompleted);
  // Reached only after an open gate, so the controller is there; with a closed gate `stored` is
  // null and must not be touched.
  Ads::GetAdsController(type)->ShowAds();
}
}  // namespace

void Ads::ShowRewardAds(Completion onCompleted) { ShowRewardAds("default", std::move(onCompleted)); }

void Ads::ShowRewardAds(const std::string& action, Completion onCompleted) {
  CustomAction = action;
  const bool gate = Gate(AdsType::REWARDED);
  // The gate's answer is kept because it decides two things: whether to show, and whether Live()
  // may be dereferenced for the callback table.
  ShowRewarded(AdsType::REWARDED, std::move(onCompleted), gate, gate ? &Live()->callbacks_ : nullptr);
}

void Ads::ShowRewardInter(Completion onCompleted) { ShowRewardInter("default", std::move(onCompleted)); }

void Ads::ShowRewardInter(const std::string& action, Completion onCompleted) {
  CustomAction = action;
  const bool gate = Gate(AdsType::RWD_INTER);
  // Same path as a rewarded ad but under its own key, so the two formats can each have a callback
  // waiting.
  ShowRewarded(AdsType::RWD_INTER, std::move(onCompleted), gate, gate ? &Live()->callbacks_ : nullptr);
}

void Ads::ShowNative(NativeAdsData data) {
  if (!Gate(AdsType::NATIVE)) return;
  if (auto* native = dynamic_cast<NativeAdsController*>(GetAdsController(AdsType::NATIVE))) native->ShowAds(data);
}

void Ads::HideNative(NativeAdsData data) {
  // Like HideBanner it skips the gate, so native ads can be hidden while ads are off.
  if (auto* native = dynamic_cast<NativeAdsController*>(GetAdsController(AdsType::NATIVE))) native->HideAds(data);
}

void Ads::UpdateShowAdsComplete(AdsType type, bool value) {
  Ads* ads = Live();
  if (!ads) return;
  auto it = ads->callbacks_.find(type);
  // Nothing waits for this format: a second report of the same ad ends here, so no reward is given
  // twice.
  if (it == ads->callbacks_.end()) return;
  // Taken out first: it runs once, and it may start the next request of the same format.
  Completion callback = std::move(it->second);
  ads->callbacks_.erase(it);
  if (callback) callback(value);
}

// ---- queries ----

bool Ads::IsNativeAdsReady(NativeAdsType type) {
  auto* native = dynamic_cast<NativeAdsController*>(GetAdsController(AdsType::NATIVE));
  return native && native->IsAdReady(type);
}

bool Ads::IsAvailable(AdsType type) {
  AdsController* controller = GetAdsController(type);
  // Asks the controller alone. An available ad can still be refused by Gate when the facade's
  // switch is off.
  return controller && controller->AdsAvailable();
}

bool Ads::IsShowing(AdsType type) {
  AdsController* controller = GetAdsController(type);
  return controller && controller->IsShowing();
}

bool Ads::IsDisplayable() { return adsDisplayable; }

bool Ads::IsDisplayable(AdsType type) {
  AdsController* controller = GetAdsController(type);
  // Leaves out the facade's switch: this can be true while IsDisplayable() is false, and Gate
  // wants both.
  return controller && controller->Displayable();
}

void Ads::SetDisplayable(bool displayable) {
  // With ads disabled in the configuration the switch cannot be turned back on after Init set it
  // to false.
  if (!GlobalConfig::Ins()->adsEnabled) return;
  adsDisplayable = displayable;
  // The value is set first, so a handler that asks sees the new one. Without a live facade the
  // switch still changes, but nobody is told.
  if (Ads* ads = Live()) Observers().Notify(ads, std::vector<std::string>{});
}

void Ads::SetDisplayable(AdsType type, bool displayable) {
  if (!GlobalConfig::Ins()->adsEnabled) return;
  AdsController* controller = GetAdsController(type);
  if (!controller) return;
  controller->set_Displayable(displayable);
  Notify(type);
}

// Before Init, or with ads disabled, there is no configuration yet, and the default of AdsConfig
// is used.
float Ads::ReloadInterval() { return adsConfig ? adsConfig->adsReloadInterval : AdsConfig().adsReloadInterval; }

float Ads::BannerSize() {
  AdsController* banner = GetAdsController(AdsType::BANNER);
  // Without a banner controller the height is 0.
  return banner ? banner->DisplaySize().y : 0.0f;
}

// ---- observers ----

void Ads::Subscribe(HandlerKey key, Handler handler, bool notifyInstant) {
  Observers().Subcribe(std::string(), key, std::move(handler));
  if (notifyInstant)
    if (Ads* ads = Live()) Observers().Notify(ads, std::vector<std::string>{});
}

void Ads::Subscribe(AdsType type, HandlerKey key, Handler handler, bool notifyInstant) {
  // Kept under the format's name, so only the Unsubscribe overload given the same format and key
  // takes it off.
  Observers().Subcribe(ToString(type), key, std::move(handler));
  // The notice names the format, not this handler, and none is sent without a live facade.
  if (notifyInstant) Notify(type);
}

void Ads::Unsubscribe(HandlerKey key) { Observers().Unsubscribe(std::string(), key); }

void Ads::Unsubscribe(AdsType type, HandlerKey key) { Observers().Unsubscribe(ToString(type), key); }

void Ads::Notify(AdsType type) {
  if (Ads* ads = Live()) Observers().Notify(ads, ToString(type));
}

// ---- pause, delays ----

void Ads::PauseGame() {
  // The flag, the time scale and the sound change in the queued action, so a caller must not count
  // on GamePaused being true as soon as this returns.
  MainThreadDispatcher::Enqueue([] {
    // A second pause would store the 0 set by the first. With a scale of 1.5, the first call keeps
    // 1.5 and sets 0, the second stops here, and ResumeGame brings back 1.5.
    if (gamePaused) return;
    gamePaused = true;
    currentTimeScale = platform::Time::timeScale();
    platform::Time::set_timeScale(0);
    platform::Audio::set_pause(true);
  });
}

void Ads::ResumeGame() {
  MainThreadDispatcher::Enqueue([] {
    // Without a pause in force the kept scale may be the initial 0, and setting it would freeze a
    // running game.
    if (!gamePaused) return;
    gamePaused = false;
    platform::Time::set_timeScale(currentTimeScale);
    platform::Audio::set_pause(false);
  });
}

bool Ads::GamePaused() { return gamePaused; }

platform::DelayedCall Ads::CallDelay(float seconds, std::function<void()> action) {
  Ads* ads = Ins();
  if (!ads) return {};
  // Counted in real time, because PauseGame holds the time scale at 0 while an ad is up.
  return ads->delayed_.DelayRealtime(seconds, std::move(action));
}

// ---- facade events ----

void Ads::NotifyInterAdShowed(const std::string& n, const std::string& p) { OnInterAdShowed(n, p); }
// These forwards only raise the facade's events for general listeners; the callback of a request
// is answered by UpdateShowAdsComplete alone.
void Ads::NotifyInterAdLoaded(const std::string& n, const std::string& p) { OnInterAdLoaded(n, p); }
void Ads::NotifyInterAdClicked(const std::string& n, const std::string& p) { OnInterAdClicked(n, p); }
void Ads::NotifyRewardedAdShowed(const std::string& n, const std::string& p) { OnRewardedAdShowed(n, p); }
void Ads::NotifyRewardedAdCompleted(const std::string& n, const std::string& p) { OnRewardedAdCompleted(n, p); }
void Ads::NotifyRewardedAdCanceled(const std::string& n, const std::string& p) { OnRewardedAdCanceled(n, p); }
void Ads::NotifyRewardedAdLoaded(const std::string& n, const std::string& p) { OnRewardedAdLoaded(n, p); }
void Ads::NotifyRewardedAdClicked(const std::string& n, const std::string& p) { OnRewardedAdClicked(n, p); }
void Ads::NotifyRewardedAdShowFailed(const std::string& n, const std::string& p) { OnRewardedAdShowFailed(n, p); }
void Ads::NotifyInterAdLoadFailed(const std::string& n, const std::string& p, int32_t code, const std::string& m) {
  OnInterAdLoadFailed(n, p, code, m);
}
void Ads::NotifyRewardedAdLoadFailed(const std::string& n, const std::string& p, int32_t code, const std::string& m) {
  OnRewardedAdLoadFailed(n, p, code, m);
}

}  // namespace zelko::ads
