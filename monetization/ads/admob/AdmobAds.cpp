/*
 * Runs the AdMob side of the ads system as a network whose start is asynchronous. Init raises
 * PendingDisplayerInit and asks the bridge to start; while the flag is up, CreateAdsDisplayer only
 * builds displayers. OnInitialized lowers it and initialises those collected so far.
 */
#include "monetization/ads/admob/AdmobAds.h"

#include "monetization/ads/Ads.h"
#include "monetization/ads/admob/AdmobNative.h"
#include "monetization/ads/admob/AdmobRewardInter.h"
#include "monetization/ads/admob/AppOpenAd.h"
#include "monetization/ads/admob/NativeAdmob.h"
#include "platform/ui/FlowErrors.h"

namespace zelko::ads {

const std::map<AdsType, AdmobAds::DisplayerCreator>& AdmobAds::adsDisplayerCreators() {
  static const std::map<AdsType, DisplayerCreator> creators{
      {AdsType::RWD_INTER, [](AdmobAds* n, const DisplayConfig& d) { return std::make_shared<AdmobRewardInter>(n, d); }},
      {AdsType::NATIVE, [](AdmobAds* n, const DisplayConfig& d) { return std::make_shared<AdmobNative>(n, d); }},
      {AdsType::APP_OPEN, [](AdmobAds* n, const DisplayConfig& d) { return std::make_shared<AppOpenAd>(n, d); }},
  };
  return creators;
}

void AdmobAds::Init() {
  PendingDisplayerInit = true;
  NativeAdmob* receiver = NativeAdmob::Ins();
  if (!receiver) return;  // quitting
  // Connected before Initialize is called, so the bridge's answer can't come before its handler.
  initialized_ = receiver->OnInitialized.Connect([this] { OnInitialized(); });
  const std::shared_ptr<AdsConfig>& config = Ads::adsConfig;
  // Without a configuration, or one without native settings, the bridge starts with the defaults
  // of NativeAdsConfig.
  receiver->Initialize(config && config->nativeAds ? *config->nativeAds : NativeAdsConfig{});
}

void AdmobAds::OnInitialized() {
  if (!PendingDisplayerInit) return;  // the bridge said it twice
  // From here on CreateAdsDisplayer initialises new displayers itself.
  PendingDisplayerInit = false;
  for (const auto& [type, displayer] : displayers()) InitDisplayer(*displayer);
}

std::shared_ptr<AdsDisplayer> AdmobAds::CreateAdsDisplayer(AdsType type, const DisplayConfig& display) {
  const auto& creators = adsDisplayerCreators();
  auto it = creators.find(type);
  // A format missing from the table is an error for the caller, not a null displayer.
  if (it == creators.end())
    throw platform::NullReferenceException("USE_GOOGLE_MOBILE_ADS not defined. Can not find creators of " +
                                           ads::ToString(type));
  auto displayer = it->second(this, display);
  if (!PendingDisplayerInit) InitDisplayer(*displayer);
  return displayer;
}

}  // namespace zelko::ads
