#include "monetization/ads/AdsNetwork.h"

namespace zelko::ads {

std::shared_ptr<AdsDisplayer> AdsNetwork::RegisterDisplayer(AdsType type, const DisplayConfig& display) {
  auto it = displayers_.find(type);
  if (it != displayers_.end()) return it->second;
  auto displayer = CreateAdsDisplayer(type, display);
  if (displayer) displayers_[type] = displayer;
  return displayer;
}

}  // namespace zelko::ads
