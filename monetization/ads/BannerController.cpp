/*
 * Keeps one banner on screen while one is wanted. ShowAds records the wish and shows the best
 * ready displayer; if there is none, the wish stays set and OnAdsLoaded serves it when a banner
 * arrives. The two share current_, the banner on screen, and the showing flag, which can be true
 * while current_ is null.
 */
#include "monetization/ads/BannerController.h"

#include "monetization/ads/Ads.h"
#include "monetization/ads/AdsNetwork.h"
#include "monetization/ads/ironsource/IronSourceDisplayers.h"
#include "tracking/TrackingManager.h"

namespace zelko::ads {

using tracking::TrackingManager;

platform::Vector2 BannerController::DisplaySize() const { return current_ ? current_->Size() : platform::Vector2{}; }

void BannerController::Init() {
  connections_.push_back(onAdsShow.Connect([](AdsDisplayer*) { Ads::onBannerVisibilityChanged(true); }));
  connections_.push_back(onAdsHide.Connect([](AdsDisplayer*) { Ads::onBannerVisibilityChanged(false); }));
}

void BannerController::ShowCurrent() {
  current_->Show();
  TrackingManager::OnBannerShow(current_->NetworkName(), current_->Placement());
  onAdsShow(current_);
}

// The dynamic_cast gives null when ironSource's entry is of another displayer class; nothing is
// remembered then, and the next call searches again.
class IronSourceBanner* BannerController::IronSourceBanner() {
  if (ironSourceBanner_) return ironSourceBanner_;
  for (const auto& displayer : displayers_) {
    AdsNetwork* network = displayer->GetAdsNetwork();
    if (!network || network->Id() != AdsNetworkID::IRONSRC) continue;
    ironSourceBanner_ = dynamic_cast<class IronSourceBanner*>(displayer.get());
    break;
  }
  return ironSourceBanner_;
}

void BannerController::ShowAds() {
  if (!ShouldShowAds()) return;
  AdsDisplayer* previous = current_;
  current_ = AvailableDisplayer();
  if (previous && previous != current_) previous->Hide();
  // Set before the check for a banner, so that a request without fill still counts as a wish when
  // OnAdsLoaded looks at it.
  set_IsShowing(true);
  // ironSource loads its banner only when one is asked for.
  if (class IronSourceBanner* ironSource = IronSourceBanner()) ironSource->Load();
  if (!current_) {
    TrackingManager::OnBannerNoFill();
    return;
  }
  ShowCurrent();
}

void BannerController::HideAds() {
  if (!current_) {
    set_IsShowing(false);
    return;
  }
  AdsDisplayer* shown = current_;
  shown->Hide();
  set_IsShowing(false);
  // Cleared before the event, so a listener that reads current() finds no banner; the local
  // pointer still names the one hidden.
  current_ = nullptr;
  onAdsHide(shown);
}

void BannerController::OnAdsLoaded(AdsDisplayer* displayer) {
  AdsController::OnAdsLoaded(displayer);
  TrackingManager::OnBannerLoad(displayer->NetworkName(), displayer->Placement());
  if (current_) {
    // With order 2 on screen, a loaded order 1 takes over, while order 2 or 3 is left waiting. The
    // equal case also covers the shown banner reloading itself.
    if (displayer->Config().order >= current_->Config().order) return;
    current_->Hide();
  } else if (!IsShowing()) {
    // No banner is wanted, so the fresh one is told to stay off screen.
    displayer->Hide();
    return;
  }
  current_ = displayer;
  ShowCurrent();
}

void BannerController::OnAdsLoadFailed(AdsDisplayer* displayer, int32_t, const std::string&) {
  TrackingManager::OnBannerLoadFailed(displayer->NetworkName(), displayer->Placement());
}

}  // namespace zelko::ads
