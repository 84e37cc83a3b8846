/*
 * Turns the list's load signals into one of four states and shows the matching message. The start
 * of a load shows Loading at once, while its end only sets settle_, and LateUpdate then decides
 * from the rows.
 */
#include "game/LeaderboardListStatus.h"

#include "leaderboard/Leaderboard.h"

void LeaderboardListStatus::Awake() {
  if (auto* l = list.get()) {
    preLoad_ = l->OnScoresPreLoad.Connect([this] {
      // A new load cancels a decision still pending from the previous one.
      settle_ = false;
      Show(State::Loading);
    });
    loaded_ = l->OnScoresLoaded.Connect([this] { settle_ = true; });
  }
  if (auto* b = retryButton.get()) retry_ = b->onClick.Connect([this] { Retry(); });
  Show(State::Loading);
}

void LeaderboardListStatus::LateUpdate() {
  if (!settle_) return;
  zelko::UITopLeaderboardList* l = list.get();
  if (!l) return;
  settle_ = false;
  const auto* rows = l->data();
  // Rows win over everything else. Without rows, the board counts as empty only if its scores were
  // obtained; otherwise it is unreachable and the retry button appears.
  if (rows && rows->Count() > 0) Show(State::Rows);
  else if (!zelko::Leaderboard::HaveTopScores(l->leaderboardId, l->timeSpan, l->timeForm)) Show(State::Unreachable);
  else Show(State::Empty);
}

// Sets no state itself; the list's preload signal brings Loading back.
void LeaderboardListStatus::Retry() {
  if (auto* l = list.get()) l->ReloadScores();
  if (auto* own = ownRow.get()) own->ReloadScore();
}

void LeaderboardListStatus::Show(State state) {
  state_ = state;
  if (auto* p = panel.get()) p->SetActive(state != State::Rows);
  if (auto* t = message.get())
    t->set_text(state == State::Unreachable ? kUnreachable : state == State::Empty ? kEmpty : kLoading);
  if (auto* b = retryButton.get()) b->gameObject()->SetActive(state == State::Unreachable);
}

void LeaderboardListStatus::RemapReferences(const platform::CloneMap& map) {
  list = map.Map(list);
  ownRow = map.Map(ownRow);
  panel = map.Map(panel);
  message = map.Map(message);
  retryButton = map.Map(retryButton);
}
