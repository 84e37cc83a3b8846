/*
 * Holds the event names and parameter keys as compile-time texts, so that the senders and
 * TrackingAdsEvent share one spelling. Names also decide routing: TrackingManager hashes the name
 * and looks it up among the custom events, so a text changed here no longer matches its configured
 * entry and the event goes to the default vendors. Some keys decide what is masked in log lines.
 * Names and keys have the same type, so the compiler does not notice when one is used for the
 * other.
 */
#pragma once
// The texts that name analytics events and their parameter keys.

namespace zelko::tracking {

struct TrackingConstants {
  // Also the stem of the counted names: OnInterstitialShow appends "_" and the show count, giving
  // "interstitial_1" and so on.
  static constexpr const char* kInterstitial = "interstitial";
  static constexpr const char* kInterstitialLoad = "interstitial_load";
  static constexpr const char* kInterstitialLoadFailed = "interstitial_load_fail";
  static constexpr const char* kInterstitialClick = "interstitial_click";
  static constexpr const char* kInterstitialNoFill = "interstitial_no_fill";
  static constexpr const char* kBanner = "banner";
  static constexpr const char* kBannerLoad = "banner_load";
  static constexpr const char* kBannerLoadFailed = "banner_load_fail";
  static constexpr const char* kBannerNoFill = "banner_no_fill";
  // Custom events in the settings are matched by this text, "rewarded", not by the constant's
  // name.
  static constexpr const char* kRewardAds = "rewarded";
  static constexpr const char* kRewardAdsLoad = "rewarded_load";
  static constexpr const char* kRewardAdsLoadFailed = "rewarded_load_fail";
  static constexpr const char* kRewardAdsClick = "rewarded_click";
  static constexpr const char* kRewardAdsComplete = "rewarded_complete";
  static constexpr const char* kRewardAdsNoFill = "rewarded_no_fill";
  static constexpr const char* kRewardAdsCancel = "rewarded_cancel";
  static constexpr const char* kNative = "native";
  static constexpr const char* kNativeNoFill = "native_no_fill";
  // Ends in "failed" where the interstitial, banner and rewarded texts end in "fail"; a custom
  // route must copy the exact spelling.
  static constexpr const char* kNativeLoadFailed = "native_load_failed";
  static constexpr const char* kAdsImpression = "ad_impression";
  static constexpr const char* kRewardInter = "reward_inter";
  static constexpr const char* kRewardInterComplete = "reward_inter_complete";
  static constexpr const char* kRewardInterNoFill = "reward_inter_no_fill";
  static constexpr const char* kRewardInterCancel = "reward_inter_cancel";
  static constexpr const char* kAppOpenAd = "appopen_ad";
  static constexpr const char* kAppOpenAdNoFill = "appopen_ad_no_fill";
  static constexpr const char* kIAPStart = "iap_start";
  static constexpr const char* kIAPSuccess = "iap_success";
  static constexpr const char* kIAPFailed = "iap_failed";
  // A separate event from in_app_purchase, with its own route, although it begins with the same
  // text.
  static constexpr const char* kFirstIAPPurchase = "in_app_purchase_1";
  static constexpr const char* kDayPlayed = "day_play";
  static constexpr const char* kTutorialBegin = "tutorial_begin";
  static constexpr const char* kTutorialSkipped = "tutorial_skip";
  static constexpr const char* kTutorialComplete = "tutorial_complete";
  static constexpr const char* kTutorialCompleteStep = "tutorial_step";
  static constexpr const char* kGameStart = "game_start";
  static constexpr const char* kEnterView = "enter_view";
  static constexpr const char* kLevelStart = "level_start";
  static constexpr const char* kLevelEnd = "level_end";
  static constexpr const char* kLevelComplete = "level_complete";
  static constexpr const char* kLevelFail = "level_fail";
  static constexpr const char* kLevelRestart = "level_restart";
  static constexpr const char* kLevelUp = "level_up";
  static constexpr const char* kMatchFinished = "match_finished";
  static constexpr const char* kEarnVirtualCurrency = "earn_virtual_currency";
  static constexpr const char* kSpendVirtualCurrency = "spend_virtual_currency";
  static constexpr const char* kItemName = "item_name";
  static constexpr const char* kVirtualCurrencyName = "virtual_currency_name";
  static constexpr const char* kSource = "source";
  static constexpr const char* kAuthRequired = "auth_required";
  static constexpr const char* kAuthSuccess = "auth_success";
  static constexpr const char* kAuthFailed = "auth_failed";
  static constexpr const char* kUserLogin = "user_login";
  // CreateAds sets this key and placement before the extra pairs, so they lead the parameters of
  // the ads events it builds.
  static constexpr const char* kAdNetwork = "ad_network";
  static constexpr const char* kPlacement = "placement";
  static constexpr const char* kAdmobAdRevenue = "admob_ad_revenue";
  static constexpr const char* kIAPSdk = "iap_sdk";
  // Values above the AdMob limit go out under ad_revenue_sdk_error instead and so stay out of
  // totals taken under this name.
  static constexpr const char* kAdsRevenueSdk = "ad_revenue_sdk";
  static constexpr const char* kAdsRevenueSdkError = "ad_revenue_sdk_error";
  static constexpr const char* kLevel = "level";
  static constexpr const char* kLevelMode = "level_mode";
  static constexpr const char* kAttemptNum = "attempt_num";
  static constexpr const char* kLevelScore = "level_score";
  static constexpr const char* kLevelReward = "level_reward";
  static constexpr const char* kPlayTime = "play_time";
  static constexpr const char* kInAppPurchase = "in_app_purchase";
  static constexpr const char* kRevenue = "revenue";
  // Used for real money and for virtual currency alike, so a reader needs the event name to know
  // which of the two the figure means.
  static constexpr const char* kValue = "value";
  static constexpr const char* kCurrency = "currency";
  static constexpr const char* kQuantity = "quantity";
  static constexpr const char* kContentId = "content_id";
  // IsStoreSecret compares against this key and receipt_id to mask their values in log lines. A
  // new key for store data has to be added there too.
  static constexpr const char* kOrderId = "order_id";
  static constexpr const char* kReceiptId = "receipt_id";
  static constexpr const char* kSuccess = "success";
  static constexpr const char* kTutorialId = "tutorial_id";
  static constexpr const char* kContent = "content";
};

}  // namespace zelko::tracking
