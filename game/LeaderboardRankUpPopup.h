#pragma once
// The popup "LeaderboardRankUp", queued after each game's score report: a loading panel while the
// rank-up animation prepares, then its title and the climb, then the continue button. It closes by
// itself when there is no climb, or when the animation has not answered 3 s after it was started.
#include "core/ui/BasePopup.h"
#include "game/RankUpTitleAnim.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Button.h"
#include "ui/leaderboard/RankUpAnimController.h"

class LeaderboardRankUpPopup : public platform::Cloneable<LeaderboardRankUpPopup, zelko::BasePopup> {
 public:
  static constexpr const char* kName = "LeaderboardRankUp";
  static constexpr float kStartDelay = 0.25f;
  static constexpr float kGiveUpWait = 3.0f;

  platform::Ref<zelko::RankUpAnimController> animController;  // in manual-play mode
  platform::Ref<RankUpTitleAnim> titleAnim;
  platform::Ref<platform::GameObject> loadingPanel;
  platform::Ref<platform::GameObject> titleImg;
  platform::Ref<platform::Button> continueButton;
  bool readyLeaderboardDone = false;

  // Queued; callers set its onHide.
  static LeaderboardRankUpPopup* Show() {
    return BasePopup::Show<LeaderboardRankUpPopup>(kName, zelko::PopupShowMethod::QUEUE);
  }

  void OnReadyDone();
  void OnEndAnim();
  void OnEndTitleAnimAction();

  void Awake() override;
  void OnShow() override;
  void OnShowDone() override;
  void OnWillHide() override;
  void OnHide() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void CheckRankUpdate();

  struct Running {
    platform::DelayedCalls delayed;
    platform::Connection readyDone, ended, titleEnded, continueClick;
    bool closing = false;  // a hide has begun: late answers are ignored
    bool hidden = false;   // onHide has run for this show
  };
  platform::NotCopied<Running> run_;
};
