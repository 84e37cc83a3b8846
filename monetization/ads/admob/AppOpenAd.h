#pragma once
// App-open ads, which the AdMob bridge loads and shows by itself: this displayer hands it the ad unit
// and its wait, and reports what it shows, fails to load and earns. The class-level switches are the
// app-open controller's: off while another full-screen ad is on screen, and a restart of the bridge's
// wait before the next app-open ad.
#include <vector>

#include "monetization/ads/AdsDisplayer.h"
#include "platform/Connection.h"

namespace zelko::ads {

class AppOpenAd : public AdsDisplayer {
 public:
  // Seconds the bridge waits between app-open ads.
  static inline int32_t delayForSeconds = 90;

  AppOpenAd(AdsNetwork* network, DisplayConfig config) : AdsDisplayer(AdsType::APP_OPEN, network, std::move(config)) {}

  void Init() override;
  void Load() override {}
  void Show() override {}
  void Hide() override {}

  static void SetDisplayable(bool displayable);
  static void UpdateNextShowTime();

 private:
  std::vector<platform::Connection> connections_;
};

}  // namespace zelko::ads
