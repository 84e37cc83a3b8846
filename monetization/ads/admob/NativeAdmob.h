#pragma once
// The receiver of the AdMob bridge's messages: the scene object "Zelko_NativeAdmob", to which the app's
// Java class sends named text messages from its own threads. Each message is read at once on the
// sending thread and handed, as one action, to the main thread (MainThreadDispatcher), which raises the
// matching event below; events run on the main thread only, in the order the messages came. A message
// whose text does not read is logged and dropped: nothing is raised for it.
#include <functional>
#include <optional>
#include <string>

#include "core/config/ads/AdsConfig.h"
#include "core/config/ads/AdsValue.h"
#include "core/util/Singleton.h"
#include "platform/Connection.h"
#include "platform/Device.h"
#include "platform/Event.h"

namespace zelko::ads {

class NativeAdmob : public SingletonMono<NativeAdmob> {
 public:
  static constexpr const char* kObjectName = "Zelko_NativeAdmob";
  static constexpr const char* kBridgeClass = "com.zerori.admob.AdmobAdsHelper";

  struct NativeAdsEvent {
    static platform::Event<std::string> OnAdLoaded;                    // native type
    static platform::Event<std::string, std::string> OnAdLoadedFailed;  // native type, placement
    static platform::Event<AdsValue> onAdsPaidEvent;
  };
  struct AppOpenAdEvent {
    static platform::Event<std::string> OnAdShowed;  // ad unit
    static platform::Event<std::string> OnAdLoaded;
    static platform::Event<std::string> OnAdLoadedFailed;
    static platform::Event<AdsValue> onAdsPaidEvent;
  };
  struct RewardedInterstitialEvent {
    static platform::Event<> OnAdsLoaded;
    static platform::Event<> OnAdsFailedToLoad;
    static platform::Event<> OnAdsFailedToPresentFullScreenContent;
    static platform::Event<> OnAdsDidPresentFullScreenContent;
    static platform::Event<> OnAdsDidDismissFullScreenContent;
    static platform::Event<> OnAdsImpression;
    static platform::Event<std::string, int32_t> OnAdsRewarded;  // reward type, amount
    static platform::Event<AdsValue> OnAdsPaidEvent;
  };

  NativeAdsConfig Config;
  // Raised when the bridge has started ("OnInit").
  platform::Event<> OnInitialized;

  // Keeps the settings and starts the bridge ("Init").
  void Initialize(const NativeAdsConfig& config);

  // Calls a static method of the bridge class; a failure is logged and reported false.
  static bool Call(const std::string& method, platform::JavaClasses::Args args);

  // Reads a paid payload: ad unit, source, value in micros (a decimal comma reads as a point),
  // currency, precision, joined by "_"; fields after the fifth are ignored. None when it does not read.
  static std::optional<AdsValue> ParsePaid(const std::string& payload, const std::string& format);

  // The message methods: any thread. Each reads its payload and queues its event for the main thread.
  static void OnInit(const std::string& payload);
  static void AppOpenAd_onAdLoaded(const std::string& adUnit);
  static void AppOpenAd_onAdLoadFailed(const std::string& adUnit);
  static void AppOpenAd_onAdShowed(const std::string& adUnit);
  static void AppOpenAd_onPaidEvent(const std::string& payload);
  static void OnNativeAdLoaded(const std::string& key);
  static void OnNativeLoadedAdFailed(const std::string& payload);
  static void OnNativeAdPaid(const std::string& payload);
  static void RewardedInterstitial_onAdLoaded(const std::string& payload);
  static void RewardedInterstitial_OnAdFailedToLoad(const std::string& payload);
  static void RewardedInterstitial_onAdShowed(const std::string& payload);
  static void RewardedInterstitial_onAdFailedToShow(const std::string& payload);
  static void RewardedInterstitial_onAdImpression(const std::string& payload);
  static void RewardedInterstitial_OnDismissed(const std::string& payload);
  static void RewardedInterstitial_OnRewarded(const std::string& payload);
  static void RewardedInterstitial_onPaidEvent(const std::string& payload);

  // Any thread: runs the message method of that name; an unknown name is logged.
  static void Receive(const std::string& method, const std::string& payload);

  // Takes the name the bridge addresses and starts answering to it.
  void Start() override;

 private:
  platform::Connection receiver_;
};

}  // namespace zelko::ads
