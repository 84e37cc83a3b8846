#pragma once
// AdMob, reached through the app's Android bridge class: native ads, rewarded interstitials and
// app-open ads. Init starts the bridge; displayers made before the bridge reports that it has started
// ("OnInit") wait for it and are initialised then, in the order of their formats.
#include <functional>
#include <map>
#include <memory>

#include "monetization/ads/AdsNetwork.h"
#include "platform/Connection.h"

namespace zelko::ads {

class AdmobAds : public AdsNetwork {
 public:
  using DisplayerCreator = std::function<std::shared_ptr<AdsDisplayer>(AdmobAds*, const DisplayConfig&)>;

  explicit AdmobAds(AdsNetworkConfig config) : AdsNetwork(std::move(config)) {}

  // From Init until the bridge's "OnInit" has been handled.
  bool PendingDisplayerInit = false;

  static const std::map<AdsType, DisplayerCreator>& adsDisplayerCreators();

  std::string ToString() const override { return "admob"; }
  void Init() override;
  // Throws for BANNER, INTERSTITIAL and REWARDED.
  std::shared_ptr<AdsDisplayer> CreateAdsDisplayer(AdsType type, const DisplayConfig& display) override;

 private:
  void OnInitialized();
  platform::Connection initialized_;
};

}  // namespace zelko::ads
