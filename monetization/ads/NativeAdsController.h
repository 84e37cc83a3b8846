#pragma once
// Native ads: one displayer (the lowest order) serves both sizes; one ad of each size at a time.
#include <map>

#include "monetization/ads/AdsController.h"

namespace zelko::ads {

class NativeAdsController : public AdsController {
 public:
  NativeAdsController() : AdsController(AdsType::NATIVE) {}

  // Only native displayers are taken.
  void AddDisplayer(std::shared_ptr<AdsDisplayer> displayer) override;
  void Init() override {}
  void ShowAds() override {}
  void HideAds() override {}

  void ShowAds(const NativeAdsData& data);
  void HideAds(const NativeAdsData& data);
  bool IsAdReady(NativeAdsType type) const;
  bool IsShowingSize(NativeAdsType type) const;
  // The first displayer of the list, or none.
  NativeAdsDisplayer* Displayer() const;

 private:
  std::map<NativeAdsType, bool> showings_{{NativeAdsType::SMALL, false}, {NativeAdsType::MEDIUM, false}};
};

}  // namespace zelko::ads
