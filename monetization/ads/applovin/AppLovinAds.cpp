/*
 * Starts the MAX SDK and makes its displayers, whose own Init has to wait until the SDK is up. The
 * constructor listens for the started event, Init sets the key and starts the SDK, and
 * OnSDKInitialized then initialises the displayers made in between; CreateAdsDisplayer initialises
 * later ones at once. PendingInit decides between the two, so Init has to run before a displayer
 * that must wait is created.
 */
#include "monetization/ads/applovin/AppLovinAds.h"

#include "monetization/ads/Ads.h"
#include "monetization/ads/applovin/AppLovinDisplayers.h"
#include "platform/ads/MaxSdk.h"
#include "platform/ui/FlowErrors.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

AppLovinAds::AppLovinAds(AdsNetworkConfig config) : AdsNetwork(std::move(config)) {
  initialized_ = platform::MaxSdkCallbacks::OnSdkInitializedEvent.Connect(
      [this](const platform::MaxSdkConfiguration& configuration) { OnSDKInitialized(configuration); });
}

const std::map<AdsType, AppLovinAds::DisplayerCreator>& AppLovinAds::adsDisplayerCreators() {
  // The creators capture nothing and get their network as an argument, so one map serves all
  // instances.
  static const std::map<AdsType, DisplayerCreator> creators{
      {AdsType::BANNER, [](AppLovinAds* n, const DisplayConfig& d) { return std::make_shared<AppLovinBanner>(n, d); }},
      {AdsType::INTERSTITIAL,
       [](AppLovinAds* n, const DisplayConfig& d) { return std::make_shared<AppLovinInterstitial>(n, d); }},
      {AdsType::REWARDED, [](AppLovinAds* n, const DisplayConfig& d) { return std::make_shared<AppLovinRewardAds>(n, d); }},
  };
  return creators;
}

void AppLovinAds::Init() {
  // Set before the SDK is started, so that a start reported during InitializeSdk is not
  // overwritten by a late true.
  PendingInit = true;
  platform::MaxSdk::SetSdkKey(GetPlatformConfig().sdkKey);
  platform::MaxSdk::InitializeSdk();
}

void AppLovinAds::OnSDKInitialized(const platform::MaxSdkConfiguration&) {
  initialized_.Disconnect();  // handled once
  PendingInit = false;
  for (const auto& [type, displayer] : displayers()) InitDisplayer(*displayer);
  if (Ads::DebugMode && Ads::adsConfig && Ads::adsConfig->maxSDKDebug) platform::MaxSdk::ShowMediationDebugger();
}

std::shared_ptr<AdsDisplayer> AppLovinAds::CreateAdsDisplayer(AdsType type, const DisplayConfig& display) {
  const auto& creators = adsDisplayerCreators();
  auto it = creators.find(type);
  if (it == creators.end())
    throw platform::NullReferenceException("USE_MAX_SDK not defined. Can not find creators of " + ads::ToString(type));
  auto displayer = it->second(this, display);
  if (!PendingInit) InitDisplayer(*displayer);
  return displayer;
}

void AppLovinAds::OnAdRevenuePaid(const std::string&, const platform::MaxAdInfo& info) {
  // The ad unit is taken from the info, not from the first argument, and the currency is fixed.
  tracking::TrackingManager::OnAdsImpress("AppLovin", "applovin", info.NetworkName, info.AdUnitIdentifier, info.AdFormat,
                                          "USD", info.Revenue);
}

}  // namespace zelko::ads
