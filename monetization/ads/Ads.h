#pragma once
// The one entry point of ad mediation. A request passes its gate when ads are enabled in the build
// configuration, ads are displayable and a controller of its format exists and is displayable.
// Until the networks and controllers are built from the configuration there are none, so every
// request is refused: no ad shows, and only an interstitial request answers (with false).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/util/Singleton.h"
#include "monetization/ads/AdsController.h"
#include "monetization/ads/AdsType.h"

namespace zelko::ads {

class Ads : public SingletonMono<Ads> {
 public:
  using Completion = std::function<void(bool)>;

  // The controllers of the configured formats.
  std::map<AdsType, std::shared_ptr<AdsController>> adsControllers;

  static bool adsDisplayable;
  // The player's ad-consent answer; set by the system boot step before Init.
  static bool GDPRConsent;

  // Builds the enabled networks and the format controllers from the configuration; there are none
  // yet, so nothing is built.
  static void Init();
  // The action name reported with the next request.
  static std::string CustomAction;

  static void ShowBanner();
  static void ShowInterstitial();
  static void ShowInterstitial(Completion onDone);
  static void ShowRewardAds(Completion onCompleted);
  static void ShowRewardAds(const std::string& action, Completion onCompleted);

  // Completion report of a full-screen ad (from its network): calls the callback stored for the type.
  static void UpdateShowAdsComplete(AdsType type, bool value);

 private:
  static bool Gate(AdsType type);
  static AdsController* Controller(AdsType type);
  std::map<AdsType, Completion> callbacks_;
};

}  // namespace zelko::ads
