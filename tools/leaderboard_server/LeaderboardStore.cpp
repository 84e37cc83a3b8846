#include "tools/leaderboard_server/LeaderboardStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zelko::tools {
namespace {

constexpr int kSchemaVersion = 1;

// Scores are unsigned 64-bit, SQLite integers signed: flipping the top bit keeps their order.
int64_t ToStored(uint64_t value) { return static_cast<int64_t>(value ^ (uint64_t{1} << 63)); }
uint64_t FromStored(int64_t stored) { return static_cast<uint64_t>(stored) ^ (uint64_t{1} << 63); }

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw DbError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw DbError(std::string("cannot run \"") + sql + "\": " + text);
  }
}

// The schema, made by the first connection to a new file.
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

// The rank order, and the columns of a row.
#define ZELKO_RANK_ORDER " ORDER BY s.value DESC, s.reached, s.user_id "
#define ZELKO_ROW_COLUMNS                                                                                    \
  " SELECT s.user_id, COALESCE(p.user_name, ''), COALESCE(p.metadata, ''), s.value, s.reached FROM scores s" \
  " LEFT JOIN players p ON p.board = s.board AND p.user_id = s.user_id "
#define ZELKO_BOARD " s.board = ?1 AND s.span = ?2 AND s.period = ?3 "

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      Fail(db, std::string("cannot prepare \"") + sql + "\"");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // A use of the statement: values bound in order from ?1, reset when it ends.
  class Use {
   public:
    template <class... V>
    Use(Statement& s, const V&... values) : s_(s) {
      int index = 0;
      (Bind(++index, values), ...);
    }
    ~Use() {
      sqlite3_reset(s_.stmt_);
      sqlite3_clear_bindings(s_.stmt_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    // True while there is a row.
    bool Next() {
      const int rc = sqlite3_step(s_.stmt_);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      Fail(s_.db_, "database error");
    }
    void Run() {
      while (Next()) {
      }
    }
    int64_t Int(int column) const { return sqlite3_column_int64(s_.stmt_, column); }
    std::string Text(int column) const {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_.stmt_, column));
      return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s_.stmt_, column))) : std::string();
    }

   private:
    void Bind(int index, int64_t value) { Check(sqlite3_bind_int64(s_.stmt_, index, value)); }
    void Bind(int index, int32_t value) { Bind(index, static_cast<int64_t>(value)); }
    void Bind(int index, const std::string& text) {
      Check(sqlite3_bind_text(s_.stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    void Check(int rc) {
      if (rc != SQLITE_OK) Fail(s_.db_, "cannot bind a value");
    }
    Statement& s_;
  };

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

StoredRow ReadRow(const Statement::Use& use, int32_t rank) {
  return StoredRow{use.Text(0), use.Text(1), use.Text(2), FromStored(use.Int(3)), rank};
}

}  // namespace

class LeaderboardStore::Connection {
 public:
  // `create`: set the file up (the first connection only).
  Connection(const std::string& path, bool create) : db_(Open(path, create)) {
    try {
      statements_ = std::make_unique<Statements>(db_);
    } catch (...) {
      sqlite3_close_v2(db_);
      throw;
    }
  }
  ~Connection() {
    statements_.reset();
    sqlite3_close_v2(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }

  struct Statements {
    explicit Statements(sqlite3* db)
        : addPlayer(db, "INSERT INTO players(board, user_id) VALUES(?1, ?2) ON CONFLICT DO NOTHING"),
          setName(db, "UPDATE players SET user_name = ?3 WHERE board = ?1 AND user_id = ?2"),
          setMetadata(db, "UPDATE players SET metadata = ?3 WHERE board = ?1 AND user_id = ?2"),
          report(db,
                 "INSERT INTO scores(board, span, period, user_id, value, reached) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
                 " ON CONFLICT(board, span, period, user_id) DO UPDATE SET value = excluded.value,"
                 " reached = excluded.reached WHERE excluded.value > scores.value"),
          count(db, "SELECT COUNT(*) FROM scores s WHERE" ZELKO_BOARD),
          page(db, ZELKO_ROW_COLUMNS "WHERE" ZELKO_BOARD ZELKO_RANK_ORDER "LIMIT ?4 OFFSET ?5"),
          own(db, ZELKO_ROW_COLUMNS "WHERE" ZELKO_BOARD "AND s.user_id = ?4"),
          ahead(db, "SELECT COUNT(*) FROM scores s WHERE" ZELKO_BOARD
                    "AND (s.value > ?4 OR (s.value = ?4 AND (s.reached < ?5 OR (s.reached = ?5 AND s.user_id < ?6))))"),
          rangeCount(db, "SELECT COUNT(*) FROM scores s WHERE" ZELKO_BOARD "AND s.value BETWEEN ?4 AND ?5"),
          above(db, "SELECT COUNT(*) FROM scores s WHERE" ZELKO_BOARD "AND s.value > ?4"),
          rangePage(db, ZELKO_ROW_COLUMNS "WHERE" ZELKO_BOARD "AND s.value BETWEEN ?4 AND ?5" ZELKO_RANK_ORDER
                                          "LIMIT ?6 OFFSET ?7"),
          lastReached(db, "SELECT COALESCE(MAX(reached), 0) FROM scores") {}
    Statement addPlayer, setName, setMetadata, report;
    Statement count, page, own, ahead, rangeCount, above, rangePage, lastReached;
  };
  Statements& s() { return *statements_; }

  // One read at one moment of the file.
  template <class Read>
  auto Snapshot(Read&& read) {
    Exec(db_, "BEGIN");
    try {
      auto result = read();
      Exec(db_, "COMMIT");
      return result;
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  template <class... Extra>
  int64_t Count(Statement& statement, const BoardPeriod& key, const Extra&... extra) {
    Statement::Use use(statement, key.board, key.span, key.period, extra...);
    return use.Next() ? use.Int(0) : 0;
  }
  template <class... Extra>
  std::vector<StoredRow> Rows(Statement& statement, int64_t firstRank, const BoardPeriod& key, const Extra&... extra) {
    std::vector<StoredRow> rows;
    Statement::Use use(statement, key.board, key.span, key.period, extra...);
    while (use.Next())
      rows.push_back(ReadRow(use, static_cast<int32_t>(firstRank + static_cast<int64_t>(rows.size()))));
    return rows;
  }
  std::optional<StoredRow> Own(const BoardPeriod& key, const std::string& userId) {
    if (userId.empty()) return std::nullopt;
    int64_t value = 0, reached = 0;
    std::optional<StoredRow> row;
    {
      Statement::Use use(s().own, key.board, key.span, key.period, userId);
      if (!use.Next()) return std::nullopt;
      row = ReadRow(use, 0);
      value = use.Int(3);
      reached = use.Int(4);
    }
    row->rank = static_cast<int32_t>(Count(s().ahead, key, value, reached, userId) + 1);
    return row;
  }

 private:
  static sqlite3* Open(const std::string& path, bool create) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close_v2(db);
      throw DbError("cannot open " + path + ": " + why);
    }
    try {
      sqlite3_busy_timeout(db, 5000);
      // Written to disk at every commit; readers never wait for the writer.
      Exec(db, "PRAGMA journal_mode = WAL");
      Exec(db, "PRAGMA synchronous = FULL");
      if (create) {
        int version = 0;
        {
          sqlite3_stmt* stmt = nullptr;
          if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) != SQLITE_OK) Fail(db, "cannot read");
          if (sqlite3_step(stmt) == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
          sqlite3_finalize(stmt);
        }
        if (version > kSchemaVersion) throw DbError(path + " was made by a newer leaderboard service");
        Exec(db, kSchema);
        Exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
      }
    } catch (...) {
      sqlite3_close_v2(db);
      throw;
    }
    return db;
  }

  sqlite3* db_;
  std::unique_ptr<Statements> statements_;
};

std::unique_ptr<LeaderboardStore> LeaderboardStore::Open(const std::string& path, std::string& error) {
  std::unique_ptr<LeaderboardStore> store(new LeaderboardStore());
  store->path_ = path;
  try {
    store->writer_ = std::make_unique<Connection>(path, true);
    Statement::Use use(store->writer_->s().lastReached);
    store->reached_ = use.Next() ? use.Int(0) : 0;
  } catch (const DbError& e) {
    error = e.what();
    return nullptr;
  }
  return store;
}

LeaderboardStore::~LeaderboardStore() = default;

std::unique_ptr<LeaderboardStore::Connection> LeaderboardStore::TakeReader(std::string& error) {
  {
    std::lock_guard lock(readersMutex_);
    if (!readers_.empty()) {
      auto reader = std::move(readers_.back());
      readers_.pop_back();
      return reader;
    }
  }
  try {
    return std::make_unique<Connection>(path_, false);
  } catch (const DbError& e) {
    error = e.what();
    return nullptr;
  }
}

void LeaderboardStore::ReturnReader(std::unique_ptr<Connection> reader) {
  std::lock_guard lock(readersMutex_);
  readers_.push_back(std::move(reader));
}

// One writer at a time commits every write that waits, each in a savepoint of its own, with one sync
// to disk for all of them.
struct LeaderboardStore::PendingWrite {
  const std::function<void(Connection&)>* write = nullptr;
  bool done = false;
  bool ok = false;
  std::string error;
};

bool LeaderboardStore::InTransaction(std::string& error, const std::function<void(Connection&)>& write) {
  PendingWrite mine;
  mine.write = &write;
  std::unique_lock lock(writeMutex_);
  pending_.push_back(&mine);
  while (!mine.done) {
    if (committing_) {
      written_.wait(lock);
      continue;
    }
    committing_ = true;
    std::vector<PendingWrite*> batch;
    batch.swap(pending_);
    lock.unlock();
    Commit(batch);
    lock.lock();
    for (auto* pending : batch) pending->done = true;
    committing_ = false;
    written_.notify_all();
  }
  if (!mine.ok) error = mine.error;
  return mine.ok;
}

void LeaderboardStore::Commit(const std::vector<PendingWrite*>& batch) {
  sqlite3* db = writer_->db();
  auto failAll = [&](const std::string& why) {
    for (auto* pending : batch) {
      pending->ok = false;
      pending->error = why;
    }
  };
  try {
    Exec(db, "BEGIN IMMEDIATE");
  } catch (const DbError& e) {
    return failAll(e.what());
  }
  for (auto* pending : batch) {
    try {
      Exec(db, "SAVEPOINT one_write");
      (*pending->write)(*writer_);
      Exec(db, "RELEASE one_write");
      pending->ok = true;
    } catch (const std::exception& e) {
      sqlite3_exec(db, "ROLLBACK TO one_write", nullptr, nullptr, nullptr);
      sqlite3_exec(db, "RELEASE one_write", nullptr, nullptr, nullptr);
      pending->error = e.what();
    }
  }
  try {
    Exec(db, "COMMIT");
  } catch (const DbError& e) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    failAll(e.what());
  }
}

bool LeaderboardStore::Report(const std::vector<std::string>& boards,
                              const std::vector<std::pair<int32_t, int64_t>>& periods, const std::string& userId,
                              uint64_t score, const std::string& metadata, std::string& error) {
  return InTransaction(error, [&](Connection& c) {
    for (const auto& board : boards) {
      Statement::Use(c.s().addPlayer, board, userId).Run();
      if (!metadata.empty()) Statement::Use(c.s().setMetadata, board, userId, metadata).Run();
      for (const auto& [span, period] : periods)
        Statement::Use(c.s().report, board, span, period, userId, ToStored(score), ++reached_).Run();
    }
  });
}

bool LeaderboardStore::UpdatePlayer(const std::vector<std::string>& boards, const std::string& userId,
                                    const std::optional<std::string>& userName,
                                    const std::optional<std::string>& metadata, std::string& error) {
  return InTransaction(error, [&](Connection& c) {
    for (const auto& board : boards) {
      Statement::Use(c.s().addPlayer, board, userId).Run();
      if (userName) Statement::Use(c.s().setName, board, userId, *userName).Run();
      if (metadata) Statement::Use(c.s().setMetadata, board, userId, *metadata).Run();
    }
  });
}

template <class Read>
std::optional<StoredPage> LeaderboardStore::OnReader(std::string& error, Read&& read) {
  auto reader = TakeReader(error);
  if (!reader) return std::nullopt;
  std::optional<StoredPage> page;
  try {
    page = reader->Snapshot([&] { return read(*reader); });
  } catch (const DbError& e) {
    error = e.what();
  }
  ReturnReader(std::move(reader));
  return page;
}

std::optional<StoredPage> LeaderboardStore::Top(const BoardPeriod& key, const std::string& userId, int64_t fromRow,
                                                int64_t maxRow, std::string& error) {
  return OnReader(error, [&](Connection& c) {
    StoredPage page;
    page.total = c.Count(c.s().count, key);
    page.rows = c.Rows(c.s().page, fromRow + 1, key, maxRow, fromRow);
    page.own = c.Own(key, userId);
    return page;
  });
}

std::optional<StoredPage> LeaderboardStore::Center(const BoardPeriod& key, const std::string& userId, int64_t maxRow,
                                                   std::string& error) {
  return OnReader(error, [&](Connection& c) {
    StoredPage page;
    page.total = c.Count(c.s().count, key);
    page.own = c.Own(key, userId);
    int64_t from = 0;
    if (page.own) {
      from = page.own->rank - 1 - maxRow / 2;
      from = std::max<int64_t>(0, std::min(from, page.total - maxRow));
    }
    page.rows = c.Rows(c.s().page, from + 1, key, maxRow, from);
    return page;
  });
}

std::optional<StoredPage> LeaderboardStore::Range(const BoardPeriod& key, uint64_t minScore, uint64_t maxScore,
                                                  int64_t fromRow, int64_t maxRow, std::string& error) {
  return OnReader(error, [&](Connection& c) {
    StoredPage page;
    const int64_t low = ToStored(minScore), high = ToStored(maxScore);
    page.total = c.Count(c.s().rangeCount, key, low, high);
    // Rows of a score range stand together in the rank order.
    const int64_t above = c.Count(c.s().above, key, high);
    page.rows = c.Rows(c.s().rangePage, above + fromRow + 1, key, low, high, maxRow, fromRow);
    return page;
  });
}

}  // namespace zelko::tools
