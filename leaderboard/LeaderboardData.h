#pragma once
// One cached board: the last successful reply with the pages loaded since, the request in flight, the
// page markers and, for a centre board, the player's rank from its last successful load.
#include <cstdint>
#include <memory>

#include "leaderboard/LeaderboardScore.h"
#include "platform/Task.h"

namespace zelko {

class LeaderboardData {
 public:
  // Centre boards: the own row's rank from the last successful load, -1 when it had none. Survives
  // the clearing of `data`.
  int32_t lastRank = 0;
  // A load request for this board is in flight; `request` is it, and every other load awaits it.
  bool requesting = false;
  platform::Task<void> request;
  std::shared_ptr<LeaderboardDataInternal> data;
  std::shared_ptr<ScorePageToken> prevPageToken;  // nothing reads it
  std::shared_ptr<ScorePageToken> nextPageToken;  // MarkedRow: where the next page starts

  bool Exist() const { return data != nullptr; }
  // Need Exist(); std::logic_error otherwise.
  const LeaderboardScores& Scores() const;
  const std::shared_ptr<LeaderboardScore>& PlayerScore() const;
  // -1, the unknown size, when there is no data: screens read it right after a load that may have
  // failed.
  int32_t MaxRange() const { return data ? data->maxRange : -1; }
};

}  // namespace zelko
