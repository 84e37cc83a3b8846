/*
 * Holds the shared end of a full-screen show and turns the placement settings into lists, leaving
 * out an empty single placement.
 */
#include "monetization/ads/AdsDisplayer.h"

#include "monetization/ads/Ads.h"
#include "monetization/ads/AdsNetwork.h"

namespace zelko::ads {

std::string AdsDisplayer::NetworkName() const { return network_ ? network_->ToString() : std::string(); }

void AdsDisplayer::ReportClosed(bool earned) {
  // An interstitial ignores `earned`: ReportClosed(false) on one raises neither reward event and
  // still completes with true.
  const bool rewarded = type_ != AdsType::INTERSTITIAL;
  if (rewarded) {
    if (earned)
      onAdsShowCompleted();
    else
      onAdsCancel();
  }
  // Hide listeners run before the completion callback, so that callback finds the showing state
  // already left.
  onAdsHide();
  Ads::ResumeGame();
  Ads::UpdateShowAdsComplete(type_, rewarded ? earned : true);
}

std::vector<std::string> AdsDisplayer::Placements() const {
  if (config_.useMultiPlacements) return config_.placements;
  if (config_.placement.empty()) return {};
  return {config_.placement};
}

std::vector<std::string> AdsDisplayer::Placement2nds() const {
  if (config_.useMultiPlacements) return config_.placement2nds;
  if (config_.placement2nd.empty()) return {};
  return {config_.placement2nd};
}

}  // namespace zelko::ads
