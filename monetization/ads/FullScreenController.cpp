/*
 * Runs one full-screen show from start to end. ShowDisplayer attaches to the displayer's hide
 * event and starts a timer; whichever comes first goes through OnAdsHide, which clears the showing
 * state once.
 */
#include "monetization/ads/FullScreenController.h"

#include "monetization/ads/Ads.h"
#include "platform/Log.h"

namespace zelko::ads {

// The timer's callback holds this, so it must not outlive the controller.
FullScreenController::~FullScreenController() { watchdog_.Cancel(); }

void FullScreenController::ShowDisplayer(AdsDisplayer* displayer) {
  current_ = displayer;
  hideConnection_ = displayer->onAdsHide.Connect([this] { OnAdsHide(); });
  // Ties the timer to its show: a callback from show 1 that arrives during show 2 carries serial 1
  // and is ignored.
  const uint64_t serial = ++showSerial_;
  watchdog_.Cancel();
  watchdog_ = Ads::CallDelay(Ads::ShowTimeout, [this, serial] { OnShowTimedOut(serial); });
  // The showing state comes first: a displayer may end the show from inside Show.
  set_IsShowing(true);
  onAdsShow(displayer);
  displayer->Show();
}

void FullScreenController::ShowOneAtATime(void (*reportNoFill)()) {
  if (IsShowing()) return;
  if (AdsDisplayer* displayer = AvailableDisplayer()) {
    ShowDisplayer(displayer);
    return;
  }
  reportNoFill();
  Ads::UpdateShowAdsComplete(Type(), false);
}

void FullScreenController::OnAdsHide() {
  if (!IsShowing()) return;
  hideConnection_.Disconnect();
  watchdog_.Cancel();
  // Cleared before the event, so a listener that asks for the next ad is not dropped by
  // ShowOneAtATime.
  set_IsShowing(false);
  onAdsHide(current_);
}

void FullScreenController::OnShowTimedOut(uint64_t serial) {
  if (serial != showSerial_ || !IsShowing()) return;
  platform::Log::Warning(ToString(Type()) + ": the ad of " + (current_ ? current_->NetworkName() : std::string("?")) +
                         " did not report its end within " + std::to_string(static_cast<int>(Ads::ShowTimeout)) +
                         " s; treated as closed");
  // The usual ending runs first; the game resume and the completion follow here because the
  // displayer has not reported its end.
  OnAdsHide();
  Ads::ResumeGame();
  Ads::UpdateShowAdsComplete(Type(), ResultWhenTimedOut());
}

}  // namespace zelko::ads
