#pragma once
// Makes the network of a configuration entry and the controller of a format.
#include <functional>
#include <map>
#include <memory>

#include "core/config/ads/AdsConfig.h"
#include "monetization/ads/AdsController.h"
#include "monetization/ads/AdsNetwork.h"

namespace zelko::ads {

class AdsFactory {
 public:
  using NetworkCreator = std::function<std::shared_ptr<AdsNetwork>(const AdsNetworkConfig&)>;
  using ControllerCreator = std::function<std::shared_ptr<AdsController>()>;

  // The network of the entry, not started. Throws std::out_of_range "Can not find creator of <ID>" for
  // an id without a creator (AMAZON), and InvalidCastException when a creator makes no network.
  static std::shared_ptr<AdsNetwork> CreateAdsNetwork(const AdsNetworkConfig& entry);
  // The controller of the format, already initialised; the same errors.
  static std::shared_ptr<AdsController> CreateAdsController(AdsType type);

 private:
  static const std::map<AdsNetworkID, NetworkCreator>& NetworkCreators();
  static const std::map<AdsType, ControllerCreator>& ControllerCreators();
};

}  // namespace zelko::ads
