/*
 * Reads the ad network list out of ThirdPartyConfig and looks up entries in it by id.
 */
#include "monetization/ads/AdsConfig.h"

#include "core/config/ThirdPartyConfig.h"
#include "core/util/RecordJson.h"

namespace zelko::ads {

ZELKO_JSON_DEFINE(AdsNetworkConfig)
ZELKO_JSON_DEFINE(AdsConfig)

const AdsNetworkConfig* AdsConfig::FindAdsNetwork(AdsNetworkID adsNetwork) const {
  // The result points into `networks`, so it dangles once this config is destroyed or the vector
  // reallocates.
  for (const auto& network : networks)
    if (network.id == adsNetwork) return &network;
  return nullptr;
}

AdsConfig AdsConfig::FromThirdPartyConfig() {
  AdsConfig config;
  (void)json_io::ReadLenient(ThirdPartyConfig::Ins()->adsConfig, config, json_io::ConfigFormat(),
                             std::string(ThirdPartyConfig::kAssetFile) + ": adsConfig");
  return config;
}

}  // namespace zelko::ads
