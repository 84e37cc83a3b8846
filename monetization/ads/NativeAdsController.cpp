/*
 * Shows and hides native ads of two sizes through the first displayer in the list. showings_ keeps
 * one flag for each size, while the displayer's adsData is shared by both.
 */
#include "monetization/ads/NativeAdsController.h"

#include "platform/Log.h"

namespace zelko::ads {

void NativeAdsController::AddDisplayer(std::shared_ptr<AdsDisplayer> displayer) {
  // The check on entry is what lets Displayer() use a static_cast.
  if (!std::dynamic_pointer_cast<NativeAdsDisplayer>(displayer)) {
    platform::Log::Error("NativeAdsController only accept NativeAdsDisplayer");
    return;
  }
  AdsController::AddDisplayer(std::move(displayer));
}

NativeAdsDisplayer* NativeAdsController::Displayer() const {
  return displayers_.empty() ? nullptr : static_cast<NativeAdsDisplayer*>(displayers_.front().get());
}

void NativeAdsController::ShowAds(const NativeAdsData& data) {
  NativeAdsDisplayer* displayer = Displayer();
  if (showings_[data.type] || !displayer) return;
  // Must come before Show, because the displayer takes the size to show from adsData; the data
  // left there may belong to the other size.
  displayer->adsData = data;
  displayer->Show();
  showings_[data.type] = true;
  onAdsShow(displayer);
}

void NativeAdsController::HideAds(const NativeAdsData& data) {
  if (!showings_[data.type]) return;
  // Cleared even when no displayer is left, so the size does not stay marked as showing.
  showings_[data.type] = false;
  NativeAdsDisplayer* displayer = Displayer();
  if (!displayer) return;
  displayer->adsData = data;
  displayer->Hide();
  onAdsHide(displayer);
}

bool NativeAdsController::IsAdReady(NativeAdsType type) const {
  NativeAdsDisplayer* displayer = Displayer();
  return displayer && displayer->IsAdsReady(type);
}

bool NativeAdsController::IsShowingSize(NativeAdsType type) const {
  // Uses find because operator[] could insert and is not allowed on a const map.
  auto it = showings_.find(type);
  return it != showings_.end() && it->second;
}

}  // namespace zelko::ads
