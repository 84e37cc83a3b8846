#include "tools/leaderboard_server/SqliteLeaderboardStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/Log.h"

namespace zelko::tools {

using platform::Error;
using platform::Result;
namespace sqlite = platform::sqlite;

namespace {

constexpr int kSchemaVersion = 1;

// Scores are unsigned 64-bit, SQLite integers signed: flipping the top bit keeps their order.
int64_t ToStored(uint64_t value) { return static_cast<int64_t>(value ^ (uint64_t{1} << 63)); }
uint64_t FromStored(int64_t stored) { return static_cast<uint64_t>(stored) ^ (uint64_t{1} << 63); }

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  board TEXT NOT NULL, user_id TEXT NOT NULL,
  user_name TEXT NOT NULL DEFAULT '', metadata TEXT NOT NULL DEFAULT '',
  PRIMARY KEY(board, user_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS scores(
  board TEXT NOT NULL, span INTEGER NOT NULL, period INTEGER NOT NULL, user_id TEXT NOT NULL,
  value INTEGER NOT NULL, reached INTEGER NOT NULL,
  PRIMARY KEY(board, span, period, user_id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board, span, period, value DESC, reached, user_id);
)sql";

// What a file must hold to be this service's: its tables, of a version this service knows.
Result<> CheckSchema(sqlite::Database& db) {
  auto version = db.ScalarInt("PRAGMA user_version");
  if (!version) return Error{"cannot be read: " + version.error()};
  if (version->value_or(0) > kSchemaVersion) return Error{"was made by a newer leaderboard service"};
  for (const char* table : {"players", "scores"}) {
    auto found = db.ScalarInt("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", table);
    if (!found) return Error{"cannot be read: " + found.error()};
    if (!*found) return Error{std::string("is not a database of the leaderboard service (it has no table \"") +
                              table + "\")"};
  }
  return {};
}

// Full: a checkpoint syncs the log before it moves it into the file, and the file after. The writer
// commits with Normal and syncs the log itself before a write is acknowledged (see SyncLog).
sqlite::OpenOptions Options(bool create, sqlite::Sync sync = sqlite::Sync::Full) {
  sqlite::OpenOptions options;
  options.create = create;
  options.sync = sync;
  options.busyTimeoutMs = 5000;
  return options;
}

// A new file, made whole under another name and renamed into place: a start killed while it sets
// up leaves no file that later starts would refuse. Its tables are in the file itself, not in a log.
Result<> Create(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string made = path + ".new";
  std::error_code ec;
  for (const char* side : {"", "-wal", "-shm"}) fs::remove(made + side, ec);  // of a start that was killed
  {
    auto db = sqlite::Database::Open(made, Options(true));
    if (!db) return Error{db.error()};
    if (auto schema = (*db)->Exec(kSchema); !schema) return Error{"cannot set up " + path + ": " + schema.error()};
    if (auto set = (*db)->Exec("PRAGMA user_version = " + std::to_string(kSchemaVersion)); !set)
      return Error{"cannot set up " + path + ": " + set.error()};
  }  // closed: the log is moved into the file, synced, and removed
  if (::rename(made.c_str(), path.c_str()) != 0)
    return Error{"cannot set up " + path + ": " + std::strerror(errno)};
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return {};
}

}  // namespace

Result<std::unique_ptr<LeaderboardStore>> SqliteLeaderboardStore::Open(const std::string& path) {
  std::unique_ptr<SqliteLeaderboardStore> store(new SqliteLeaderboardStore());
  store->path_ = path;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (auto made = Create(path); !made) return Error{made.error()};
  }
  auto options = Options(false, sqlite::Sync::Normal);
  // The file is checked before anything is written to it.
  options.verify = true;
  options.check = CheckSchema;
  auto writer = sqlite::Database::Open(path, options);
  if (!writer) return Error{writer.error()};
  store->writer_ = std::move(*writer);
  auto last = store->writer_->ScalarInt("SELECT COALESCE(MAX(reached), 0) FROM scores");
  if (!last) return Error{"cannot read " + path + ": " + last.error()};
  store->reached_ = last->value_or(0);
  auto pageSize = store->writer_->ScalarInt("PRAGMA page_size");
  if (!pageSize) return Error{"cannot read " + path + ": " + pageSize.error()};
  store->pageSize_ = pageSize->value_or(4096);
  auto checkpointer = sqlite::Database::Open(path, Options(false));
  if (!checkpointer) return Error{checkpointer.error()};
  store->checkpointer_ = std::move(*checkpointer);
  // The hook replaces the checkpoints that commits would otherwise make themselves.
  sqlite3_wal_hook(
      store->writer_->handle(),
      [](void* self, sqlite3*, const char*, int pages) {
        auto* s = static_cast<SqliteLeaderboardStore*>(self);
        s->logFrames_ = pages;
        if (pages >= kCheckpointPages) {
          std::lock_guard lock(s->checkpointMutex_);
          s->checkpointDue_ = true;
          s->checkpointWake_.notify_one();
        }
        return SQLITE_OK;
      },
      store.get());
  store->checkpointThread_ = std::thread([s = store.get()] { s->Checkpoints(); });
  return std::unique_ptr<LeaderboardStore>(std::move(store));
}

SqliteLeaderboardStore::~SqliteLeaderboardStore() {
  {
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWake_.notify_one();
  if (checkpointThread_.joinable()) checkpointThread_.join();
  if (logFd_ >= 0) ::close(logFd_);
}

void SqliteLeaderboardStore::Checkpoints() {
  std::unique_lock lock(checkpointMutex_);
  for (;;) {
    checkpointWake_.wait(lock, [this] { return checkpointDue_ || stopping_; });
    if (stopping_) return;
    checkpointDue_ = false;
    lock.unlock();
    // Passive: commits go on meanwhile; what it cannot move now, a later one will.
    (void)checkpointer_->Checkpoint();
    lock.lock();
  }
}

// One writer at a time commits every write that waits, each in a savepoint of its own; its thread
// then syncs the log while the next commit goes on. A few syncs run side by side (a disk that is
// slow to sync takes them in parallel); a commit made while that many run waits for the next sync
// to begin, which then covers every commit made by then (a disk quick to sync takes fewer, larger).
struct SqliteLeaderboardStore::PendingWrite {
  const Write* write = nullptr;
  bool committed = false;
  bool done = false;
  Result<> result;
  Changes changes;
  std::condition_variable wake;  // its writer is woken alone: to commit or sync next, or once done
};

Result<> SqliteLeaderboardStore::InTransaction(const Write& write) {
  PendingWrite mine;
  mine.write = &write;
  std::unique_lock lock(writeMutex_);
  pending_.push_back(&mine);
  while (!mine.committed) {
    if (committing_) {
      mine.wake.wait(lock);
      continue;
    }
    committing_ = true;
    std::vector<PendingWrite*> batch;
    batch.swap(pending_);
    lock.unlock();
    Commit(batch);
    GrowLog();
    lock.lock();
    for (auto* pending : batch) pending->committed = true;
    const uint64_t commit = ++commits_;
    unsynced_.push_back({commit, &mine, std::move(batch), {}});
    committing_ = false;
    // The oldest write that waits commits next, with every other that waits by then.
    if (!pending_.empty()) pending_.front()->wake.notify_one();
    written_.notify_all();
    // Synced by a sync begun after it: its own, or one another commit's thread began meanwhile.
    while (!mine.done && covered_ < commit) {
      if (syncing_ >= kSyncsAtOnce) {
        mine.wake.wait(lock);
        continue;
      }
      ++syncing_;
      const uint64_t upTo = commits_;
      covered_ = upTo;
      lock.unlock();
      auto synced = SyncLog();
      lock.lock();
      --syncing_;
      Synced(upTo, synced);
    }
  }
  while (!mine.done) mine.wake.wait(lock);
  return mine.result;
}

void SqliteLeaderboardStore::Synced(uint64_t upTo, const Result<>& synced) {
  if (synced) {
    synced_ = std::max(synced_, upTo);
  } else {
    platform::Log::Error("leaderboard store: " + synced.error());
    for (auto& entry : unsynced_)
      if (entry.commit <= upTo) entry.failure = synced.error();
  }
  // In the order of the commits, whoever finds them on disk.
  size_t done = 0;
  for (; done < unsynced_.size() && (unsynced_[done].commit <= synced_ || !unsynced_[done].failure.empty()); ++done) {
    Unsynced& entry = unsynced_[done];
    // Written but maybe not on disk: refused, though the boards follow the file.
    if (!entry.failure.empty())
      for (auto* pending : entry.batch)
        if (pending->result) pending->result = Error{"the write may not be on disk: " + entry.failure};
    Apply(entry.batch);
    for (auto* pending : entry.batch) {
      pending->done = true;
      pending->wake.notify_one();
    }
  }
  unsynced_.erase(unsynced_.begin(), unsynced_.begin() + static_cast<std::ptrdiff_t>(done));
  // A sync is free: the first commit no sync covers yet has its thread begin one.
  for (auto& entry : unsynced_)
    if (entry.commit > covered_) {
      entry.committer->wake.notify_one();
      break;
    }
  written_.notify_all();
}

Result<int> SqliteLeaderboardStore::LogFile() {
  std::lock_guard lock(logMutex_);
  const std::string log = path_ + "-wal";
  // The log is the same file while the writer is open; the check costs a stat, and finds a log made
  // again after all connections went.
  struct stat now {};
  struct stat held {};
  if (::stat(log.c_str(), &now) != 0) return Error{"cannot find " + log + ": " + std::strerror(errno)};
  if (logFd_ < 0 || ::fstat(logFd_, &held) != 0 || held.st_ino != now.st_ino || held.st_dev != now.st_dev) {
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = ::open(log.c_str(), O_RDWR | O_CLOEXEC);
    if (logFd_ < 0) return Error{"cannot open " + log + ": " + std::strerror(errno)};
  }
  return logFd_;
}

Result<> SqliteLeaderboardStore::SyncLog() {
  auto fd = LogFile();
  if (!fd) return Error{fd.error()};
  // Syncs overlap: the disk takes them side by side.
  if (::fdatasync(*fd) != 0) return Error{"cannot sync " + path_ + "-wal: " + std::strerror(errno)};
  return {};
}

void SqliteLeaderboardStore::GrowLog() {
  const int64_t used = 32 + logFrames_ * (24 + pageSize_);  // the log's header, then its frames
  if (used + kLogAhead <= logSize_) return;
  auto fd = LogFile();
  if (!fd) return;  // the sync tells
  struct stat now {};
  if (::fstat(*fd, &now) != 0) return;
  logSize_ = std::max<int64_t>(logSize_, now.st_size);
  if (used + kLogAhead <= logSize_) return;
  // Zeros past the last frame end the log for a reader as the end of the file would.
  static const std::vector<char> zeros(1 << 20, 0);
  // Twice as long each time, up to a chunk: a small board's log stays small.
  const int64_t to = used + kLogAhead + std::clamp<int64_t>(logSize_, kLogAhead, kLogChunk);
  for (int64_t at = logSize_; at < to;) {
    const ssize_t n = ::pwrite(*fd, zeros.data(), static_cast<size_t>(std::min<int64_t>(zeros.size(), to - at)), at);
    if (n <= 0) return;  // it grows with its frames then
    at += n;
    logSize_ = at;
  }
}

void SqliteLeaderboardStore::Commit(const std::vector<PendingWrite*>& batch) {
  auto failAll = [&](const std::string& why) {
    for (auto* pending : batch) {
      pending->result = Error{why};
      pending->changes = {};
    }
  };
  auto tx = sqlite::Transaction::Begin(*writer_);
  if (!tx) return failAll(tx.error());
  for (auto* pending : batch) {
    auto point = sqlite::Savepoint::Begin(*writer_);
    if (!point) {
      pending->result = Error{point.error()};
      continue;
    }
    pending->result = (*pending->write)(*writer_, pending->changes);
    if (pending->result) pending->result = point->Release();
    if (!pending->result) pending->changes = {};  // the savepoint undoes them
  }
  if (auto committed = tx->Commit(); !committed) return failAll(committed.error());
}

void SqliteLeaderboardStore::Apply(const std::vector<PendingWrite*>& batch) {
  // Players first, so that every row read has its player.
  std::lock_guard boards(boardsMutex_);
  for (auto* pending : batch) {
    for (auto& change : pending->changes.players) {
      const auto it = rosters_.find(change.board);
      if (it == rosters_.end()) continue;  // read from the file at its first use
      std::unique_lock lock(it->second->mutex);
      Player& player = it->second->players[change.userId];
      if (change.name) player.name = std::move(*change.name);
      if (change.metadata) player.metadata = std::move(*change.metadata);
    }
  }
  for (auto* pending : batch) {
    for (auto& change : pending->changes.scores) {
      const auto it = boards_.find(change.key);
      if (it == boards_.end()) continue;
      std::unique_lock lock(it->second->mutex);
      it->second->index.Put(change.userId, change.value, change.reached);
    }
  }
}

Result<> SqliteLeaderboardStore::ReportOne(sqlite::Database& db, const ScoreReport& report, Changes& changes) {
  for (const auto& board : report.boards) {
    if (auto done = db.Run("INSERT INTO players(board, user_id) VALUES(?1, ?2) ON CONFLICT DO NOTHING", board,
                           report.userId);
        !done)
      return done;
    if (!report.metadata.empty()) {
      if (auto done = db.Run("UPDATE players SET metadata = ?3 WHERE board = ?1 AND user_id = ?2", board,
                             report.userId, report.metadata);
          !done)
        return done;
    }
    changes.players.push_back({board, report.userId, std::nullopt,
                               report.metadata.empty() ? std::nullopt : std::optional(report.metadata)});
    for (const auto& [span, period] : report.periods) {
      auto held = db.ScalarInt("SELECT value FROM scores WHERE board = ?1 AND span = ?2 AND period = ?3 AND user_id = ?4",
                               board, span, period, report.userId);
      if (!held) return Error{held.error()};
      if (*held && FromStored(**held) >= report.score) continue;  // the best stays
      const int64_t reached = ++reached_;
      if (auto done = db.Run("INSERT INTO scores(board, span, period, user_id, value, reached)"
                             " VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(board, span, period, user_id)"
                             " DO UPDATE SET value = excluded.value, reached = excluded.reached",
                             board, span, period, report.userId, ToStored(report.score), reached);
          !done)
        return done;
      changes.scores.push_back({BoardKey{board, span, period}, report.userId, report.score, reached});
    }
  }
  return {};
}

Result<> SqliteLeaderboardStore::Report(const ScoreReport& report) {
  return InTransaction([&](sqlite::Database& db, Changes& changes) { return ReportOne(db, report, changes); });
}

Result<> SqliteLeaderboardStore::ReportAll(std::span<const ScoreReport> reports) {
  return InTransaction([&](sqlite::Database& db, Changes& changes) -> Result<> {
    for (const auto& report : reports)
      if (auto done = ReportOne(db, report, changes); !done) return done;
    return {};
  });
}

Result<> SqliteLeaderboardStore::UpdatePlayer(const std::vector<std::string>& boards, const std::string& userId,
                                              const std::optional<std::string>& userName,
                                              const std::optional<std::string>& metadata) {
  return InTransaction([&](sqlite::Database& db, Changes& changes) -> Result<> {
    for (const auto& board : boards) {
      changes.players.push_back({board, userId, userName, metadata});
      if (auto done = db.Run("INSERT INTO players(board, user_id) VALUES(?1, ?2) ON CONFLICT DO NOTHING", board, userId);
          !done)
        return done;
      if (userName)
        if (auto done = db.Run("UPDATE players SET user_name = ?3 WHERE board = ?1 AND user_id = ?2", board, userId,
                               *userName);
            !done)
          return done;
      if (metadata)
        if (auto done = db.Run("UPDATE players SET metadata = ?3 WHERE board = ?1 AND user_id = ?2", board, userId,
                               *metadata);
            !done)
          return done;
    }
    return {};
  });
}

Result<std::pair<std::shared_ptr<SqliteLeaderboardStore::Board>, std::shared_ptr<SqliteLeaderboardStore::Roster>>>
SqliteLeaderboardStore::BoardOf(const BoardPeriod& key) {
  const BoardKey id{key.board, key.span, key.period};
  const auto known = [&]() -> std::optional<std::pair<std::shared_ptr<Board>, std::shared_ptr<Roster>>> {
    std::lock_guard lock(boardsMutex_);
    const auto board = boards_.find(id);
    if (board == boards_.end()) return std::nullopt;
    return std::pair(board->second, rosters_.at(key.board));
  };
  if (auto both = known()) return *both;
  // A board without rows is not kept: reads of boards nobody has played cost no memory. Seen from
  // a reader, without waiting for commits: a commit under way adds to it after this read.
  {
    auto reader = TakeReader();
    if (!reader) return Error{reader.error()};
    auto any = (*reader)->ScalarInt("SELECT 1 FROM scores WHERE board = ?1 AND span = ?2 AND period = ?3 LIMIT 1",
                                    key.board, key.span, key.period);
    GiveReader(std::move(*reader));
    if (!any) return Error{any.error()};
    if (!*any) return std::pair(std::make_shared<Board>(), std::make_shared<Roster>());
  }
  // Read with no commit under way, and every commit made on disk and in memory, so that the index
  // misses none and holds nothing that is not on disk.
  {
    std::unique_lock lock(writeMutex_);
    written_.wait(lock, [this] { return !committing_; });
    committing_ = true;
    written_.wait(lock, [this] { return unsynced_.empty(); });
  }
  struct Release {
    SqliteLeaderboardStore* store;
    ~Release() {
      std::lock_guard lock(store->writeMutex_);
      store->committing_ = false;
      if (!store->pending_.empty()) store->pending_.front()->wake.notify_one();
      store->written_.notify_all();
    }
  } release{this};
  if (auto both = known()) return *both;
  std::shared_ptr<Roster> roster;
  {
    std::lock_guard lock(boardsMutex_);
    if (auto it = rosters_.find(key.board); it != rosters_.end()) roster = it->second;
  }
  if (!roster) {
    roster = std::make_shared<Roster>();
    auto players = writer_->Use("SELECT user_id, user_name, metadata FROM players WHERE board = ?1");
    players.Bind(1, key.board);
    for (;;) {
      auto row = players.Next();
      if (!row) return Error{row.error()};
      if (!*row) break;
      roster->players.emplace(players.Text(0), Player{players.Text(1), players.Text(2)});
    }
  }
  auto board = std::make_shared<Board>();
  // In rank order, as the file's ranked index has them: the index is built from them at once.
  auto rows = writer_->Use("SELECT user_id, value, reached FROM scores WHERE board = ?1 AND span = ?2 AND period = ?3"
                           " ORDER BY value DESC, reached");
  rows.BindAll(key.board, key.span, key.period);
  std::vector<RankedIndex::Row> ranked;
  for (;;) {
    auto row = rows.Next();
    if (!row) return Error{row.error()};
    if (!*row) break;
    ranked.push_back({rows.Text(0), FromStored(rows.Int(1)), rows.Int(2)});
  }
  board->index.Build(std::move(ranked));
  std::lock_guard lock(boardsMutex_);
  rosters_.emplace(key.board, roster);
  boards_.emplace(id, board);
  return std::pair(board, roster);
}

Result<std::unique_ptr<sqlite::Database>> SqliteLeaderboardStore::TakeReader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!readers_.empty()) {
      auto reader = std::move(readers_.back());
      readers_.pop_back();
      return reader;
    }
  }
  return sqlite::Database::Open(path_, Options(false));
}

void SqliteLeaderboardStore::GiveReader(std::unique_ptr<sqlite::Database> reader) {
  std::lock_guard lock(readersMutex_);
  readers_.push_back(std::move(reader));
}

template <class Read>
Result<StoredPage> SqliteLeaderboardStore::OnBoard(const BoardPeriod& key, Read&& read) {
  auto both = BoardOf(key);
  if (!both) return Error{both.error()};
  const std::shared_ptr<Board>& board = both->first;
  const std::shared_ptr<Roster>& roster = both->second;
  StoredPage page;
  {
    std::shared_lock lock(board->mutex);
    read(board->index, page);
  }
  if (page.rows.empty() && !page.own) return page;
  std::shared_lock lock(roster->mutex);
  const auto fill = [&](StoredRow& row) {
    if (const auto it = roster->players.find(row.userId); it != roster->players.end()) {
      row.userName = it->second.name;
      row.metadata = it->second.metadata;
    }
  };
  for (auto& row : page.rows) fill(row);
  if (page.own) fill(*page.own);
  return page;
}

namespace {

StoredRow RowAt(const RankedIndex& index, int64_t place) {
  const auto& row = index.At(place);
  return StoredRow{row.userId, {}, {}, row.value, static_cast<int32_t>(place + 1)};
}

void Rows(const RankedIndex& index, int64_t from, int64_t count, StoredPage& page) {
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(index.size()), from + std::max<int64_t>(count, 0));
  for (int64_t place = std::max<int64_t>(from, 0); place < end; ++place) page.rows.push_back(RowAt(index, place));
}

std::optional<StoredRow> Own(const RankedIndex& index, const std::string& userId) {
  if (userId.empty()) return std::nullopt;
  auto found = index.Find(userId);
  if (!found) return std::nullopt;
  return StoredRow{userId, {}, {}, found->first.value, static_cast<int32_t>(found->second + 1)};
}

}  // namespace

Result<StoredPage> SqliteLeaderboardStore::Top(const BoardPeriod& key, const std::string& userId, int64_t fromRow,
                                               int64_t maxRow) {
  return OnBoard(key, [&](const RankedIndex& index, StoredPage& page) {
    page.total = static_cast<int64_t>(index.size());
    Rows(index, fromRow, maxRow, page);
    page.own = Own(index, userId);
  });
}

Result<StoredPage> SqliteLeaderboardStore::Center(const BoardPeriod& key, const std::string& userId, int64_t maxRow) {
  return OnBoard(key, [&](const RankedIndex& index, StoredPage& page) {
    page.total = static_cast<int64_t>(index.size());
    page.own = Own(index, userId);
    const auto rank = page.own ? std::optional<int32_t>(page.own->rank) : std::nullopt;
    Rows(index, CenterStart(rank, page.total, maxRow), maxRow, page);
  });
}

Result<StoredPage> SqliteLeaderboardStore::Range(const BoardPeriod& key, uint64_t minScore, uint64_t maxScore,
                                                 int64_t fromRow, int64_t maxRow) {
  return OnBoard(key, [&](const RankedIndex& index, StoredPage& page) {
    if (minScore > maxScore) return;
    // Rows of a score range stand together in the rank order.
    const int64_t above = index.CountAbove(maxScore);
    const int64_t upTo = minScore == 0 ? static_cast<int64_t>(index.size()) : index.CountAbove(minScore - 1);
    page.total = upTo - above;
    const int64_t from = above + std::max<int64_t>(fromRow, 0);
    const int64_t count = std::min<int64_t>(maxRow, upTo - from);
    Rows(index, from, count, page);
  });
}

}  // namespace zelko::tools
