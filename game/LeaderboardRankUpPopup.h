#pragma once
// The popup "LeaderboardRankUp", queued after each game's score report. Until the leaderboard lists
// and their rank-up animation exist there is never a rank-up to play, so it hides as soon as it is up.
#include "core/ui/BasePopup.h"
#include "platform/DelayedCall.h"
#include "platform/ObjectTemplate.h"

class LeaderboardRankUpPopup : public platform::Cloneable<LeaderboardRankUpPopup, zelko::BasePopup> {
 public:
  static constexpr const char* kName = "LeaderboardRankUp";

  // Queued; callers set its onHide.
  static LeaderboardRankUpPopup* Show() {
    return BasePopup::Show<LeaderboardRankUpPopup>(kName, zelko::PopupShowMethod::QUEUE);
  }

  void OnShowDone() override;
  void OnHide() override;

 private:
  platform::DelayedCalls delayed_;
};
