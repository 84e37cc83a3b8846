#pragma once
// The ad formats; their enumerator names are also the observer scopes of the ads facade.
#include <cstdint>

namespace zelko::ads {

enum class AdsType : int32_t {
  BANNER = 0,
  INTERSTITIAL = 1,
  REWARDED = 2,
  NATIVE = 3,
  RWD_INTER = 4,
  APP_OPEN = 5,
};

}  // namespace zelko::ads
