#pragma once
// ironSource mediation: banners, interstitials and rewarded videos, with Amazon Publisher Services
// bidding inside its auction for banners and interstitials (the AMAZON network entry holds the APS app
// key, enabled or not). Without that entry the network starts without pre-bids and says so. Every
// impression's revenue goes to tracking, and a banner impression starts the next banner's pre-bid.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "monetization/ads/AdsNetwork.h"
#include "platform/Connection.h"

namespace zelko::ads {

class IronSourceAds : public AdsNetwork {
 public:
  using DisplayerCreator = std::function<std::shared_ptr<AdsDisplayer>(IronSourceAds*, const DisplayConfig&)>;

  explicit IronSourceAds(AdsNetworkConfig config);

  static const std::map<AdsType, DisplayerCreator>& adsDisplayerCreators();

  std::string ToString() const override { return "ironsrc"; }
  void Init() override;
  // Throws for NATIVE, RWD_INTER and APP_OPEN.
  std::shared_ptr<AdsDisplayer> CreateAdsDisplayer(AdsType type, const DisplayConfig& display) override;

  // Loads go through an APS bid first (false without the AMAZON entry).
  bool PreBids() const { return preBids_; }

 private:
  bool preBids_ = false;
  std::vector<platform::Connection> connections_;
};

}  // namespace zelko::ads
