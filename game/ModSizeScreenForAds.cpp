/*
 * Turns the ads module's banner event into one of two layouts by writing to two rects; both
 * handlers set fixed values, so repeated events do no harm.
 */
#include "game/ModSizeScreenForAds.h"

#include "monetization/ads/Ads.h"

void ModSizeScreenForAds::Awake() {
  SingletonMono::Awake();
  bannerChanged_ = zelko::ads::Ads::onBannerVisibilityChanged.Connect([this](bool show) { ChangeViewRect(show); });
  // Without the flag, the authored layout stays until the first banner event.
  if (isHideAdsBegin) NoAdsView();
}

void ModSizeScreenForAds::ChangeViewRect(bool show) {
  if (show)
    AdsView();
  else
    NoAdsView();
}

void ModSizeScreenForAds::AdsView() {
  if (auto* view = viewRect.get()) view->set_offsetMin({view->offsetMin().x, bannerHeight});
  if (auto* ads = adsRect.get()) {
    ads->set_sizeDelta({ads->sizeDelta().x, bannerHeight});
    ads->gameObject()->SetActive(true);
  }
}

void ModSizeScreenForAds::NoAdsView() {
  if (auto* view = viewRect.get()) {
    // All four edges are reset here, whereas AdsView moves the bottom one alone.
    view->set_offsetMin({0, 0});
    view->set_offsetMax({0, 0});
  }
  if (auto* ads = adsRect.get()) ads->gameObject()->SetActive(false);
}
