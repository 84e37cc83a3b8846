#pragma once
// The one entry point of ad mediation. Init builds one network per enabled configuration entry, one
// controller per configured format and one displayer per network and format. A request passes its
// gate when ads are enabled in the build configuration, ads are displayable, and a controller of its
// format exists and is displayable. Before Init (or with ads off) there are no controllers, so every
// request is refused and every query answers false or 0.
//
// Completions: the callback of a full-screen request is stored for its format until the format
// reports its end; it is called at most once, and a report for a format nobody asked does nothing. A
// rewarded request that cannot show (refused, or no ad ready) completes with false at once.
//
// While a full-screen ad is on screen the game's time scale is 0 and all audio is paused.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/util/ObserverProvider.h"
#include "core/util/Singleton.h"
#include "core/config/ads/AdsConfig.h"
#include "monetization/ads/AdsController.h"
#include "monetization/ads/AdsDisplayer.h"
#include "monetization/ads/AdsNetwork.h"
#include "core/config/ads/AdsType.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"

namespace zelko::ads {

class Ads : public SingletonMono<Ads>, public IObservable {
 public:
  using Completion = std::function<void(bool)>;
  using Handler = ObserverProvider<Ads>::Handler;
  // (network name, placement)
  using AdsEvent = platform::ThreadSafeEvent<std::string, std::string>;
  // (network name, placement, error code, error message)
  using AdsEventError = platform::ThreadSafeEvent<std::string, std::string, int32_t, std::string>;

  // Filled by Init, in insertion order.
  std::vector<std::pair<AdsNetworkID, std::shared_ptr<AdsNetwork>>> adsNetworks;
  std::map<AdsType, std::shared_ptr<AdsController>> adsControllers;

  static std::shared_ptr<AdsConfig> adsConfig;  // taken at Init
  static bool adsDisplayable;
  static float InterAdSkipDuration;
  static bool InterAdSkipEnabled;
  static bool AppOpenAdSkipEnabled;
  static bool ForceShowInterstitial;  // the next interstitial request ignores the cap, once
  static bool DebugMode;
  static bool GDPRConsent;  // set by the boot before Init
  static std::string CustomAction;
  static float currentTimeScale;  // saved by the pause
  // Real seconds after which a shown full-screen ad that never reported its end counts as closed.
  static float ShowTimeout;

  static platform::Event<bool> onBannerVisibilityChanged;
  static platform::Event<bool> onApplicationPause;

  static AdsEvent OnRewardedAdLoaded, OnRewardedAdShowed, OnRewardedAdShowFailed, OnRewardedAdClicked,
      OnRewardedAdCompleted, OnRewardedAdCanceled;
  static AdsEventError OnRewardedAdLoadFailed;
  static AdsEvent OnInterAdLoaded, OnInterAdShowed, OnInterAdClicked;
  static AdsEventError OnInterAdLoadFailed;

  static void Init();

  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitial();
  static void ShowInterstitial(Completion onDone);
  static void ShowInterstitial(const std::string& action, Completion onDone);
  static void ShowRewardAds(Completion onCompleted);
  static void ShowRewardAds(const std::string& action, Completion onCompleted);
  static void ShowRewardInter(Completion onCompleted);
  static void ShowRewardInter(const std::string& action, Completion onCompleted);
  static void ShowNative(NativeAdsData data);
  static void HideNative(NativeAdsData data);

  static bool IsNativeAdsReady(NativeAdsType type);
  static bool IsAvailable(AdsType type);
  static bool IsShowing(AdsType type);
  static bool IsDisplayable();
  static bool IsDisplayable(AdsType type);
  static void SetDisplayable(bool displayable);
  static void SetDisplayable(AdsType type, bool displayable);

  // Observers of availability. A handler is known by its key (usually the subscriber's address).
  static void Subscribe(HandlerKey key, Handler handler, bool notifyInstant);
  static void Subscribe(AdsType type, HandlerKey key, Handler handler, bool notifyInstant);
  static void Unsubscribe(HandlerKey key);
  static void Unsubscribe(AdsType type, HandlerKey key);
  static void Notify(AdsType type);

  static AdsController* GetAdsController(AdsType type);
  static AdsNetwork* GetAdsNetwork(AdsNetworkID id);
  // The first entry of that id in the ThirdPartyConfig asset (not the configuration taken at Init).
  static std::optional<AdsNetworkConfig> GetAdsNetworkConfig(AdsNetworkID id);
  // The ads section of the ThirdPartyConfig asset as it stands now.
  static std::shared_ptr<AdsConfig> AssetAdsConfig();

  // Completion report of a full-screen format: calls the callback stored for it, once.
  static void UpdateShowAdsComplete(AdsType type, bool value);

  // From any thread: stop or restore game time and audio on the main thread, in a later frame. Pauses
  // do not nest: a second pause keeps the time scale saved by the first.
  static void PauseGame();
  static void ResumeGame();
  static bool GamePaused();

  // Runs the action once after that many seconds of real time (the time scale does not stretch it).
  static platform::DelayedCall CallDelay(float seconds, std::function<void()> action);

  static float ReloadInterval();
  static float BannerSize();

  static void NotifyInterAdShowed(const std::string& network, const std::string& placement);
  static void NotifyInterAdLoaded(const std::string& network, const std::string& placement);
  static void NotifyInterAdClicked(const std::string& network, const std::string& placement);
  static void NotifyRewardedAdShowed(const std::string& network, const std::string& placement);
  static void NotifyRewardedAdCompleted(const std::string& network, const std::string& placement);
  static void NotifyRewardedAdCanceled(const std::string& network, const std::string& placement);
  static void NotifyRewardedAdLoaded(const std::string& network, const std::string& placement);
  static void NotifyRewardedAdClicked(const std::string& network, const std::string& placement);
  static void NotifyRewardedAdShowFailed(const std::string& network, const std::string& placement);
  static void NotifyInterAdLoadFailed(const std::string& network, const std::string& placement, int32_t code,
                                      const std::string& message);
  static void NotifyRewardedAdLoadFailed(const std::string& network, const std::string& placement, int32_t code,
                                         const std::string& message);

  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  static bool Gate(AdsType type);
  static Ads* Live();
  void InitInstance();
  void AddNetwork(const AdsNetworkConfig& entry);
  void AddFormat(const AdsFormatConfig& format);

  std::map<AdsType, Completion> callbacks_;
  platform::DelayedCalls delayed_;
  bool initialized_ = false;
};

}  // namespace zelko::ads
