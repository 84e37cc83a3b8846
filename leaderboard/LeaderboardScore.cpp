/*
 * Puts a period or a score row into words and makes the reply that stands for a failed request.
 */
#include "leaderboard/LeaderboardScore.h"

namespace zelko {

std::string ToString(LeaderboardTimespan timespan) {
  switch (timespan) {
    case LeaderboardTimespan::Daily:
      return "Daily";
    case LeaderboardTimespan::Weekly:
      return "Weekly";
    case LeaderboardTimespan::AllTime:
      return "AllTime";
  }
  // Reached by a number cast from outside the enum: 7 gives "7".
  return std::to_string(static_cast<int32_t>(timespan));
}

std::string LeaderboardScore::ToString() const {
  return std::to_string(rank) + ":" + userId + ":" + std::to_string(value);
}

LeaderboardDataInternal LeaderboardDataInternal::Failed() {
  LeaderboardDataInternal failed;
  failed.code = -1;
  failed.maxRange = -1;
  return failed;
}

}  // namespace zelko
