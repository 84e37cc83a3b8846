/*
 * Implements lookups, text forms and lenient loading for the ad mediation settings. FromJson
 * builds the configuration, and the Find methods then scan its lists in authored order and return
 * pointers into them, which hold only while those lists are unchanged.
 */
#include "core/config/ads/AdsConfig.h"

#include <cstdio>

#include "core/util/RecordJson.h"

namespace zelko::ads {

// The `ads::` qualifier is needed because this member hides the namespace's ToString overloads.
std::string DisplayConfig::ToString() const { return ads::ToString(networkId) + "|" + std::to_string(order); }

const std::map<AdsType, FormatUsage>& NetworkUsage::Formats() {
  // Once filled, the map is not rebuilt, so later edits to `formats` do not show in it.
  if (formatMap_.empty())
    for (const auto& usage : formats) formatMap_[usage.type] = usage;
  return formatMap_;
}

const AdsFormatConfig* AdsPlatformConfig::FindAdsFormat(AdsType type) const {
  for (const auto& format : formats)
    if (format.type == type) return &format;
  return nullptr;
}

namespace {
// Numbers as the platform's text form of a float prints them: no trailing zeros.
std::string Number(float value) {
  char buffer[32];
  // %g keeps six significant digits: 0.5 prints as "0.5", 1234567 as "1.23457e+06".
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}
}  // namespace

std::string AdsRect::ToString() const {
  return "(x:" + Number(x) + ", y:" + Number(y) + ", width:" + Number(width) + ", height:" + Number(height) + ")";
}

const AdsNetworkConfig* AdsConfig::FindAdsNetwork(AdsNetworkID id) const {
  for (const auto& network : networks)
    if (network.id == id) return &network;
  return nullptr;
}

const NativeAdsConfig& AdsConfig::NativeAds() const {
  // Shared by every configuration whose `nativeAds` is null.
  static const NativeAdsConfig defaults;
  return nativeAds ? *nativeAds : defaults;
}

std::shared_ptr<AdsConfig> AdsConfig::FromJson(const nlohmann::json& section, const std::string& source) {
  auto config = std::make_shared<AdsConfig>();
  // A section that is not an object is skipped without a log line, leaving the defaults.
  if (section.is_object()) (void)json_io::ReadLenient(section, *config, json_io::ConfigFormat(), source);
  return config;
}

ZELKO_JSON_DEFINE(NativeAdsConfig)
ZELKO_JSON_DEFINE(PlatformConfig)
ZELKO_JSON_DEFINE(AdsNetworkConfig)
ZELKO_JSON_DEFINE(DisplayConfig)
ZELKO_JSON_DEFINE(AdsFormatConfig)
ZELKO_JSON_DEFINE(FormatUsage)
ZELKO_JSON_DEFINE(NetworkUsage)
ZELKO_JSON_DEFINE(AdTypeConfig)
ZELKO_JSON_DEFINE(AdsActiveConfig)
ZELKO_JSON_DEFINE(AdsPlatformConfig)
ZELKO_JSON_DEFINE(AdsRect)
ZELKO_JSON_DEFINE(AdsConfig)

}  // namespace zelko::ads
