/*
 * Turns ad formats, network ids and native sizes into their enumerator names, one overload for
 * each enum. The switches have no default, so a compiler that checks enum switches can point at an
 * enumerator added without a name.
 */
#include "monetization/ads/AdsType.h"

namespace zelko::ads {

std::string ToString(AdsType type) {
  switch (type) {
    case AdsType::BANNER: return "BANNER";
    case AdsType::INTERSTITIAL: return "INTERSTITIAL";
    case AdsType::REWARDED: return "REWARDED";
    case AdsType::NATIVE: return "NATIVE";
    case AdsType::RWD_INTER: return "RWD_INTER";
    case AdsType::APP_OPEN: return "APP_OPEN";
  }
  // Reached by a value that matches no enumerator, such as one cast from an integer: 9 comes back
  // as "9".
  return std::to_string(static_cast<int>(type));
}

std::string ToString(AdsNetworkID id) {
  switch (id) {
    case AdsNetworkID::APPLOVIN: return "APPLOVIN";
    case AdsNetworkID::ENGINE: return "ENGINE";
    case AdsNetworkID::IRONSRC: return "IRONSRC";
    case AdsNetworkID::ADMOB: return "ADMOB";
    case AdsNetworkID::FB_INSTANT: return "FB_INSTANT";
    case AdsNetworkID::AMAZON: return "AMAZON";
  }
  return std::to_string(static_cast<int>(id));
}

std::string ToString(NativeAdsType type) {
  switch (type) {
    case NativeAdsType::SMALL: return "SMALL";
    case NativeAdsType::MEDIUM: return "MEDIUM";
  }
  return std::to_string(static_cast<int>(type));
}

}  // namespace zelko::ads
