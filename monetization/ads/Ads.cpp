#include "monetization/ads/Ads.h"

#include "core/config/GlobalConfig.h"

namespace zelko::ads {

bool Ads::adsDisplayable = true;
bool Ads::GDPRConsent = false;
std::string Ads::CustomAction = "default";

namespace {
const bool kResetHooked = [] {
  platform::Application::AddResetHook([] {
    Ads::adsDisplayable = true;
    Ads::GDPRConsent = false;
    Ads::CustomAction = "default";
  });
  return true;
}();
}  // namespace

void Ads::Init() {}

AdsController* Ads::Controller(AdsType type) {
  auto* ads = Ins();
  if (!ads) return nullptr;
  auto it = ads->adsControllers.find(type);
  return it == ads->adsControllers.end() ? nullptr : it->second.get();
}

bool Ads::Gate(AdsType type) {
  auto* config = GlobalConfig::Ins();
  if (config && !config->adsEnabled) return false;
  if (!adsDisplayable) return false;
  auto* controller = Controller(type);
  return controller && controller->Displayable();
}

void Ads::ShowBanner() {
  if (!Gate(AdsType::BANNER)) return;
  Ins()->callbacks_.erase(AdsType::BANNER);
  Controller(AdsType::BANNER)->ShowAds();
}

void Ads::ShowInterstitial() { ShowInterstitial(Completion()); }

void Ads::ShowInterstitial(Completion onDone) {
  CustomAction = "default";
  if (!Gate(AdsType::INTERSTITIAL)) {
    if (onDone) onDone(false);
    return;
  }
  Ins()->callbacks_[AdsType::INTERSTITIAL] = std::move(onDone);
  Controller(AdsType::INTERSTITIAL)->ShowAds();
}

void Ads::ShowRewardAds(Completion onCompleted) { ShowRewardAds("default", std::move(onCompleted)); }

void Ads::ShowRewardAds(const std::string& action, Completion onCompleted) {
  CustomAction = action;
  if (!Gate(AdsType::REWARDED)) return;
  Ins()->callbacks_[AdsType::REWARDED] = std::move(onCompleted);
  Controller(AdsType::REWARDED)->ShowAds();
}

void Ads::UpdateShowAdsComplete(AdsType type, bool value) {
  auto* ads = Ins();
  if (!ads) return;
  auto it = ads->callbacks_.find(type);
  if (it == ads->callbacks_.end() || !it->second) return;
  // A copy: the callback may start another request of the same format.
  Completion callback = it->second;
  callback(value);
}

}  // namespace zelko::ads
