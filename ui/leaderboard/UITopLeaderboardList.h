#pragma once
// The top board of one period and form in a virtualised list, loading further pages as the player
// scrolls to its end.
#include "ui/leaderboard/LeaderboardPagedList.h"

namespace zelko {

class UITopLeaderboardList : public platform::Cloneable<UITopLeaderboardList, LeaderboardPagedList> {
 public:
  LeaderboardTimespan timeSpan = LeaderboardTimespan::AllTime;
  LeaderboardTimeForm timeForm = LeaderboardTimeForm::Current;

  void ReloadScores() override;
  // Both reload when the list's own object is active.
  void SetTimeSpan(LeaderboardTimespan value);
  void SetTimeForm(LeaderboardTimeForm value);
  // The next page of the chosen form.
  platform::Task<LeaderboardScores> LoadMoreScores();

 protected:
  bool HasAllRows() const override;
  platform::Task<LeaderboardScores> LoadMoreRows() override { return LoadMoreScores(); }
};

}  // namespace zelko
