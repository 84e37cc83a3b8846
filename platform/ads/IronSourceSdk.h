#pragma once
// ironSource mediation as this machine provides it: one agent served by the local ad network under
// the name "ironsrc" (banner, interstitial and rewarded-video formats, with their latency, fill,
// failures, rewards and paid values). Its events are process-wide and raised on the main thread in
// later frames, as the SDK's are after it hands them over.
//
// Rewarded videos are kept loaded by the SDK itself once it was started with the rewarded-video ad
// unit: loaded at start, again after each show, and a failed load again after kRetrySeconds. Banners and
// interstitials load when asked. Network data set for a network key (a pre-bid) goes into the next
// load of the format it names; an ad loaded with a bid reports the bidding network in its impression.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdNetwork.h"
#include "platform/Connection.h"
#include "platform/Event.h"

namespace platform {

struct IronSourceError {
  int code = 0;
  std::string description;
  int getCode() const { return code; }
  const std::string& getDescription() const { return description; }
};

struct IronSourceImpressionData {
  std::string adUnit;        // "banner", "interstitial", "rewarded_video"
  std::string adNetwork;     // the network that served the ad
  std::string instanceName;  // the serving instance
  std::optional<double> revenue;
};

enum class IronSourceBannerSize { BANNER, LARGE, RECTANGLE, SMART };
enum class IronSourceBannerPosition { TOP, BOTTOM };

struct IronSourceAdUnits {
  static constexpr const char* REWARDED_VIDEO = "rewardedvideo";
  static constexpr const char* INTERSTITIAL = "interstitial";
  static constexpr const char* BANNER = "banner";
};

struct IronSourceEvents {
  static Event<IronSourceImpressionData> onImpressionDataReadyEvent;

  static Event<> onBannerAdLoadedEvent;
  static Event<IronSourceError> onBannerAdLoadFailedEvent;
  static Event<> onBannerAdClickedEvent;
  static Event<> onBannerAdScreenPresentedEvent;
  static Event<> onBannerAdScreenDismissedEvent;
  static Event<> onBannerAdLeftApplicationEvent;

  static Event<> onInterstitialAdReadyEvent;
  static Event<IronSourceError> onInterstitialAdLoadFailedEvent;
  static Event<> onInterstitialAdOpenedEvent;
  static Event<> onInterstitialAdShowSucceededEvent;
  static Event<IronSourceError> onInterstitialAdShowFailedEvent;
  static Event<> onInterstitialAdClickedEvent;
  static Event<> onInterstitialAdClosedEvent;

  static Event<> onRewardedVideoAdOpenedEvent;
  static Event<std::string> onRewardedVideoAdClickedEvent;  // placement
  static Event<> onRewardedVideoAdClosedEvent;
  static Event<> onRewardedVideoAdAvailableEvent;
  static Event<std::string> onRewardedVideoAdRewardedEvent;  // placement
  static Event<IronSourceError> onRewardedVideoAdShowFailedEvent;
};

class IronSourceAgent {
 public:
  static constexpr const char* kNetwork = "ironsrc";
  static constexpr const char* kDefaultRewardedPlacement = "DefaultRewardedVideo";
  static constexpr double kRetrySeconds = 10;

  static IronSourceAgent& Agent();

  void setMetaData(const std::string& key, const std::string& value);
  void shouldTrackNetworkState(bool track);
  void setConsent(bool consent);
  void init(const std::string& appKey, const std::vector<std::string>& adUnits);
  void validateIntegration();
  void setAdaptersDebug(bool enabled);
  void onApplicationPause(bool paused);
  void setNetworkData(const std::string& networkKey, const std::string& data);

  void loadBanner(IronSourceBannerSize size, IronSourceBannerPosition position);
  void displayBanner();
  void hideBanner();

  bool isInterstitialReady();
  void loadInterstitial();
  void showInterstitial();

  bool isRewardedVideoAvailable();
  void showRewardedVideo();
  void showRewardedVideo(const std::string& placementName);

  // ---- what the SDK was told, and knobs of this stand-in (tests) ----
  const std::map<std::string, std::string>& metaData() const { return metaData_; }
  bool trackingNetworkState() const { return trackNetworkState_; }
  bool consent() const { return consent_; }
  const std::string& appKey() const { return appKey_; }
  const std::vector<std::string>& adUnits() const { return adUnits_; }
  int integrationValidations() const { return validations_; }
  bool adaptersDebug() const { return adaptersDebug_; }
  bool paused() const { return paused_; }
  // The network data each load of a format took ("" without a bid), in order.
  const std::vector<std::string>& bannerLoads() const { return bannerLoads_; }
  const std::vector<std::string>& interstitialLoads() const { return interstitialLoads_; }
  const std::string& lastRewardedPlacement() const { return lastRewardedPlacement_; }
  bool bannerDisplayed() const { return bannerDisplayed_; }
  SimulatedAd* unit(const std::string& adUnit) const;
  // false: impressions carry no revenue.
  bool reportsRevenue = true;
  // true: a rewarded video reports its reward after it closed, as the SDK sometimes does.
  bool rewardAfterClose = false;

 private:
  SimulatedAd& Unit(AdFormat format, const char* adUnit);
  std::string TakeBid(const char* format);
  void LoadRewarded();
  void Impression(const char* adUnit, const AdPaid& paid, const std::string& bid);

  std::map<std::string, std::string> metaData_;
  std::map<std::string, std::string> networkData_;
  bool trackNetworkState_ = false, consent_ = false, adaptersDebug_ = false, paused_ = false;
  bool bannerDisplayed_ = false;
  std::string appKey_;
  std::vector<std::string> adUnits_;
  int validations_ = 0;
  std::vector<std::string> bannerLoads_, interstitialLoads_;
  std::string bannerBid_, interstitialBid_;  // the bid of the ad loaded now
  std::string lastRewardedPlacement_, showingPlacement_;
  std::map<std::string, std::shared_ptr<SimulatedAd>> units_;
  std::vector<Connection> connections_;
};

}  // namespace platform
