#pragma once
// The banner: the best ready banner in waterfall order is on screen while one is wanted; a banner of
// lower order that loads later replaces it.
#include "monetization/ads/AdsController.h"

namespace zelko::ads {

class IronSourceBanner;

class BannerController : public AdsController {
 public:
  BannerController() : AdsController(AdsType::BANNER) {}

  AdsDisplayer* current() const { return current_; }
  // The first banner of ironSource in the list, remembered once found; none while there is none. A
  // banner request asks it to load, and each banner impression of ironSource asks it again.
  class IronSourceBanner* IronSourceBanner();

  platform::Vector2 DisplaySize() const override;
  void OnAdsLoaded(AdsDisplayer* displayer) override;
  void OnAdsLoadFailed(AdsDisplayer* displayer, int32_t code, const std::string& message) override;
  void Init() override;
  void ShowAds() override;
  // Also withdraws a wish that nothing could serve yet.
  void HideAds() override;

 private:
  void ShowCurrent();
  AdsDisplayer* current_ = nullptr;
  class IronSourceBanner* ironSourceBanner_ = nullptr;
  std::vector<platform::Connection> connections_;
};

}  // namespace zelko::ads
