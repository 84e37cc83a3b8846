#pragma once
// What the interstitial, rewarded and rewarded-interstitial controllers share: one ad on screen at a
// time, from the show until its displayer raises onAdsHide. A displayer that never raises it would
// keep its format blocked, so a show that has not ended within Ads::ShowTimeout seconds of real time
// is treated as closed.
#include "monetization/ads/AdsController.h"
#include "platform/DelayedCall.h"

namespace zelko::ads {

class FullScreenController : public AdsController {
 public:
  using AdsController::AdsController;
  ~FullScreenController() override;

  // The displayer shown last, or none.
  AdsDisplayer* current() const { return current_; }
  // The shown ad ended (attached to the shown displayer's onAdsHide).
  void OnAdsHide();

 protected:
  // Enters the showing state and shows the displayer.
  void ShowDisplayer(AdsDisplayer* displayer);
  // The rewarded formats: one ad at a time, so a request while one is on screen is dropped; a request
  // without an ad ready reports its no fill and completes with false.
  void ShowOneAtATime(void (*reportNoFill)());
  // What the caller's completion gets when a show is treated as closed.
  virtual bool ResultWhenTimedOut() const { return false; }

 private:
  void OnShowTimedOut(uint64_t serial);

  AdsDisplayer* current_ = nullptr;
  platform::Connection hideConnection_;
  platform::DelayedCall watchdog_;
  uint64_t showSerial_ = 0;
};

}  // namespace zelko::ads
