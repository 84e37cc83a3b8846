/*
 * Runs the rank-up popup from loading panel to continue button. Once shown, it waits, activates
 * the animation controller and expects its ready signal; a rank-up then leads through the title
 * animation and the rank animation to the button. No rank-up, or no answer in time, hides the
 * popup. The closing and hidden flags make late signals harmless at each stage.
 */
#include "game/LeaderboardRankUpPopup.h"

namespace {

void SetActive(platform::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void LeaderboardRankUpPopup::Awake() {
  BasePopup::Awake();
  run_.delayed.Bind(this);
  // The handlers hold a Ref and check it, so a signal that arrives after the popup is gone does
  // nothing.
  platform::Ref<LeaderboardRankUpPopup> self(this);
  if (auto* c = animController.get()) {
    run_.readyDone = c->OnReadyDone.Connect([self] {
      if (auto* p = self.get()) p->OnReadyDone();
    });
    run_.ended = c->OnEnded.Connect([self] {
      if (auto* p = self.get()) p->OnEndAnim();
    });
  }
  if (auto* t = titleAnim.get())
    run_.titleEnded = t->OnEndAnimAction.Connect([self] {
      if (auto* p = self.get()) p->OnEndTitleAnimAction();
    });
  if (auto* b = continueButton.get())
    run_.continueClick = b->onClick.Connect([self] {
      if (auto* p = self.get()) p->Hide();
    });
}

// Puts everything back to the loading stage, so that a popup shown again does not start with the
// flags or panels of its last run.
void LeaderboardRankUpPopup::OnShow() {
  BasePopup::OnShow();
  readyLeaderboardDone = false;
  run_.closing = false;
  run_.hidden = false;
  if (auto* c = animController.get()) SetActive(c->gameObject(), false);
  if (auto* b = continueButton.get()) SetActive(b->gameObject(), false);
  SetActive(titleImg.get(), false);
  SetActive(loadingPanel.get(), true);
}

void LeaderboardRankUpPopup::OnShowDone() {
  BasePopup::OnShowDone();
  CheckRankUpdate();
}

// The give-up wait starts only after kStartDelay has passed and the controller is active, so the
// longest wait is the sum of both delays.
void LeaderboardRankUpPopup::CheckRankUpdate() {
  run_.delayed.Delay(kStartDelay, [this] {
    // The controller starts its comparison when activated.
    if (auto* c = animController.get()) SetActive(c->gameObject(), true);
    run_.delayed.Delay(kGiveUpWait, [this] {
      if (!readyLeaderboardDone && !run_.closing) Hide();
    });
  });
}

void LeaderboardRankUpPopup::OnReadyDone() {
  // An answer after the give-up wait (or any hide) finds the popup on its way out.
  if (run_.closing || run_.hidden) return;
  // Stops the give-up timer from hiding the popup while the animations run.
  readyLeaderboardDone = true;
  zelko::RankUpAnimController* c = animController.get();
  if (!c || !c->HaveRankUp()) {
    Hide();
    return;
  }
  SetActive(loadingPanel.get(), false);
  SetActive(titleImg.get(), true);
}

// The rank animation waits for the title to finish; its own end then reaches OnEndAnim, which
// shows the button.
void LeaderboardRankUpPopup::OnEndTitleAnimAction() {
  if (run_.closing || run_.hidden) return;
  if (auto* c = animController.get()) c->PlayRankUpAnimation();
}

void LeaderboardRankUpPopup::OnEndAnim() {
  if (run_.closing || run_.hidden) return;
  if (auto* b = continueButton.get()) SetActive(b->gameObject(), true);
}

void LeaderboardRankUpPopup::OnWillHide() {
  BasePopup::OnWillHide();
  run_.closing = true;
}

// A repeated call ends at the hidden check, so the base class is told once per showing. closing is
// set here too, for a hide that did not pass through OnWillHide.
void LeaderboardRankUpPopup::OnHide() {
  run_.closing = true;
  if (run_.hidden) return;
  run_.hidden = true;
  BasePopup::OnHide();
  // Drops a start or give-up delay still waiting, which would otherwise act on a hidden popup.
  run_.delayed.CancelAll();
}

void LeaderboardRankUpPopup::RemapReferences(const platform::CloneMap& map) {
  BasePopup::RemapReferences(map);
  animController = map.Map(animController);
  titleAnim = map.Map(titleAnim);
  loadingPanel = map.Map(loadingPanel);
  titleImg = map.Map(titleImg);
  continueButton = map.Map(continueButton);
}
