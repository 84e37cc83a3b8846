#pragma once
// The AppLovin MAX displayers. The SDK's callbacks are global per format: each displayer hears those of
// all its format's ad units and does not look at which one.
#include <vector>

#include "monetization/ads/AdsDisplayer.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"

namespace zelko::ads {

class AppLovinBanner : public AutoHideDisplayer {
 public:
  AppLovinBanner(AdsNetwork* network, DisplayConfig config)
      : AutoHideDisplayer(AdsType::BANNER, network, std::move(config)) {}
  ~AppLovinBanner() override;

  // The adaptive banner's height in screen pixels.
  platform::Vector2 Size() const override;
  void Init() override;
  // The SDK loads and refreshes the banner by itself.
  void Load() override {}
  void Show() override;
  void Hide() override;

 private:
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

class AppLovinInterstitial : public AutoHideDisplayer {
 public:
  AppLovinInterstitial(AdsNetwork* network, DisplayConfig config)
      : AutoHideDisplayer(AdsType::INTERSTITIAL, network, std::move(config)) {}
  ~AppLovinInterstitial() override;

  // Either ad unit has an ad ready.
  bool Available() const override;
  void Init() override;
  // Both ad units.
  void Load() override;
  // The first ad unit when it is ready, else the second; neither: the show ends at once, as failed.
  void Show() override;

 private:
  void EndShow(bool shown);
  bool showing_ = false;
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

class AppLovinRewardAds : public AutoHideDisplayer {
 public:
  AppLovinRewardAds(AdsNetwork* network, DisplayConfig config)
      : AutoHideDisplayer(AdsType::REWARDED, network, std::move(config)) {}
  ~AppLovinRewardAds() override;

  // The ad now showing has earned its reward.
  bool videoCompleted = false;

  bool Available() const override;
  void Init() override;
  void Load() override;
  void Show() override;

 private:
  bool showing_ = false;
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

}  // namespace zelko::ads
