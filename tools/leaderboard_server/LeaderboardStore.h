#pragma once
// Where the leaderboard service keeps its boards: per board the players' names and metadata, and per
// board, time span and period each player's best score. Rows rank by score (high first), then by who
// reached it first; every read (a player's place, a page, the rows around a player, a score range)
// takes time in the logarithm of the board's size. A write is whole or not at all, and kept for good
// when it returns (it outlives a kill of the service). Safe to use from many threads.
//
// Two backends behind the one interface: an SQLite file (the default, embedded), and Redis sorted
// sets for boards that outgrow one machine.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Result.h"

namespace zelko::tools {

// One board of one period: the wire id, the time span's number (1 Daily, 2 Weekly, 3 AllTime) and
// the period's number.
struct BoardPeriod {
  std::string board;
  int32_t span = 3;
  int64_t period = 0;
};

struct StoredRow {
  std::string userId;
  std::string userName;
  std::string metadata;
  uint64_t value = 0;
  int32_t rank = 0;  // 1-based
};

struct StoredPage {
  std::vector<StoredRow> rows;
  std::optional<StoredRow> own;  // the asking player's row, wherever it ranks
  int64_t total = 0;             // rows of the board, or of the score range
};

// A score for the boards given, in each period given as (span, period) pairs: it stands unless the
// player already has a higher one there. Metadata that is not empty replaces the player's.
struct ScoreReport {
  std::vector<std::string> boards;
  std::vector<std::pair<int32_t, int64_t>> periods;
  std::string userId;
  uint64_t score = 0;
  std::string metadata;
};

class LeaderboardStore {
 public:
  // "redis://[:password@]host[:port][/db]" opens the Redis backend; anything else is the path of an
  // SQLite file, made when missing. A file that is there but empty, not a database of this service
  // or damaged is refused and left exactly as it is. `readReplicas`, for Redis only, are replicas of
  // it that take the reads.
  static platform::Result<std::unique_ptr<LeaderboardStore>> Open(const std::string& where,
                                                                  const std::vector<std::string>& readReplicas = {});

  virtual ~LeaderboardStore() = default;

  // Where the boards are, for the start line (never with a password).
  virtual std::string Describe() const = 0;

  // Each write covers every board given, or none of them.
  virtual platform::Result<> Report(const ScoreReport& report) = 0;
  // Many reports in one write (seeding a board); the same rules as one by one, in the given order.
  virtual platform::Result<> ReportAll(std::span<const ScoreReport> reports) = 0;
  // Sets what is given of the player's name and metadata.
  virtual platform::Result<> UpdatePlayer(const std::vector<std::string>& boards, const std::string& userId,
                                          const std::optional<std::string>& userName,
                                          const std::optional<std::string>& metadata) = 0;

  // Rows from `fromRow`; `own` for `userId` when it is not empty.
  virtual platform::Result<StoredPage> Top(const BoardPeriod& key, const std::string& userId, int64_t fromRow,
                                           int64_t maxRow) = 0;
  // `maxRow` rows with the player's in the middle where the board allows; the top rows when the
  // player has none.
  virtual platform::Result<StoredPage> Center(const BoardPeriod& key, const std::string& userId, int64_t maxRow) = 0;
  // The rows whose score lies in [minScore, maxScore], ranked on the whole board.
  virtual platform::Result<StoredPage> Range(const BoardPeriod& key, uint64_t minScore, uint64_t maxScore,
                                             int64_t fromRow, int64_t maxRow) = 0;
};

// Where a centre page starts: the player in the middle where the board allows.
inline int64_t CenterStart(std::optional<int32_t> rank, int64_t total, int64_t maxRow) {
  if (!rank) return 0;
  const int64_t from = *rank - 1 - maxRow / 2;
  return std::max<int64_t>(0, std::min(from, total - maxRow));
}

}  // namespace zelko::tools
