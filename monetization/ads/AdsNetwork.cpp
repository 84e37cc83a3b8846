/*
 * Creates at most one stored displayer per format for a network, and starts displayers without
 * letting a standard exception escape.
 */
#include "monetization/ads/AdsNetwork.h"

#include "platform/Log.h"

namespace zelko::ads {

std::shared_ptr<AdsDisplayer> AdsNetwork::RegisterDisplayer(AdsType type, const DisplayConfig& display) {
  auto it = displayers_.find(type);
  // A repeated registration returns the first displayer and ignores the new `display`.
  if (it != displayers_.end()) return it->second;
  auto displayer = CreateAdsDisplayer(type, display);
  // An empty result is not stored, so the next call tries again.
  if (displayer) displayers_[type] = displayer;
  return displayer;
}

void InitDisplayer(AdsDisplayer& displayer) {
  try {
    displayer.Init();
  } catch (const std::exception& e) {
    platform::Log::Error(displayer.NetworkName() + " " + ToString(displayer.Type()) + ": does not start: " + e.what());
  }
}

}  // namespace zelko::ads
