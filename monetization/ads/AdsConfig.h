#pragma once
// The ads configuration, the "adsConfig" section of ThirdPartyConfig: the ad networks and whether
// each is switched on.
#include <cstdint>
#include <vector>

#include "core/util/Record.h"

namespace zelko::ads {

enum class AdsNetworkID : uint8_t { APPLOVIN = 0, ENGINE = 1, IRONSRC = 2, ADMOB = 3, FB_INSTANT = 4, AMAZON = 5 };

class AdsNetworkConfig {
 public:
  AdsNetworkID id = AdsNetworkID::APPLOVIN;
  bool enabled = false;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("enabled", enabled);
  }
};
ZELKO_JSON(AdsNetworkConfig)

class AdsConfig {
 public:
  std::vector<AdsNetworkConfig> networks;

  // The first entry of `networks` for that network, or none.
  const AdsNetworkConfig* FindAdsNetwork(AdsNetworkID adsNetwork) const;

  // The section of ThirdPartyConfig, read leniently: a bad value is logged and keeps its default.
  static AdsConfig FromThirdPartyConfig();

  template <class V>
  void Fields(V& v) {
    v("networks", networks);
  }
};
ZELKO_JSON(AdsConfig)

}  // namespace zelko::ads
