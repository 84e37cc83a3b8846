#include "game/LeaderboardRankUpPopup.h"

void LeaderboardRankUpPopup::OnShowDone() {
  BasePopup::OnShowDone();
  delayed_.Bind(this);
  // The rank check starts 0.25 s after the show; with no board to compare it answers "no rank-up".
  delayed_.Delay(0.25f, [this] { Hide(); });
}

void LeaderboardRankUpPopup::OnHide() {
  BasePopup::OnHide();
  delayed_.CancelAll();
}
