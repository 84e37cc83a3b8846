/*
 * Turns ad formats, networks and native sizes into text by using the enumerator's value as an
 * index into a name table.
 */
#include "core/config/ads/AdsType.h"

namespace zelko::ads {

const std::vector<std::string>& AdsTypeNames() {
  // Order matters: each name must sit at its enumerator's value, as "RWD_INTER" does at 4.
  static const std::vector<std::string> names{"BANNER", "INTERSTITIAL", "REWARDED", "NATIVE", "RWD_INTER", "APP_OPEN"};
  return names;
}

const std::vector<std::string>& AdsNetworkIDNames() {
  static const std::vector<std::string> names{"APPLOVIN", "ENGINE", "IRONSRC", "ADMOB", "FB_INSTANT", "AMAZON"};
  return names;
}

namespace {
std::string NameOf(const std::vector<std::string>& names, int value) {
  // A value outside the table prints as its number, so 9 gives "9" instead of reading past the
  // end.
  return value >= 0 && static_cast<size_t>(value) < names.size() ? names[static_cast<size_t>(value)] : std::to_string(value);
}
}  // namespace

std::string ToString(AdsType type) { return NameOf(AdsTypeNames(), static_cast<int>(type)); }
std::string ToString(AdsNetworkID id) { return NameOf(AdsNetworkIDNames(), static_cast<int>(id)); }
std::string ToString(NativeAdsType type) {
  static const std::vector<std::string> names{"SMALL", "MEDIUM"};
  return NameOf(names, static_cast<int>(type));
}

}  // namespace zelko::ads
