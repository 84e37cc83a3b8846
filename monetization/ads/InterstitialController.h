#pragma once
// Interstitials, under a frequency cap: with the cap on, an interstitial shows only once
// Ads::InterAdSkipDuration seconds have passed since the later of the controller's creation, the last
// interstitial shown and the last rewarded ad closed. A request that cannot show reports false.
#include "monetization/ads/FullScreenController.h"
#include "platform/DateTime.h"

namespace zelko::ads {

class InterstitialController : public FullScreenController {
 public:
  static constexpr const char* kShowCountKey = "zeroricore_inter_show";

  InterstitialController();

  // The next request ignores the cap (set and cleared by the facade around one request).
  bool forceShow = false;
  platform::DateTime nextShowTime() const { return nextShowTime_; }
  int32_t showCount() const { return showCount_; }

  bool ShouldShowAds() const override;
  void OnAdsLoaded(AdsDisplayer* displayer) override;
  void OnAdsShow(AdsDisplayer* displayer) override;
  void OnAdsClicked(AdsDisplayer* displayer) override;
  void OnAdsLoadFailed(AdsDisplayer* displayer, int32_t code, const std::string& message) override;
  void Init() override;
  void ShowAds() override;
  void HideAds() override {}

  void UpdateNextShowTime();
  void OnRewardedAdsHide(AdsDisplayer*) { UpdateNextShowTime(); }

 protected:
  // A show that never reported its end counts as closed.
  bool ResultWhenTimedOut() const override { return true; }

 private:
  platform::DateTime nextShowTime_;
  int32_t showCount_ = 0;
  platform::Connection rewardedHide_;
};

}  // namespace zelko::ads
