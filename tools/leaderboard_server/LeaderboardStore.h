#pragma once
// The leaderboard service's boards in one SQLite file: per board the players' names and metadata, and
// per board, time span and period each player's best score. Rows rank by score (high first), then by
// who reached it first. Every statement is prepared with bound values; every write is whole or not at
// all, and on disk before it returns. Safe to use from many threads: reads run side by side on
// connections of their own; writes that arrive together share one commit.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

class LeaderboardStore {
 public:
  // Opens or creates the file; none, with the reason in `error`, when it cannot.
  static std::unique_ptr<LeaderboardStore> Open(const std::string& path, std::string& error);
  ~LeaderboardStore();
  LeaderboardStore(const LeaderboardStore&) = delete;
  LeaderboardStore& operator=(const LeaderboardStore&) = delete;

  // Each write covers every board given, or none of them; false on a database error (`error`).
  // A score stands in every period given, as (span, period) pairs, unless the player already has a
  // higher one there; metadata that is not empty replaces the player's.
  bool Report(const std::vector<std::string>& boards, const std::vector<std::pair<int32_t, int64_t>>& periods,
              const std::string& userId, uint64_t score, const std::string& metadata, std::string& error);
  // Sets what is given of the player's name and metadata.
  bool UpdatePlayer(const std::vector<std::string>& boards, const std::string& userId,
                    const std::optional<std::string>& userName, const std::optional<std::string>& metadata,
                    std::string& error);

  // Reads see one moment of the file. None on a database error (`error`).
  // Rows from `fromRow`; `own` for `userId` when it is not empty.
  std::optional<StoredPage> Top(const BoardPeriod& key, const std::string& userId, int64_t fromRow, int64_t maxRow,
                                std::string& error);
  // `maxRow` rows with the player's in the middle where the board allows; the top rows when the
  // player has none.
  std::optional<StoredPage> Center(const BoardPeriod& key, const std::string& userId, int64_t maxRow,
                                   std::string& error);
  // The rows whose score lies in [minScore, maxScore], ranked on the whole board.
  std::optional<StoredPage> Range(const BoardPeriod& key, uint64_t minScore, uint64_t maxScore, int64_t fromRow,
                                  int64_t maxRow, std::string& error);

 private:
  class Connection;
  LeaderboardStore() = default;

  // A pooled read connection, made when none is free.
  std::unique_ptr<Connection> TakeReader(std::string& error);
  void ReturnReader(std::unique_ptr<Connection> reader);
  template <class Read>
  std::optional<StoredPage> OnReader(std::string& error, Read&& read);
  struct PendingWrite;
  // Runs the write in the next commit; false with `error` when it or the commit failed.
  bool InTransaction(std::string& error, const std::function<void(Connection&)>& write);
  void Commit(const std::vector<PendingWrite*>& batch);

  std::string path_;
  std::unique_ptr<Connection> writer_;
  int64_t reached_ = 0;  // the order in which scores were reached, for ties; only the committing writer counts
  std::mutex writeMutex_;
  std::condition_variable written_;
  std::vector<PendingWrite*> pending_;
  bool committing_ = false;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
};

}  // namespace zelko::tools
