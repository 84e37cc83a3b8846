/*
 * Starts the ironSource SDK, with Amazon bidding beside it when configured, and builds the
 * displayers that show its ads. Init settles preBids_, which the banner and interstitial
 * displayers read at each load, so it has to run before their first load. Displayers come from a
 * table keyed by ad type and pass through InitDisplayer before the caller gets them. SDK-wide
 * events reach this class through the handlers held in connections_.
 */
#include "monetization/ads/ironsource/IronSourceAds.h"

#include "monetization/ads/Ads.h"
#include "monetization/ads/BannerController.h"
#include "monetization/ads/ironsource/IronSourceDisplayers.h"
#include "platform/Log.h"
#include "platform/ads/AmazonAds.h"
#include "platform/ads/IronSourceSdk.h"
#include "platform/ui/FlowErrors.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

using platform::IronSourceAgent;

// Pause changes are forwarded from construction on, without waiting for Init. The handler captures
// nothing, so it depends on the SDK agent alone.
IronSourceAds::IronSourceAds(AdsNetworkConfig config) : AdsNetwork(std::move(config)) {
  connections_.push_back(
      Ads::onApplicationPause.Connect([](bool paused) { IronSourceAgent::Agent().onApplicationPause(paused); }));
}

// The table is built on the first call and shared from then on. Its creators receive the network
// as an argument, so no entry is tied to one instance.
const std::map<AdsType, IronSourceAds::DisplayerCreator>& IronSourceAds::adsDisplayerCreators() {
  static const std::map<AdsType, DisplayerCreator> creators{
      {AdsType::BANNER, [](IronSourceAds* n, const DisplayConfig& d) { return std::make_shared<IronSourceBanner>(n, d); }},
      {AdsType::INTERSTITIAL,
       [](IronSourceAds* n, const DisplayConfig& d) { return std::make_shared<IronSourceInterstitial>(n, d); }},
      {AdsType::REWARDED,
       [](IronSourceAds* n, const DisplayConfig& d) { return std::make_shared<IronSourceRewardAds>(n, d); }},
  };
  return creators;
}

void IronSourceAds::Init() {
  // Amazon's key comes from its own entry, read whether or not it is enabled.
  if (const auto amazon = Ads::GetAdsNetworkConfig(AdsNetworkID::AMAZON)) {
    platform::AmazonAds::Initialize(amazon->GetPlatformConfig().sdkKey);
    platform::AmazonAds::EnableTesting(Ads::DebugMode);
    platform::AmazonAds::EnableLogging(Ads::DebugMode);
    platform::AmazonAds::UseGeoLocation(true);
    platform::AmazonAds::SetMRAIDPolicy(platform::ApsMraidPolicy::CUSTOM);
    platform::AmazonAds::SetMRAIDSupportedVersions({"1.0", "2.0", "3.0"});
    platform::AmazonAds::SetAdNetworkInfo(platform::ApsAdNetwork::IRON_SOURCE);
    preBids_ = true;
  } else {
    platform::Log::Warning("IronSourceAds: the ads configuration has no AMAZON network entry; ironSource starts "
                           "without Amazon pre-bids");
    preBids_ = false;
  }

  auto& agent = IronSourceAgent::Agent();
  // Metadata and consent are handed over before init, so that the SDK starts with them already in
  // place.
  agent.setMetaData("is_child_directed", "false");
  agent.shouldTrackNetworkState(true);
  agent.setConsent(Ads::GDPRConsent);
  agent.init(GetPlatformConfig().sdkKey, {platform::IronSourceAdUnits::REWARDED_VIDEO,
                                          platform::IronSourceAdUnits::INTERSTITIAL, platform::IronSourceAdUnits::BANNER});
  if (Ads::DebugMode) {
    agent.validateIntegration();
    agent.setAdaptersDebug(true);
  }

  // One SDK-wide handler covers the impressions of all ad units. An impression without a revenue
  // figure is still tracked, with 0 as its value.
  connections_.push_back(platform::IronSourceEvents::onImpressionDataReadyEvent.Connect(
      [](const platform::IronSourceImpressionData& impression) {
        tracking::TrackingManager::OnAdsImpress("ironSource", "ironsrc", impression.adNetwork, impression.instanceName,
                                                impression.adUnit, "USD", impression.revenue.value_or(0));
        if (impression.adUnit != "banner") return;
        // The banner is looked up again at each impression, so no pointer to it is kept here. A
        // missing controller, one of another class, or one without an ironSource banner ends in a
        // null and no load.
        auto* banner = dynamic_cast<BannerController*>(Ads::GetAdsController(AdsType::BANNER));
        if (IronSourceBanner* ironSource = banner ? banner->IronSourceBanner() : nullptr) ironSource->LoadAPSBanner();
      }));
}

std::shared_ptr<AdsDisplayer> IronSourceAds::CreateAdsDisplayer(AdsType type, const DisplayConfig& display) {
  const auto& creators = adsDisplayerCreators();
  auto it = creators.find(type);
  // A type without a creator throws before anything is built, so a missing entry never shows up as
  // a null displayer.
  if (it == creators.end())
    throw platform::NullReferenceException("USE_IRONSRC_ADS not defined. Can not find creators of " +
                                           ads::ToString(type));
  auto displayer = it->second(this, display);
  InitDisplayer(*displayer);
  return displayer;
}

}  // namespace zelko::ads
