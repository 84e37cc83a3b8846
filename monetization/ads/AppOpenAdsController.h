#pragma once
// App-open ads show by themselves (the AdMob bridge); this controller switches them off while another
// full-screen ad is on screen and back to what they were after.
#include "monetization/ads/AdsController.h"

namespace zelko::ads {

class AppOpenAdsController : public AdsController {
 public:
  AppOpenAdsController() : AdsController(AdsType::APP_OPEN) {}

  // What Displayable was when the full-screen ad on screen opened.
  bool CachedDisplayable = true;

  void set_Displayable(bool value) override;
  void Init() override;
  void ShowAds() override {}
  void HideAds() override {}

  void OnInterstitialAdsShow(AdsDisplayer*) { OnFullScreenShow(); }
  void OnInterstitialAdsHide(AdsDisplayer*) { OnFullScreenHide(); }
  void OnRewardedAdsShow(AdsDisplayer*) { OnFullScreenShow(); }
  void OnRewardedAdsHide(AdsDisplayer*) { OnFullScreenHide(); }
  void UpdateNextShowTime();

 private:
  void OnFullScreenShow();
  void OnFullScreenHide();
  std::vector<platform::Connection> connections_;
};

}  // namespace zelko::ads
