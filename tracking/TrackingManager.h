#pragma once
// The analytics hub: creates the configured vendors once per launch and routes every event to the
// vendors chosen for its name, or to the default vendors. Its static senders name every event of the
// framework and the game (login days, sign-in, tutorials, currencies, views, ads, revenue,
// purchases); every one of them ends in SendEvent. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/Singleton.h"
#include "core/config/ads/AdsValue.h"
#include "platform/Task.h"
#include "tracking/TrackingConfig.h"
#include "tracking/TrackingEvent.h"
#include "tracking/TrackingVendor.h"

namespace zelko::tracking {

class TrackingManager : public SingletonMono<TrackingManager> {
 public:
  using Vendors = std::vector<std::shared_ptr<TrackingVendor>>;
  using OptionalText = std::optional<std::string>;

  // ---- start-up and routing ----

  // Once per launch, from the first boot step: creates and starts the vendors of the tracking
  // settings. Events sent before it are dropped.
  static void Init();
  // The same from given settings.
  void Init(TrackingConfig config);
  bool Initialized() const { return trackingConfig_.has_value(); }

  static void SendEvent(const std::shared_ptr<TrackingEvent>& trackingEvent);
  static void SendEvent(const std::string& eventName);
  // Alternating keys and values: SendEvent("day_play", "day", 2).
  template <class... Pairs>
    requires(sizeof...(Pairs) > 0)
  static void SendEvent(const std::string& eventName, Pairs&&... contents) {
    SendEvent(TrackingEvent::Create(eventName, TrackingPairs{TrackingValue(std::forward<Pairs>(contents))...}));
  }
  void OnEvent(const std::shared_ptr<TrackingEvent>& trackingEvent);

  // The signed-in account's id, to the default vendors.
  static void OnUserLogin(const std::string& authId);
  // The default vendors hear of the quit.
  void OnApplicationQuit() override;

  const Vendors& vendors() const { return vendors_; }
  const Vendors& defaults() const { return defaults_; }

  // The level context of the level and revenue senders.
  static int32_t Level;
  static std::string LevelMode;
  static float LevelStartTime;

  // ---- login, sign-in, tutorials, currencies, views ----

  static void OnFirstLoginDay();
  static void OnAuthRequired();
  static void OnAuthFailed();
  static void OnAuthSuccess();
  static void OnTutorialBegin(const std::string& trackingId);
  static void OnTutorialStepCompleted(const std::string& trackingId, int32_t step);
  static void OnTutorialCompleted(const std::string& trackingId);
  static void OnTutorialSkipped(const std::string& trackingId);
  // `value` is the applied change: positive for an earn, negative for a spend.
  static void OnEarnCurrency(int64_t value, const std::string& currency, const std::string& source);
  static void OnSpendCurrency(int64_t value, const std::string& currency, const std::string& itemName);
  static void OnEnterView(const std::string& view);

  // ---- ads without an ads record ----

  static void OnAppOpenAdShow();
  static void OnAppOpenAdNoFill(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnInterstitialNoFill();
  static void OnBannerNoFill();
  static void OnRewardAdsNoFill();
  static void OnRewardInterNoFill();
  static void OnNativeShow();
  static void OnNativeLoadFailed(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnNativeNoFill();

  // ---- ads events ----

  static void OnInterstitialShow(const OptionalText& adNetwork, const OptionalText& placement,
                                 const std::string& action);
  // "interstitial_<count>": the ads layer sends it for the show counts 2 to 10.
  static void OnInterstitialShow(const OptionalText& adNetwork, const OptionalText& placement, int32_t showCount);
  static void OnInterstitialLoad(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnInterstitialClick(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnInterstitialLoadFailed(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnBannerShow(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnBannerLoad(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnBannerLoadFailed(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnRewardAdsShow(const OptionalText& adNetwork, const OptionalText& placement,
                              const std::string& action);
  static void OnRewardAdsShow(const OptionalText& adNetwork, const OptionalText& placement, int32_t showCount);
  static void OnRewardAdsLoad(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnRewardAdsLoadFailed(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnRewardAdsClick(const OptionalText& adNetwork, const OptionalText& placement,
                               const std::string& action);
  static void OnRewardAdsComplete(const OptionalText& adNetwork, const OptionalText& placement,
                                  const std::string& action);
  static void OnRewardAdsCanceled(const OptionalText& adNetwork, const OptionalText& placement,
                                  const std::string& action);
  static void OnRewardInterShow(const OptionalText& adNetwork, const OptionalText& placement,
                                const std::string& action);
  static void OnRewardInterShowComplete(const OptionalText& adNetwork, const OptionalText& placement);
  static void OnRewardInterCancel(const OptionalText& adNetwork, const OptionalText& placement,
                                  const std::string& action);

  // ---- ad revenue ----

  static void OnAdsImpress(const std::string& adNetwork, const std::string& medium, const std::string& source,
                           const std::string& adUnitName, const std::string& adFormat, const std::string& currency,
                           double value);
  static void OnAdRevenueSdk(const std::string& adFormat, const std::string& currency, double value);
  static void OnAdmobAdRevenue(const ads::AdsValue& adsValue);
  static void OnAdRevenueSdkError(const std::string& adFormat, const std::string& currency, double value);

  // ---- purchases ----

  static void OnIAPPurchaseStart(const std::string& productId);
  static void OnIAPPurchaseFailed(const std::string& productId);
  static void OnIAPPurchased(const Decimal& price, const std::string& currency, int32_t quantity,
                             const std::string& productId, const std::string& transactionId);
  static void OnFirstIAPPurchased();

  // ---- senders without a caller in the game ----

  static void OnGameStart();
  static void OnGameEnded();
  static void OnLevelStart(int32_t level, const std::string& levelMode, int32_t attemptNum,
                           std::optional<int32_t> score = std::nullopt);
  static void OnLevelEnd(int32_t level, const std::string& levelMode, int32_t attemptNum, int32_t score,
                         bool success);
  static void OnLevelFail(int32_t level, const std::string& levelMode, int32_t attemptNum,
                          std::optional<int32_t> score = std::nullopt);
  static void OnLevelRestart(int32_t level, const std::string& levelMode, int32_t attemptNum,
                             std::optional<int32_t> score = std::nullopt);
  static void OnMatchFinished();

 private:
  // The manager once tracking has started, else none.
  static TrackingManager* Started();
  // The engine vendor's analytics service: reports the package name once it has started.
  platform::Task<void> InitAnalytics();
  static void SendLevelEvent(const char* name, int32_t level, const std::string& levelMode, int32_t attemptNum,
                             std::optional<int32_t> score);

  Vendors vendors_;
  Vendors defaults_;
  std::unordered_map<int32_t, Vendors> customVendors_;
  std::optional<TrackingConfig> trackingConfig_;
};

}  // namespace zelko::tracking
