/*
 * Supplies the paged list with the top rows of the current or last period, chosen by timeForm. The
 * setters store their value before reloading, because ReloadScores reads the fields.
 */
#include "ui/leaderboard/UITopLeaderboardList.h"

#include "leaderboard/Leaderboard.h"

namespace zelko {

void UITopLeaderboardList::ReloadScores() {
  OnScoresPreLoad.Invoke();
  auto load = timeForm == LeaderboardTimeForm::Last ? Leaderboard::LoadLastTopScores(leaderboardId, timeSpan)
                                                    : Leaderboard::LoadTopScores(leaderboardId, timeSpan);
  ReplaceWhenLoaded(platform::Ref<LeaderboardPagedList>(this), std::move(load)).Forget();
}

void UITopLeaderboardList::SetTimeSpan(LeaderboardTimespan value) {
  timeSpan = value;
  // An inactive list only stores the value, which the next ReloadScores uses.
  if (gameObject() && gameObject()->activeSelf()) ReloadScores();
}

void UITopLeaderboardList::SetTimeForm(LeaderboardTimeForm value) {
  timeForm = value;
  if (gameObject() && gameObject()->activeSelf()) ReloadScores();
}

platform::Task<LeaderboardScores> UITopLeaderboardList::LoadMoreScores() {
  // The fields are read at the time of the call, so they must still name the board that
  // ReloadScores loaded.
  return timeForm == LeaderboardTimeForm::Last ? Leaderboard::LoadMoreLastScores(leaderboardId, timeSpan)
                                               : Leaderboard::LoadMoreScores(leaderboardId, timeSpan);
}

bool UITopLeaderboardList::HasAllRows() const { return Leaderboard::HasAllScores(leaderboardId, timeSpan, timeForm); }

}  // namespace zelko
