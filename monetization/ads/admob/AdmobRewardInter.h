#pragma once
// AdMob rewarded interstitials through the bridge. A show ends with the dismissal, reporting whether the
// reward came; a show that fails ends at once without a reward. Either way the next ad loads.
#include <vector>

#include "monetization/ads/AdsDisplayer.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"

namespace zelko::ads {

class AdmobRewardInter : public AutoHideDisplayer {
 public:
  AdmobRewardInter(AdsNetwork* network, DisplayConfig config)
      : AutoHideDisplayer(AdsType::RWD_INTER, network, std::move(config)) {}
  ~AdmobRewardInter() override;

  // The ad now showing has earned its reward.
  bool isRewarded = false;

  void Init() override;
  void Load() override;
  void Show() override;

 private:
  void OnAdsLoaded();
  void OnAdFailedToLoad();
  void OnAdDidPresent();
  void OnAdDidDismiss();
  void OnAdFailedToPresent();
  void OnAdRewarded(const std::string& type, int32_t amount);

  bool showing_ = false;  // from Show until the show ended
  std::vector<platform::Connection> connections_;
  platform::DelayedCall reload_;
};

}  // namespace zelko::ads
