#pragma once
// The ironSource displayers: a banner and an interstitial that load behind an Amazon pre-bid, and the
// rewarded video that the SDK keeps loaded by itself.
#include <memory>
#include <vector>

#include "monetization/ads/AdsDisplayer.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/ads/AmazonAds.h"

namespace zelko::ads {

class IronSourceBanner : public AutoHideDisplayer {
 public:
  IronSourceBanner(AdsNetwork* network, DisplayConfig config);
  ~IronSourceBanner() override;

  // The APS banner bid asked last.
  std::shared_ptr<platform::ApsAdRequest> bannerAdRequest;

  // 50 density-independent pixels high.
  platform::Vector2 Size() const override;
  void Init() override;
  void Load() override;
  void Show() override;
  void Hide() override;
  // A bid, then the banner load with it (or without one when the bid fails).
  void LoadAPSBanner();

 private:
  bool PreBids() const;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // bids under way answer only while it lives
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

class IronSourceInterstitial : public AutoHideDisplayer {
 public:
  IronSourceInterstitial(AdsNetwork* network, DisplayConfig config);
  ~IronSourceInterstitial() override;

  // The APS video bid asked last.
  std::shared_ptr<platform::ApsAdRequest> interstitialVideoAdRequest;

  bool Available() const override;
  void Init() override;
  void Load() override;
  void Show() override;
  void LoadAPSInterVideo();

 private:
  bool PreBids() const;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // bids under way answer only while it lives
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

class IronSourceRewardAds : public AutoHideDisplayer {
 public:
  IronSourceRewardAds(AdsNetwork* network, DisplayConfig config)
      : AutoHideDisplayer(AdsType::REWARDED, network, std::move(config)) {}

  // The video now showing has earned its reward.
  bool videoCompleted = false;

  bool Available() const override;
  void Init() override;
  void Load() override {}
  void Show() override;

 private:
  std::vector<platform::Connection> connections_;
};

}  // namespace zelko::ads
