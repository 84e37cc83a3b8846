#pragma once
// The leaderboard client. Until the service client is built it reaches no server: a report is logged
// and kept in memory (for tests), a rename completes at once.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Task.h"

namespace zelko {

class Leaderboard {
 public:
  struct Report {
    std::string leaderboardId;
    std::string userId;
    uint64_t score = 0;
  };

  // Reports the signed-in user's score without waiting for a reply; failures are only logged.
  static void SubmitScore(const std::string& leaderboardId, uint64_t score);
  // Sends the player's current name; completes normally even when the service cannot be reached.
  static platform::Task<void> UpdateName(const std::string& leaderboardId);

  // The reports made since the engine's last reset, oldest first.
  static const std::vector<Report>& SubmittedScores();
};

}  // namespace zelko
