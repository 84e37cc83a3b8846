/*
 * Maps network ids and ad formats to creator functions and builds the object a caller asks for.
 * Both paths look the key up in a table, run its creator and reject a missing key or an empty
 * result by throwing. They differ at the end: a controller is initialised before it is returned, a
 * network is not. Nothing here catches, so the caller has to handle the exceptions.
 */
#include "monetization/ads/AdsFactory.h"

#include <stdexcept>

#include "core/util/InvalidCastException.h"
#include "monetization/ads/AppOpenAdsController.h"
#include "monetization/ads/BannerController.h"
#include "monetization/ads/InterstitialController.h"
#include "monetization/ads/NativeAdsController.h"
#include "monetization/ads/RewardAdsController.h"
#include "monetization/ads/SimulatedAds.h"
#include "monetization/ads/admob/AdmobAds.h"
#include "monetization/ads/applovin/AppLovinAds.h"
#include "monetization/ads/ironsource/IronSourceAds.h"

namespace zelko::ads {

// A network id becomes creatable by gaining a row here. ENGINE and FB_INSTANT share a class but
// get separate objects, each built from its own entry.
const std::map<AdsNetworkID, AdsFactory::NetworkCreator>& AdsFactory::NetworkCreators() {
  // The engine's own network and Facebook Instant Games ads are served by the local ad network until
  // their adapters are built; Amazon is only ironSource's pre-bidding partner and has no creator.
  static const std::map<AdsNetworkID, NetworkCreator> creators{
      {AdsNetworkID::IRONSRC, [](const AdsNetworkConfig& e) { return std::make_shared<IronSourceAds>(e); }},
      {AdsNetworkID::ADMOB, [](const AdsNetworkConfig& e) { return std::make_shared<AdmobAds>(e); }},
      {AdsNetworkID::APPLOVIN, [](const AdsNetworkConfig& e) { return std::make_shared<AppLovinAds>(e); }},
      {AdsNetworkID::ENGINE, [](const AdsNetworkConfig& e) { return std::make_shared<SimulatedAds>(e); }},
      {AdsNetworkID::FB_INSTANT, [](const AdsNetworkConfig& e) { return std::make_shared<SimulatedAds>(e); }},
  };
  return creators;
}

const std::map<AdsType, AdsFactory::ControllerCreator>& AdsFactory::ControllerCreators() {
  // Built on the first call and shared by later ones; the returned reference stays valid until
  // program exit.
  static const std::map<AdsType, ControllerCreator> creators{
      {AdsType::BANNER, [] { return std::make_shared<BannerController>(); }},
      {AdsType::INTERSTITIAL, [] { return std::make_shared<InterstitialController>(); }},
      {AdsType::REWARDED, [] { return std::make_shared<RewardAdsController>(); }},
      {AdsType::NATIVE, [] { return std::make_shared<NativeAdsController>(); }},
      {AdsType::RWD_INTER, [] { return std::make_shared<RewardInterController>(); }},
      {AdsType::APP_OPEN, [] { return std::make_shared<AppOpenAdsController>(); }},
  };
  return creators;
}

std::shared_ptr<AdsNetwork> AdsFactory::CreateAdsNetwork(const AdsNetworkConfig& entry) {
  const auto& creators = NetworkCreators();
  auto it = creators.find(entry.id);
  // AMAZON has no row, so an entry with that id ends here, before anything is created.
  if (it == creators.end()) throw std::out_of_range("Can not find creator of " + ToString(entry.id));
  auto network = it->second(entry);
  // std::make_shared never returns null, so this only matters for a creator that can return an
  // empty pointer.
  if (!network) throw InvalidCastException("(none) must be a sub class of zelko.ads.AdsNetwork");
  return network;
}

std::shared_ptr<AdsController> AdsFactory::CreateAdsController(AdsType type) {
  const auto& creators = ControllerCreators();
  auto it = creators.find(type);
  if (it == creators.end()) throw std::out_of_range("Can not find creator of " + ToString(type));
  auto controller = it->second();
  if (!controller) throw InvalidCastException("(none) must be a sub class of zelko.ads.AdsController");
  // Init runs before the caller holds the controller, so it cannot count on displayers the caller
  // adds later.
  controller->Init();
  return controller;
}

}  // namespace zelko::ads
