#pragma once
// AppLovin MAX: banners, interstitials (with an optional second ad unit used when the first has nothing
// ready) and rewarded ads. Displayers made before the SDK has started wait for it and are initialised
// then, in the order of their formats. Every paid impression's revenue goes to tracking.
#include <functional>
#include <map>
#include <memory>

#include "monetization/ads/AdsNetwork.h"
#include "platform/Connection.h"

namespace platform {
struct MaxAdInfo;
struct MaxSdkConfiguration;
}  // namespace platform

namespace zelko::ads {

class AppLovinAds : public AdsNetwork {
 public:
  using DisplayerCreator = std::function<std::shared_ptr<AdsDisplayer>(AppLovinAds*, const DisplayConfig&)>;

  explicit AppLovinAds(AdsNetworkConfig config);

  // From Init until the SDK reports that it has started.
  bool PendingInit = false;

  static const std::map<AdsType, DisplayerCreator>& adsDisplayerCreators();

  std::string ToString() const override { return "applovin"; }
  void Init() override;
  // Throws for NATIVE, RWD_INTER and APP_OPEN.
  std::shared_ptr<AdsDisplayer> CreateAdsDisplayer(AdsType type, const DisplayConfig& display) override;
  void OnSDKInitialized(const platform::MaxSdkConfiguration& configuration);

  // The revenue of one paid impression to tracking.
  static void OnAdRevenuePaid(const std::string& adUnit, const platform::MaxAdInfo& info);

 private:
  platform::Connection initialized_;
};

}  // namespace zelko::ads
