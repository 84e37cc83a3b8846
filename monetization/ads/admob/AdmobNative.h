#pragma once
// AdMob native ads of both sizes through the bridge, which loads and refreshes them by itself. Show
// draws the ad of adsData's size over its rectangle (device pixels, rounded down) in its colours.
#include <vector>

#include "monetization/ads/AdsDisplayer.h"
#include "platform/Connection.h"

namespace zelko::ads {

class AdmobNative : public NativeAdsDisplayer {
 public:
  // AdMob's published sample native unit, used instead of the slots' units with simulateAdsTest.
  static constexpr const char* kTestUnit = "ca-app-pub-3940256099942544/2247696110";

  AdmobNative(AdsNetwork* network, DisplayConfig config)
      : NativeAdsDisplayer(AdsType::NATIVE, network, std::move(config)) {}

  void Init() override;
  void Load() override {}
  void Load(NativeAdsType) override {}
  void Show() override;
  void Hide() override;
  bool IsAdsReady(NativeAdsType type) const override;

  // "#RRGGBB" of a colour, alpha dropped.
  static std::string HexColor(const platform::Color& color);

 private:
  void OnAdLoaded(const std::string& key);
  void OnAdLoadedFailed(const std::string& key, const std::string& placement);
  std::vector<platform::Connection> connections_;
};

}  // namespace zelko::ads
