#pragma once
// The boards in one SQLite file (write-ahead log, every commit synced; writes that arrive together
// share one commit, each in a savepoint of its own). Each board of a period that has rows is also
// kept in memory as a ranked index, read from the file at its first use and then changed with every
// commit, so a read never counts or skips rows of the file.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Sqlite.h"
#include "tools/leaderboard_server/LeaderboardStore.h"
#include "tools/leaderboard_server/RankedIndex.h"

namespace zelko::tools {

class SqliteLeaderboardStore final : public LeaderboardStore {
 public:
  static platform::Result<std::unique_ptr<LeaderboardStore>> Open(const std::string& path);
  ~SqliteLeaderboardStore() override;

  std::string Describe() const override { return path_; }
  platform::Result<> Report(const ScoreReport& report) override;
  platform::Result<> ReportAll(std::span<const ScoreReport> reports) override;
  platform::Result<> UpdatePlayer(const std::vector<std::string>& boards, const std::string& userId,
                                  const std::optional<std::string>& userName,
                                  const std::optional<std::string>& metadata) override;
  platform::Result<StoredPage> Top(const BoardPeriod& key, const std::string& userId, int64_t fromRow,
                                   int64_t maxRow) override;
  platform::Result<StoredPage> Center(const BoardPeriod& key, const std::string& userId, int64_t maxRow) override;
  platform::Result<StoredPage> Range(const BoardPeriod& key, uint64_t minScore, uint64_t maxScore, int64_t fromRow,
                                     int64_t maxRow) override;

 private:
  struct Board {
    std::shared_mutex mutex;
    RankedIndex index;
  };
  using BoardKey = std::tuple<std::string, int32_t, int64_t>;
  // A score that a commit set, for the index of its board once the commit is on disk.
  struct Change {
    BoardKey key;
    std::string userId;
    uint64_t value;
    int64_t reached;
  };
  using Write = std::function<platform::Result<>(platform::sqlite::Database&, std::vector<Change>&)>;
  struct PendingWrite;

  SqliteLeaderboardStore() = default;
  platform::Result<> InTransaction(const Write& write);
  void Commit(const std::vector<PendingWrite*>& batch);
  platform::Result<> ReportOne(platform::sqlite::Database& db, const ScoreReport& report, std::vector<Change>& changes);
  // The index of a board, read from the file at its first use.
  platform::Result<std::shared_ptr<Board>> BoardOf(const BoardPeriod& key);
  // A read-only connection of the pool (opened when none is free), and back.
  platform::Result<std::unique_ptr<platform::sqlite::Database>> TakeReader();
  void GiveReader(std::unique_ptr<platform::sqlite::Database> reader);
  // Names and metadata of the rows, from a pooled reader.
  platform::Result<> FillPlayers(const std::string& board, StoredPage& page);
  template <class Read>
  platform::Result<StoredPage> OnBoard(const BoardPeriod& key, Read&& read);

  std::string path_;
  std::unique_ptr<platform::sqlite::Database> writer_;
  int64_t reached_ = 0;  // the order in which scores were reached, for ties; only the committer counts
  std::mutex writeMutex_;
  std::condition_variable written_;
  std::vector<PendingWrite*> pending_;
  bool committing_ = false;  // a commit, or the first read of a board, has the writer
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<platform::sqlite::Database>> readers_;
  std::mutex boardsMutex_;
  std::map<BoardKey, std::shared_ptr<Board>> boards_;
};

}  // namespace zelko::tools
