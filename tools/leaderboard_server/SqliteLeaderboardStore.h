#pragma once
// The boards in one SQLite file (write-ahead log; writes that arrive together share one commit, each
// in a savepoint of its own, and a write returns once the log is synced after its commit). A commit
// does not wait for the disk: the next one goes into the log while the last is synced, and a few
// syncs overlap, so that a write waits about one sync, not the rest of another's first. Each board
// of a period that has rows is also kept in memory as a ranked index, and its board's players' names
// and metadata beside it, read from the file at its first use and then changed with every commit
// once it is on disk: a read never counts or skips rows of the file, nor looks up its rows' players
// there, and never waits for a commit or a sync.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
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
  // The names and metadata of a board's players, read from the file with the board's first index.
  struct Player {
    std::string name;
    std::string metadata;
  };
  struct Roster {
    std::shared_mutex mutex;
    std::unordered_map<std::string, Player> players;
  };
  using BoardKey = std::tuple<std::string, int32_t, int64_t>;
  // What a commit changed, for the boards in memory once it is on disk: scores of boards, and
  // players (a new one with what is given, or what is given of one known).
  struct ScoreChange {
    BoardKey key;
    std::string userId;
    uint64_t value;
    int64_t reached;
  };
  struct PlayerChange {
    std::string board;
    std::string userId;
    std::optional<std::string> name;
    std::optional<std::string> metadata;
  };
  struct Changes {
    std::vector<ScoreChange> scores;
    std::vector<PlayerChange> players;
  };
  using Write = std::function<platform::Result<>(platform::sqlite::Database&, Changes&)>;
  struct PendingWrite;

  SqliteLeaderboardStore() = default;
  platform::Result<> InTransaction(const Write& write);
  // Into the log, not yet synced.
  void Commit(const std::vector<PendingWrite*>& batch);
  // The boards in memory follow a commit that is on disk.
  void Apply(const std::vector<PendingWrite*>& batch);
  // Syncs the log: every commit made before it began is then on disk.
  platform::Result<> SyncLog();
  // A sync that began after commit `upTo` ended: the commits it covers are done, in their order.
  void Synced(uint64_t upTo, const platform::Result<>& synced);
  // The log file, opened again when it was made anew.
  platform::Result<int> LogFile();
  // The log's file is kept longer than its frames, zeros written ahead of them in chunks: a sync of
  // frames written over blocks the file has changes no size in the file system's journal, and takes
  // a fraction of the time of one that makes the file longer. Only the committer calls it.
  void GrowLog();
  static constexpr int64_t kLogAhead = 512 << 10;
  static constexpr int64_t kLogChunk = 16 << 20;
  platform::Result<> ReportOne(platform::sqlite::Database& db, const ScoreReport& report, Changes& changes);
  // The index of a board (and the roster of its players), read from the file at its first use.
  platform::Result<std::pair<std::shared_ptr<Board>, std::shared_ptr<Roster>>> BoardOf(const BoardPeriod& key);
  // A read-only connection of the pool (opened when none is free), and back.
  platform::Result<std::unique_ptr<platform::sqlite::Database>> TakeReader();
  void GiveReader(std::unique_ptr<platform::sqlite::Database> reader);
  template <class Read>
  platform::Result<StoredPage> OnBoard(const BoardPeriod& key, Read&& read);

  // Moves the log into the file on a thread and a connection of its own, so that no commit waits
  // for it; woken by a commit after which the log holds kCheckpointPages pages or more.
  void Checkpoints();
  static constexpr int kCheckpointPages = 1000;

  std::string path_;
  std::unique_ptr<platform::sqlite::Database> writer_;
  std::unique_ptr<platform::sqlite::Database> checkpointer_;
  std::thread checkpointThread_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool checkpointDue_ = false;
  bool stopping_ = false;
  int64_t reached_ = 0;  // the order in which scores were reached, for ties; only the committer counts
  std::mutex writeMutex_;
  std::condition_variable written_;  // for the first read of a board: a commit ended, or a sync
  std::vector<PendingWrite*> pending_;
  bool committing_ = false;  // a commit, or the first read of a board, has the writer
  // Commits in the log and not yet known on disk, in their order; they reach the boards in memory
  // in that order once a sync begun after them has ended.
  struct Unsynced {
    uint64_t commit;
    PendingWrite* committer;  // the write whose thread made it, and syncs it
    std::vector<PendingWrite*> batch;
    std::string failure;  // why its own sync failed: its writes are refused
  };
  std::vector<Unsynced> unsynced_;
  uint64_t commits_ = 0;
  uint64_t synced_ = 0;   // every commit up to this one is on disk
  uint64_t covered_ = 0;  // every commit up to this one has a sync begun after it
  int syncing_ = 0;
  static constexpr int kSyncsAtOnce = 4;
  std::mutex logMutex_;
  int logFd_ = -1;  // the log file, for its syncs
  // The committer's alone: the log file's length as last seen, and its frames after the last commit.
  int64_t logSize_ = 0;
  int64_t logFrames_ = 0;
  int64_t pageSize_ = 4096;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<platform::sqlite::Database>> readers_;
  std::mutex boardsMutex_;
  std::map<BoardKey, std::shared_ptr<Board>> boards_;
  std::map<std::string, std::shared_ptr<Roster>> rosters_;
};

}  // namespace zelko::tools
