#pragma once
// The ad formats, networks and native sizes. The enumerator names are also the observer scopes of the
// ads facade and the names in its log lines.
#include <cstdint>
#include <string>
#include <vector>

namespace zelko::ads {

enum class AdsType : uint8_t {
  BANNER = 0,
  INTERSTITIAL = 1,
  REWARDED = 2,
  NATIVE = 3,
  RWD_INTER = 4,  // rewarded interstitial
  APP_OPEN = 5,
};

enum class AdsNetworkID : uint8_t {
  APPLOVIN = 0,
  ENGINE = 1,  // the engine vendor's own ad network
  IRONSRC = 2,
  ADMOB = 3,
  FB_INSTANT = 4,
  AMAZON = 5,  // only the ironSource pre-bidding partner; never created as a network
};

enum class NativeAdsType : uint8_t { SMALL = 0, MEDIUM = 1 };

// Names of the enumerators by value (the asset may hold either form).
const std::vector<std::string>& AdsTypeNames();
const std::vector<std::string>& AdsNetworkIDNames();

std::string ToString(AdsType type);
std::string ToString(AdsNetworkID id);
std::string ToString(NativeAdsType type);

}  // namespace zelko::ads
