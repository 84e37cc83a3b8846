#pragma once
// The rows whose score lies in a range, in a virtualised list that loads further pages as the player
// scrolls to its end. Nothing loads while the range is 0 to 0.
#include <cstdint>

#include "ui/leaderboard/LeaderboardPagedList.h"

namespace zelko {

class UIRangeLeaderboardList : public platform::Cloneable<UIRangeLeaderboardList, LeaderboardPagedList> {
 public:
  uint64_t minScore = 0;
  uint64_t maxScore = 0;

  void SetScoreRange(uint64_t min, uint64_t max, bool reloadIfPossible);
  void ReloadScores() override;

 protected:
  bool HasAllRows() const override;
  platform::Task<LeaderboardScores> LoadMoreRows() override;
};

}  // namespace zelko
