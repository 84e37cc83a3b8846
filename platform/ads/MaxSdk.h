#pragma once
// AppLovin MAX as this machine provides it: ad units of banners, interstitials and rewarded ads served
// by the local ad network under the name "applovin" (latency, fill, failures, rewards, paid values).
// The callbacks are process-wide per format, carry the ad unit, and are raised on the main thread in
// later frames. A created banner loads at once and the SDK loads it again by itself kRefreshSeconds
// after a failed load; interstitials and rewarded ads load when asked.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AdNetwork.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/ui/Color.h"

namespace platform {

struct MaxSdkConfiguration {
  bool IsSuccessfullyInitialized = true;
  std::string CountryCode = "US";
};

struct MaxAdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;     // "BANNER", "INTER", "REWARDED"
  std::string NetworkName;  // the network that served the ad
  std::string Placement;
  double Revenue = 0;       // in US dollars
};

struct MaxErrorInfo {
  int Code = 0;
  std::string Message;
};

enum class MaxBannerPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

struct MaxSdkCallbacks {
  static Event<MaxSdkConfiguration> OnSdkInitializedEvent;

  struct Banner {
    static Event<std::string, MaxAdInfo> OnAdLoadedEvent;
    static Event<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
    static Event<std::string, MaxAdInfo> OnAdClickedEvent;
    static Event<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
    static Event<std::string, MaxAdInfo> OnAdExpandedEvent;
    static Event<std::string, MaxAdInfo> OnAdCollapsedEvent;
  };
  struct Interstitial {
    static Event<std::string, MaxAdInfo> OnAdLoadedEvent;
    static Event<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
    static Event<std::string, MaxAdInfo> OnAdDisplayedEvent;
    static Event<std::string, MaxErrorInfo, MaxAdInfo> OnAdDisplayFailedEvent;
    static Event<std::string, MaxAdInfo> OnAdHiddenEvent;
    static Event<std::string, MaxAdInfo> OnAdClickedEvent;
    static Event<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
  };
  struct Rewarded {
    static Event<std::string, MaxAdInfo> OnAdLoadedEvent;
    static Event<std::string, MaxErrorInfo> OnAdLoadFailedEvent;
    static Event<std::string, MaxAdInfo> OnAdDisplayedEvent;
    static Event<std::string, MaxErrorInfo, MaxAdInfo> OnAdDisplayFailedEvent;
    static Event<std::string, MaxAdInfo> OnAdHiddenEvent;
    static Event<std::string, MaxAdInfo> OnAdClickedEvent;
    static Event<std::string, std::string, MaxAdInfo> OnAdReceivedRewardEvent;  // ad unit, reward label, info
    static Event<std::string, MaxAdInfo> OnAdRevenuePaidEvent;
  };
};

class MaxSdk {
 public:
  static constexpr const char* kNetwork = "applovin";
  static constexpr double kRefreshSeconds = 10;

  static void SetSdkKey(const std::string& sdkKey);
  // Starts the SDK; OnSdkInitializedEvent follows once it has started.
  static void InitializeSdk();
  static bool IsInitialized();
  static void ShowMediationDebugger();

  static void CreateBanner(const std::string& adUnit, MaxBannerPosition position);
  static void SetBannerExtraParameter(const std::string& adUnit, const std::string& key, const std::string& value);
  static void SetBannerBackgroundColor(const std::string& adUnit, Color color);
  static void ShowBanner(const std::string& adUnit);
  static void HideBanner(const std::string& adUnit);

  static void LoadInterstitial(const std::string& adUnit);
  static bool IsInterstitialReady(const std::string& adUnit);
  static void ShowInterstitial(const std::string& adUnit, const std::string& placement = {},
                               const std::string& customData = {});

  static void LoadRewardedAd(const std::string& adUnit);
  static bool IsRewardedAdReady(const std::string& adUnit);
  static void ShowRewardedAd(const std::string& adUnit, const std::string& placement = {},
                             const std::string& customData = {});

  // ---- what the SDK was told (tests) ----
  static const std::string& sdkKey();
  static int mediationDebuggerShown();
  struct BannerState {
    MaxBannerPosition position = MaxBannerPosition::BottomCenter;
    std::map<std::string, std::string> extraParameters;
    Color background = Color::clear();
    bool showing = false;
  };
  // None for an ad unit without a banner.
  static const BannerState* Banner(const std::string& adUnit);
  // The unit of an ad unit of that format; none before the first call that makes it.
  static SimulatedAd* Unit(AdFormat format, const std::string& adUnit);
  // Ad units shown, in order (interstitial and rewarded).
  static const std::vector<std::string>& Shown();
};

struct MaxSdkUtils {
  // The height of an adaptive banner in density-independent pixels (the banner format's height).
  static float GetAdaptiveBannerHeight(float width = -1);
};

}  // namespace platform
