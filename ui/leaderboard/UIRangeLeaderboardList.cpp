/*
 * Ties the paged list's loading to one score range, with the same id and bounds given to the first
 * load, the further pages and the check for the end.
 */
#include "ui/leaderboard/UIRangeLeaderboardList.h"

#include "leaderboard/Leaderboard.h"

namespace zelko {

void UIRangeLeaderboardList::SetScoreRange(uint64_t min, uint64_t max, bool reloadIfPossible) {
  minScore = min;
  maxScore = max;
  // Before initialization only the bounds are stored, for a later ReloadScores to read.
  if (reloadIfPossible && Initialized()) ReloadScores();
}

void UIRangeLeaderboardList::ReloadScores() {
  // Returns before the event, so listeners are not told of a load that never starts.
  if (minScore == 0 && maxScore == 0) return;
  OnScoresPreLoad.Invoke();
  ReplaceWhenLoaded(platform::Ref<LeaderboardPagedList>(this),
                    Leaderboard::LoadScoresByRange(leaderboardId, minScore, maxScore))
      .Forget();
}

bool UIRangeLeaderboardList::HasAllRows() const {
  return Leaderboard::HasAllScoresByRange(leaderboardId, minScore, maxScore);
}

platform::Task<LeaderboardScores> UIRangeLeaderboardList::LoadMoreRows() {
  return Leaderboard::LoadMoreScoresByRange(leaderboardId, minScore, maxScore);
}

}  // namespace zelko
