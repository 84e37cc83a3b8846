/*
 * Keeps one format's displayers sorted by their configured order and picks the first that has an
 * ad. AddDisplayer connects each displayer's events to the virtual handlers, so a derived
 * controller reacts by overriding them. A finished load goes on to the facade's observers through
 * Ads::Notify.
 */
#include "monetization/ads/AdsController.h"

#include <algorithm>

#include "monetization/ads/Ads.h"
#include "platform/Log.h"

namespace zelko::ads {

bool AdsController::AdsAvailable() const {
  AdsDisplayer* displayer = AvailableDisplayer();
  return displayer && displayer->Available();
}

AdsDisplayer* AdsController::AvailableDisplayer() const {
  for (const auto& displayer : displayers_)
    if (displayer->Available()) return displayer.get();
  return nullptr;
}

// Reads the asset as it stands now, so the answer can differ from the configuration taken at Init.
AdsPlatformConfig AdsController::AdsPlatform() const { return Ads::AssetAdsConfig()->AdsPlatform(); }

void AdsController::AddDisplayer(std::shared_ptr<AdsDisplayer> displayer) {
  if (!displayer) {
    platform::Log::Error(ToString(type_) + ": no displayer to add");
    return;
  }
  // The handlers capture this raw pointer; the shared_ptr moved into displayers_ below keeps its
  // target alive.
  AdsDisplayer* d = displayer.get();
  connections_.push_back(d->onAdsLoaded.Connect([this, d] { OnAdsLoaded(d); }));
  connections_.push_back(d->onAdsShow.Connect([this, d] { OnAdsShow(d); }));
  connections_.push_back(d->onAdsShowFailed.Connect([this, d] { OnAdsShowFailed(d); }));
  connections_.push_back(d->onAdsShowCompleted.Connect([this, d] { OnAdsShowComplete(d); }));
  connections_.push_back(d->onAdsClicked.Connect([this, d] { OnAdsClicked(d); }));
  connections_.push_back(d->onAdsCancel.Connect([this, d] { OnAdsCancel(d); }));
  connections_.push_back(d->onAdsLoadFailed.Connect(
      [this, d](int32_t code, const std::string& message) { OnAdsLoadFailed(d, code, message); }));
  displayers_.push_back(std::move(displayer));
  // Stable, so equal orders keep the sequence they were added in: A(2), B(1), C(1) becomes B, C,
  // A.
  std::stable_sort(displayers_.begin(), displayers_.end(),
                   [](const auto& a, const auto& b) { return a->Config().order < b->Config().order; });
}

void AdsController::OnAdsLoaded(AdsDisplayer* displayer) { Ads::Notify(displayer->Type()); }

}  // namespace zelko::ads
