#pragma once
// Rewarded ads and rewarded interstitials: one at a time; a request while one is on screen is
// dropped. The shown displayer reports whether the reward was earned when the ad closes; a request
// that finds no ad ready reports false at once.
#include "monetization/ads/FullScreenController.h"

namespace zelko::ads {

class RewardAdsController : public FullScreenController {
 public:
  static constexpr const char* kShowCountKey = "zeroricore_reward_show";

  RewardAdsController();
  int32_t showCount() const { return showCount_; }

  void OnAdsLoaded(AdsDisplayer* displayer) override;
  void OnAdsShow(AdsDisplayer* displayer) override;
  void OnAdsShowComplete(AdsDisplayer* displayer) override;
  void OnAdsClicked(AdsDisplayer* displayer) override;
  void OnAdsCancel(AdsDisplayer* displayer) override;
  void OnAdsLoadFailed(AdsDisplayer* displayer, int32_t code, const std::string& message) override;
  void Init() override {}
  void ShowAds() override;
  void HideAds() override {}

 private:
  int32_t showCount_ = 0;
};

class RewardInterController : public FullScreenController {
 public:
  RewardInterController() : FullScreenController(AdsType::RWD_INTER) {}

  void OnAdsShow(AdsDisplayer* displayer) override;
  void OnAdsShowComplete(AdsDisplayer* displayer) override;
  void OnAdsCancel(AdsDisplayer* displayer) override;
  void Init() override {}
  void ShowAds() override;
  void HideAds() override {}
};

}  // namespace zelko::ads
