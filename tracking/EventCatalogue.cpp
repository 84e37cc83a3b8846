// The senders of TrackingManager: each fixes an event name, its parameter keys and their order.
#include <cmath>

#include "platform/Application.h"
#include "platform/PlayerPrefs.h"
#include "tracking/AppsFlyerTracking.h"
#include "tracking/TrackingConstants.h"
#include "tracking/TrackingManager.h"

namespace zelko::tracking {
namespace {

using C = TrackingConstants;
using ads::AdsType;

// Holds how many times OnFirstLoginDay has run. Under a different key the count would read 0 again
// and the day events would be repeated.
constexpr const char* kPlayedDay = "zeroricore_played_day";
// Holds the number of finished matches for OnMatchFinished. A new key would read as 0 and reopen
// the limit of 70 events for players who had passed it.
constexpr const char* kMatchCount = "zeroricore_match_count";

// Reads the shared Level at the moment of the call, so a sender that changes the level must assign
// it before building its parameters. The level travels as text: 12 becomes "12".
std::string LevelText() { return std::to_string(TrackingManager::Level); }

// The type and action become fields of the event, while network, placement and then the extra
// pairs become its parameters. With the extra pair "action", "shop" the order is ad_network,
// placement, action. The extra list must alternate keys and values, because ParseParameters reads
// it in twos.
void SendAds(const char* name, AdsType type, AdsAction action, const TrackingManager::OptionalText& adNetwork,
             const TrackingManager::OptionalText& placement, const TrackingPairs& extra = {}) {
  TrackingManager::SendEvent(TrackingAdsEvent::CreateAds(name, type, action, adNetwork, placement, extra));
}

// "INTER" -> "interstitial", "BANNER"/"LEADER" -> "banner", "REWARDED" -> "rewarded_video".
std::string MapAdFormat(const std::string& adFormat) {
  // The comparison is exact and case-sensitive, so "inter" or a format outside the list falls
  // through to the last line and is reported unchanged instead of being dropped.
  if (adFormat == "INTER") return "interstitial";
  if (adFormat == "BANNER" || adFormat == "LEADER") return "banner";
  if (adFormat == "REWARDED") return "rewarded_video";
  return adFormat;
}

}  // namespace

// ---- login, sign-in, tutorials, currencies, views ----

void TrackingManager::OnFirstLoginDay() {
  // The stored number is the count of earlier calls. The first call reads 0, stores 1 and sends
  // nothing; the second reads 1 and sends day 2; the call that reads 29 sends day 30, the last
  // one.
  const int n = platform::PlayerPrefs::GetInt(kPlayedDay, 0);
  platform::PlayerPrefs::SetInt(kPlayedDay, n + 1);
  // The count was raised before this test, so it keeps growing after day 30 and the events do not
  // start over. Two calls on one day count as two days: the once-a-day rule rests with the caller.
  if (n >= 1 && n <= 29) SendEvent(C::kDayPlayed, "day", n + 1);
}

void TrackingManager::OnAuthRequired() { SendEvent(C::kAuthRequired); }
void TrackingManager::OnAuthFailed() { SendEvent(C::kAuthFailed); }
void TrackingManager::OnAuthSuccess() { SendEvent(C::kAuthSuccess); }

void TrackingManager::OnTutorialBegin(const std::string& trackingId) {
  SendEvent(C::kTutorialBegin, C::kTutorialId, trackingId);
}
void TrackingManager::OnTutorialStepCompleted(const std::string& trackingId, int32_t step) {
  // The step number is a parameter and not part of the event name, so all steps share one name
  // hash and therefore one custom route.
  SendEvent(C::kTutorialCompleteStep, C::kTutorialId, trackingId, "step", step);
}
void TrackingManager::OnTutorialCompleted(const std::string& trackingId) {
  SendEvent(C::kTutorialComplete, C::kTutorialId, trackingId);
}
void TrackingManager::OnTutorialSkipped(const std::string& trackingId) {
  SendEvent(C::kTutorialSkipped, C::kTutorialId, trackingId);
}

// PlayerReports installs this as the report for earned currency and passes the arguments by
// position. Currency and source are both texts, so swapping them would still compile.
void TrackingManager::OnEarnCurrency(int64_t value, const std::string& currency, const std::string& source) {
  SendEvent(C::kEarnVirtualCurrency, C::kValue, value, C::kVirtualCurrencyName, currency, C::kSource, source);
}
// Nothing marks the amount as negative; the event name alone tells spending from earning. The
// third parameter is sent under item_name, where OnEarnCurrency uses source.
void TrackingManager::OnSpendCurrency(int64_t value, const std::string& currency, const std::string& itemName) {
  SendEvent(C::kSpendVirtualCurrency, C::kValue, value, C::kVirtualCurrencyName, currency, C::kItemName, itemName);
}

void TrackingManager::OnEnterView(const std::string& view) { SendEvent(C::kEnterView, "view", view); }

// ---- ads without an ads record ----

void TrackingManager::OnAppOpenAdShow() { SendEvent(C::kAppOpenAd); }
// Bypasses SendAds, so no AdsType or AdsAction is passed along and the event name has to tell what
// happened.
void TrackingManager::OnAppOpenAdNoFill(const OptionalText& adNetwork, const OptionalText& placement) {
  SendEvent(C::kAppOpenAdNoFill, C::kAdNetwork, adNetwork, C::kPlacement, placement);
}
void TrackingManager::OnInterstitialNoFill() { SendEvent(C::kInterstitialNoFill); }
void TrackingManager::OnBannerNoFill() { SendEvent(C::kBannerNoFill); }
void TrackingManager::OnRewardAdsNoFill() { SendEvent(C::kRewardAdsNoFill); }
void TrackingManager::OnRewardInterNoFill() { SendEvent(C::kRewardInterNoFill); }
void TrackingManager::OnNativeShow() { SendEvent(C::kNative); }
void TrackingManager::OnNativeLoadFailed(const OptionalText& adNetwork, const OptionalText& placement) {
  SendEvent(C::kNativeLoadFailed, C::kAdNetwork, adNetwork, C::kPlacement, placement);
}
void TrackingManager::OnNativeNoFill() { SendEvent(C::kNativeNoFill); }

// ---- ads events ----

void TrackingManager::OnInterstitialShow(const OptionalText& adNetwork, const OptionalText& placement,
                                         const std::string& action) {
  // The text action is sent as the "action" parameter and is separate from AdsAction::Show, which
  // sits in a field of the event.
  SendAds(C::kInterstitial, AdsType::INTERSTITIAL, AdsAction::Show, adNetwork, placement, {"action", action});
}
void TrackingManager::OnInterstitialShow(const OptionalText& adNetwork, const OptionalText& placement,
                                         int32_t showCount) {
  // The count becomes part of the name, so showCount 3 sends "interstitial_3". That name has its
  // own hash: a custom route set for "interstitial" does not cover it, and each number needs its
  // own entry.
  const std::string name = std::string(C::kInterstitial) + "_" + std::to_string(showCount);
  // The string must stay alive through this call because SendAds takes a plain pointer; the event
  // then holds its own copy.
  SendAds(name.c_str(), AdsType::INTERSTITIAL, AdsAction::Show, adNetwork, placement);
}
void TrackingManager::OnInterstitialLoad(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kInterstitialLoad, AdsType::INTERSTITIAL, AdsAction::Loaded, adNetwork, placement);
}
void TrackingManager::OnInterstitialClick(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kInterstitialClick, AdsType::INTERSTITIAL, AdsAction::Click, adNetwork, placement);
}
void TrackingManager::OnInterstitialLoadFailed(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kInterstitialLoadFailed, AdsType::INTERSTITIAL, AdsAction::LoadFailed, adNetwork, placement);
}
void TrackingManager::OnBannerShow(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kBanner, AdsType::BANNER, AdsAction::Show, adNetwork, placement);
}
void TrackingManager::OnBannerLoad(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kBannerLoad, AdsType::BANNER, AdsAction::Loaded, adNetwork, placement);
}
void TrackingManager::OnBannerLoadFailed(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kBannerLoadFailed, AdsType::BANNER, AdsAction::LoadFailed, adNetwork, placement);
}
void TrackingManager::OnRewardAdsShow(const OptionalText& adNetwork, const OptionalText& placement,
                                      const std::string& action) {
  SendAds(C::kRewardAds, AdsType::REWARDED, AdsAction::Show, adNetwork, placement, {"action", action});
}
void TrackingManager::OnRewardAdsShow(const OptionalText& adNetwork, const OptionalText& placement,
                                      int32_t showCount) {
  // Same naming as the counted interstitial: showCount 2 gives "rewarded_2", while the overload
  // with an action text sends plain "rewarded".
  const std::string name = std::string(C::kRewardAds) + "_" + std::to_string(showCount);
  SendAds(name.c_str(), AdsType::REWARDED, AdsAction::Show, adNetwork, placement);
}
void TrackingManager::OnRewardAdsLoad(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kRewardAdsLoad, AdsType::REWARDED, AdsAction::Loaded, adNetwork, placement);
}
void TrackingManager::OnRewardAdsLoadFailed(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kRewardAdsLoadFailed, AdsType::REWARDED, AdsAction::LoadFailed, adNetwork, placement);
}
void TrackingManager::OnRewardAdsClick(const OptionalText& adNetwork, const OptionalText& placement,
                                       const std::string& action) {
  SendAds(C::kRewardAdsClick, AdsType::REWARDED, AdsAction::Click, adNetwork, placement, {"action", action});
}
void TrackingManager::OnRewardAdsComplete(const OptionalText& adNetwork, const OptionalText& placement,
                                          const std::string& action) {
  // RewardReceived reports that the reward was earned, and OnRewardAdsCanceled reports the other
  // ending. Nothing here links the two, so the caller has to choose one for each ad.
  SendAds(C::kRewardAdsComplete, AdsType::REWARDED, AdsAction::RewardReceived, adNetwork, placement,
          {"action", action});
}
void TrackingManager::OnRewardAdsCanceled(const OptionalText& adNetwork, const OptionalText& placement,
                                          const std::string& action) {
  SendAds(C::kRewardAdsCancel, AdsType::REWARDED, AdsAction::Canceled, adNetwork, placement, {"action", action});
}
void TrackingManager::OnRewardInterShow(const OptionalText& adNetwork, const OptionalText& placement,
                                        const std::string& action) {
  // RWD_INTER keeps these ads apart from REWARDED in the type field as well as in the name, so
  // figures for one kind do not include the other.
  SendAds(C::kRewardInter, AdsType::RWD_INTER, AdsAction::Show, adNetwork, placement, {"action", action});
}
// Takes no action text, unlike the show and cancel senders, so this event carries only ad_network
// and placement.
void TrackingManager::OnRewardInterShowComplete(const OptionalText& adNetwork, const OptionalText& placement) {
  SendAds(C::kRewardInterComplete, AdsType::RWD_INTER, AdsAction::RewardReceived, adNetwork, placement);
}
void TrackingManager::OnRewardInterCancel(const OptionalText& adNetwork, const OptionalText& placement,
                                          const std::string& action) {
  SendAds(C::kRewardInterCancel, AdsType::RWD_INTER, AdsAction::Canceled, adNetwork, placement, {"action", action});
}

// ---- ad revenue ----

void TrackingManager::OnAdsImpress(const std::string& adNetwork, const std::string& medium, const std::string& source,
                                   const std::string& adUnitName, const std::string& adFormat,
                                   const std::string& currency, double value) {
  // Carries the format as received: an "INTER" ad appears here as "INTER" and in the next event as
  // "interstitial". One impression produces both events with the same value, so adding them up
  // would count the revenue twice.
  SendEvent(C::kAdsImpression, "ad_platform", adNetwork, "medium", medium, "ad_source", source, "ad_unit_name",
            adUnitName, "ad_format", adFormat, C::kCurrency, currency, C::kValue, value);
  OnAdRevenueSdk(adFormat, currency, value);
  // The network name must match exactly. "AppLovin" and "ironSource" each have their own AppsFlyer
  // call; other networks are reported through the two events above alone.
  if (adNetwork == "AppLovin") AppsFlyerTracking::OnAdRevenueMax(source, value, currency, adFormat);
  else if (adNetwork == "ironSource") AppsFlyerTracking::OnAdRevenueIronSource(source, value, currency, adFormat);
}

// Level and LevelMode are not arguments: they come from the shared state that the level senders
// set, and start as 1 and "Normal".
void TrackingManager::OnAdRevenueSdk(const std::string& adFormat, const std::string& currency, double value) {
  SendEvent(C::kAdsRevenueSdk, "ad_format", MapAdFormat(adFormat), C::kLevel, LevelText(), C::kLevelMode, LevelMode,
            C::kValue, value, C::kCurrency, currency);
}

void TrackingManager::OnAdmobAdRevenue(const ads::AdsValue& adsValue) {
  // A paid value above half a unit is implausible for one ad.
  if (adsValue.ValueMicros() > 0.5) {
    // The comparison is strict: exactly 0.5 goes the normal way, while 0.51 is reported as
    // ad_revenue_sdk_error alone. The early return keeps such a value out of admob_ad_revenue,
    // ad_revenue_sdk and the AppsFlyer figures.
    OnAdRevenueSdkError(adsValue.AdUnit(), adsValue.CurrencyCode(), adsValue.ValueMicros());
    return;
  }
  SendEvent(C::kAdmobAdRevenue, "valuemicros", adsValue.ValueMicros(), C::kCurrency, adsValue.CurrencyCode(), "precision",
            adsValue.PrecisionType(), "adunitid", adsValue.AdUnit(), "network", "admob_native");
  // OnAdsImpress uses this same sender, so ad_revenue_sdk can be totalled over both paths, while
  // admob_ad_revenue keeps the details that only AdMob supplies, such as the precision.
  OnAdRevenueSdk(adsValue.AdsFormat(), adsValue.CurrencyCode(), adsValue.ValueMicros());
  AppsFlyerTracking::OnAdRevenueAdmob(adsValue.AdsSourceName(), adsValue.ValueMicros(), adsValue.CurrencyCode(),
                                      adsValue.AdsFormat());
}

void TrackingManager::OnAdRevenueSdkError(const std::string& adFormat, const std::string& currency, double value) {
  SendEvent(C::kAdsRevenueSdkError, C::kLevel, LevelText(), C::kLevelMode, LevelMode, "ad_format", adFormat, C::kValue,
            value, C::kCurrency, currency);
}

// ---- purchases ----

void TrackingManager::OnIAPPurchaseStart(const std::string& productId) { SendEvent(C::kIAPStart, "productId", productId); }
void TrackingManager::OnIAPPurchaseFailed(const std::string& productId) {
  SendEvent(C::kIAPFailed, "productId", productId);
}

void TrackingManager::OnIAPPurchased(const Decimal& price, const std::string& currency, int32_t quantity,
                                     const std::string& productId, const std::string& transactionId) {
  SendEvent(C::kInAppPurchase, C::kRevenue, price, C::kCurrency, currency, C::kQuantity, quantity, C::kContentId,
            productId, C::kOrderId, transactionId, C::kReceiptId, "1");
  // Reports the same sale again, with level and mode but without order_id, and gives the price
  // under both revenue and value. Each sale appears once under each event name, so the two must
  // not be summed.
  SendEvent(C::kIAPSdk, C::kRevenue, price, C::kCurrency, currency, C::kQuantity, quantity, C::kContentId, productId,
            C::kReceiptId, "1", C::kLevel, LevelText(), C::kLevelMode, LevelMode, C::kValue, price);
}

void TrackingManager::OnFirstIAPPurchased() { SendEvent(C::kFirstIAPPurchase); }

// ---- senders without a caller in the game ----

void TrackingManager::OnGameStart() {}
void TrackingManager::OnGameEnded() {}

void TrackingManager::SendLevelEvent(const char* name, int32_t level, const std::string& levelMode,
                                     int32_t attemptNum, std::optional<int32_t> score) {
  // Both must be assigned first: LevelText reads Level, and the parameters below read LevelMode.
  // They stay set afterwards, so later ad revenue and purchase events carry this level.
  Level = level;
  LevelMode = levelMode;
  // A missing score is passed as an absent TrackingValue, which keeps it distinct from a score of
  // 0.
  SendEvent(name, C::kLevel, LevelText(), C::kLevelMode, LevelMode, C::kAttemptNum, attemptNum, C::kLevelScore,
            score ? TrackingValue(*score) : TrackingValue());
}

void TrackingManager::OnLevelStart(int32_t level, const std::string& levelMode, int32_t attemptNum,
                                   std::optional<int32_t> score) {
  // OnLevelEnd measures from this mark. No other level sender sets it, so a restart reported by
  // OnLevelRestart alone keeps counting from the earlier start.
  LevelStartTime = platform::Time::unscaledTime();
  SendLevelEvent(C::kLevelStart, level, levelMode, attemptNum, score);
}

void TrackingManager::OnLevelEnd(int32_t level, const std::string& levelMode, int32_t attemptNum, int32_t score,
                                 bool success) {
  Level = level;
  LevelMode = levelMode;
  // Rounds to a whole number, with halves going to the even one in the default rounding mode: a
  // start at 10 gives 62 for an end at 72.5 and 64 for an end at 73.5. Without a level start the
  // mark is 0, so the result is the clock's full reading.
  const auto playTime = static_cast<int32_t>(std::nearbyint(platform::Time::unscaledTime() - LevelStartTime));
  // Built once so that level_end and level_complete carry identical parameters; the success entry
  // holds the outcome in both.
  const TrackingPairs pairs{C::kLevel,    LevelText(), C::kLevelMode,  LevelMode, C::kAttemptNum, attemptNum,
                            C::kPlayTime, playTime,    C::kLevelScore, score,     C::kSuccess,    success};
  SendEvent(TrackingEvent::Create(C::kLevelEnd, pairs));
  SendEvent(TrackingEvent::Create(C::kLevelComplete, pairs));
}

void TrackingManager::OnLevelFail(int32_t level, const std::string& levelMode, int32_t attemptNum,
                                  std::optional<int32_t> score) {
  SendLevelEvent(C::kLevelFail, level, levelMode, attemptNum, score);
}

void TrackingManager::OnLevelRestart(int32_t level, const std::string& levelMode, int32_t attemptNum,
                                     std::optional<int32_t> score) {
  SendLevelEvent(C::kLevelRestart, level, levelMode, attemptNum, score);
}

void TrackingManager::OnMatchFinished() {
  // The count includes the match being reported: a stored 69 becomes 70 and is sent, while a
  // stored 70 becomes 71 and is only stored.
  const int count = platform::PlayerPrefs::GetInt(kMatchCount, 0) + 1;
  platform::PlayerPrefs::SetInt(kMatchCount, count);
  if (count <= 70) SendEvent(C::kMatchFinished, "count", count);
}

}  // namespace zelko::tracking
