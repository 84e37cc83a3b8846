/*
 * Backs the accessors that need a loaded board: both pass through one check, which throws
 * std::logic_error naming the accessor when `data` is null, before anything is dereferenced.
 */
#include "leaderboard/LeaderboardData.h"

#include <stdexcept>

namespace zelko {
namespace {

const LeaderboardDataInternal& Loaded(const LeaderboardData& entry, const char* what) {
  if (!entry.data) throw std::logic_error(std::string("LeaderboardData: ") + what + " of a board that is not loaded");
  return *entry.data;
}

}  // namespace

const LeaderboardScores& LeaderboardData::Scores() const { return Loaded(*this, "Scores").scores; }

const std::shared_ptr<LeaderboardScore>& LeaderboardData::PlayerScore() const {
  return Loaded(*this, "PlayerScore").playerScore;
}

}  // namespace zelko
