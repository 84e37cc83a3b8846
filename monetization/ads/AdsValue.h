#pragma once
// One paid event of an AdMob ad: where it came from and what it earned, in currency units.
#include <cstdint>
#include <string>

namespace zelko::ads {

struct AdsValue {
  std::string AdUnit;
  std::string AdsFormat;  // "app_open", "native" or "reward_inter"
  std::string AdsSourceName;
  double ValueMicros = 0;  // already converted from micros to currency units
  std::string CurrencyCode;
  int32_t PrecisionType = 0;
};

}  // namespace zelko::ads
