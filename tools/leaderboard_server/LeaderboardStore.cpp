#include "tools/leaderboard_server/LeaderboardStore.h"

#include "tools/leaderboard_server/RedisLeaderboardStore.h"
#include "tools/leaderboard_server/SqliteLeaderboardStore.h"

namespace zelko::tools {

platform::Result<std::unique_ptr<LeaderboardStore>> LeaderboardStore::Open(
    const std::string& where, const std::vector<std::string>& readReplicas) {
  if (where.rfind("redis://", 0) == 0) return RedisLeaderboardStore::Open(where, {.urls = readReplicas});
  // Refused rather than ignored, so reads are not silently left on the file.
  if (!readReplicas.empty()) return platform::Error{"a read replica is for a Redis store, not a file"};
  return SqliteLeaderboardStore::Open(where);
}

}  // namespace zelko::tools
