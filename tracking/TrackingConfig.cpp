/*
 * Defines the JSON support of the three settings records and fills a TrackingConfig from the
 * section held by ThirdPartyConfig.
 */
#include "tracking/TrackingConfig.h"

#include "core/config/ThirdPartyConfig.h"
#include "core/util/RecordJson.h"

namespace zelko::tracking {

ZELKO_JSON_DEFINE(VendorConfig)
ZELKO_JSON_DEFINE(EventConfig)
ZELKO_JSON_DEFINE(TrackingConfig)

TrackingConfig TrackingConfig::FromThirdPartyConfig() {
  // Starts from the member defaults, which remain wherever the reading supplies no value.
  TrackingConfig config;
  (void)json_io::ReadLenient(ThirdPartyConfig::Ins()->trackingConfig, config, json_io::ConfigFormat(),
                             std::string(ThirdPartyConfig::kAssetFile) + ": trackingConfig");
  return config;
}

}  // namespace zelko::tracking
