/*
 * Wraps SQLite connections, statements and transactions so that failures come back as values.
 * Opening checks the file, takes the handle into a Database and then sets the journal and sync
 * level; every step after that goes through this owner. SQL run through Use borrows a statement
 * from the connection's cache, and the Query gives it back reset when it is destroyed, so a Query
 * must not outlive its Database. Transactions and savepoints are scopes over the same connection,
 * and a null database pointer marks one that has ended.
 */
#include "platform/Sqlite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <system_error>

#include "platform/Files.h"

namespace platform::sqlite {
namespace fs = std::filesystem;
namespace {

constexpr char kHeader[] = "SQLite format 3";  // and its NUL: the first 16 bytes of every database

const char* SyncPragma(Sync sync) {
  switch (sync) {
    case Sync::Off: return "PRAGMA synchronous=OFF";
    case Sync::Normal: return "PRAGMA synchronous=NORMAL";
    default: return "PRAGMA synchronous=FULL";
  }
}

// A path as an SQLite file URI ("file:" with '%', '?' and '#' escaped).
std::string FileUri(const fs::path& path) {
  // A raw '?' would start the URI's parameters and a '#' its fragment, cutting the path short:
  // "a?b#c" becomes "file:a%3Fb%23c". Bytes are taken as unsigned so that those of UTF-8 names,
  // 0x80 and up, are not mistaken for control characters.
  std::string uri = "file:";
  static const char* hex = "0123456789ABCDEF";
  for (const unsigned char c : path.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

// Whether the file begins as a database; an error when it cannot be read.
Result<bool> HasHeader(const fs::path& path) {
  // O_NONBLOCK keeps the open from hanging when the path is a named pipe without a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Error{"cannot read " + path.string() + ": " + std::strerror(errno)};
  char bytes[sizeof kHeader] = {};
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  // A file shorter than 16 bytes gives a short read and so counts as no database.
  return n == static_cast<ssize_t>(sizeof bytes) && std::memcmp(bytes, kHeader, sizeof kHeader) == 0;
}

// Before SQLite's first use in the process: no count of the memory it holds, a count that every
// allocation of every connection would otherwise take one process-wide lock for.
void ConfigureOnce() {
  static const bool configured = [] {
    (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);  // refused, harmlessly, if SQLite already runs
    return true;
  }();
  (void)configured;
}

}  // namespace

Statement::~Statement() { sqlite3_finalize(stmt_); }

// ---- Query ----

Query::Query(Database& db, Statement& statement) : db_(db), statement_(&statement) {}
Query::Query(Database& db, Error error) : db_(db), error_(std::move(error)) {}
// Members are initialised in their declared order, statement_ before own_, so the pointer is read
// before the unique_ptr is moved from. Swapping the two declarations would leave statement_ null.
Query::Query(Database& db, std::unique_ptr<Statement> own) : db_(db), statement_(own.get()), own_(std::move(own)) {}

// The reset ends the run, so Use can hand out the kept statement again; clearing stops old values
// from reaching the next run, since a reset alone keeps them. A statement owned by the query is
// still alive here, as members go after this body.
Query::~Query() {
  if (!statement_) return;
  sqlite3_reset(statement_->get());
  sqlite3_clear_bindings(statement_->get());
}

// The first error sticks: later binds do nothing and Next returns it, so a chain of binds needs
// only one check at the end.
Query& Query::Bind(int index, int64_t value) {
  if (!error_ && sqlite3_bind_int64(stmt(), index, value) != SQLITE_OK) error_ = db_.Fail("cannot bind a value");
  return *this;
}

Query& Query::Bind(int index, double value) {
  if (!error_ && sqlite3_bind_double(stmt(), index, value) != SQLITE_OK) error_ = db_.Fail("cannot bind a value");
  return *this;
}

Query& Query::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may be gone by the
  // first step.
  if (!error_ && sqlite3_bind_text(stmt(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
                     SQLITE_OK)
    error_ = db_.Fail("cannot bind a value");
  return *this;
}

Query& Query::BindNull(int index) {
  if (!error_ && sqlite3_bind_null(stmt(), index) != SQLITE_OK) error_ = db_.Fail("cannot bind a value");
  return *this;
}

// A failed step is remembered and answered again without touching the statement.
Result<bool> Query::Next() {
  if (error_) return *error_;
  const int rc = sqlite3_step(stmt());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  error_ = db_.Fail("database error");
  return *error_;
}

Result<> Query::Run() {
  for (;;) {
    auto row = Next();
    if (!row) return Error{row.error()};
    if (!*row) return {};
  }
}

// The text is asked for before its length, because that call may convert the value and the byte
// count must be that of the converted form. The count also keeps zero bytes inside the text. A
// NULL column gives an empty string; IsNull tells the two apart.
std::string Query::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt(), column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt(), column))) : std::string();
}

// ---- Database ----

Result<> Database::Verify(const fs::path& path, const std::function<Result<>(Database&)>& more) {
  ConfigureOnce();
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return Error{"cannot read " + path.string() + ": " + ec.message()};
  // SQLite takes an empty file as a new database, so the quick check alone would pass it.
  if (size == 0) return Error{path.string() + " is empty (0 bytes), not a database"};
  auto header = HasHeader(path);
  if (!header) return Error{header.error()};
  if (!*header) return Error{path.string() + " is not an SQLite database"};
  sqlite3* handle = nullptr;
  // Immutable: no lock, no journal or log read or made; the bytes of the file as they are.
  const int rc = sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &handle,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    // A failed open can still return a handle that must be closed; closing null does nothing. The
    // message is copied out first because it belongs to the handle.
    sqlite3_close_v2(handle);
    return Error{path.string() + " cannot be read: " + why};
  }
  Database db(handle, path);
  std::string problem;
  {
    // A sound file gives the single row "ok"; otherwise each row names a problem, and rows "a" and
    // "b" are joined as "a; b". The inner scope ends this query before the store's own check runs.
    Query check = db.Use("PRAGMA quick_check");
    for (;;) {
      auto row = check.Next();
      if (!row) {
        problem = row.error();
        break;
      }
      if (!*row) break;
      if (const std::string line = check.Text(0); line != "ok") problem += (problem.empty() ? "" : "; ") + line;
    }
  }
  if (!problem.empty()) return Error{path.string() + " is damaged: " + problem};
  if (more) {
    if (auto checked = more(db); !checked) return Error{path.string() + " " + checked.error()};
  }
  return {};
}

Result<std::unique_ptr<Database>> Database::Open(const fs::path& path, const OpenOptions& options) {
  ConfigureOnce();
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  // Fresh means missing or 0 bytes long. If the size cannot be read, file_size returns its error
  // value, not 0, so the file is not taken for a new one.
  const bool fresh = !exists || (!fs::is_directory(path, ec) && fs::file_size(path, ec) == 0);
  // This check runs with or without `verify`. An empty file skips it, but with `verify` set it is
  // refused below.
  if (exists && !fresh && !fs::is_directory(path, ec)) {
    // Another program's file is never opened as ours.
    auto header = HasHeader(path);
    if (!header) return Error{header.error()};
    if (!*header) return Error{path.string() + " is not an SQLite database; it is left as it is"};
  }
  if (exists && options.verify) {
    if (auto verified = Verify(path, options.check); !verified)
      return Error{verified.error() + "; it is left as it is"};
  }
  if (!exists && !options.create) return Error{"there is no database " + path.string()};
  // NOMUTEX leaves out SQLite's lock on the connection, hence the rule of one thread at a time.
  int flags = SQLITE_OPEN_NOMUTEX;
  flags |= options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (options.create && !options.readOnly) flags |= SQLITE_OPEN_CREATE;
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close_v2(handle);
    return Error{"cannot open " + path.string() + ": " + why};
  }
  // From here the Database owns the handle, so every early return closes it.
  std::unique_ptr<Database> db(new Database(handle, path));
  sqlite3_busy_timeout(handle, options.busyTimeoutMs);
  sqlite3_extended_result_codes(handle, 1);
  // With sync off, the first page and the switch to the log are written without waiting for the
  // disk. The requested level is set further down, before the caller can commit anything.
  const bool setUpLater = fresh && options.syncNewFileLater && !options.readOnly;
  if (setUpLater) {
    if (auto off = db->SetSync(Sync::Off); !off) return Error{"cannot open " + path.string() + ": " + off.error()};
  }
  if (options.wal && !options.readOnly) {
    auto mode = db->Use("PRAGMA journal_mode=WAL");
    auto row = mode.Next();
    if (!row) {
      db->KeepLogAtClose();
      return Error{"cannot open " + path.string() + ": " + row.error()};
    }
    if (!*row || mode.Text(0) != "wal") {
      db->KeepLogAtClose();
      return Error{"cannot open " + path.string() + ": the write-ahead log cannot be used"};
    }
  }
  if (auto synced = db->SetSync(options.sync); !synced) {
    db->KeepLogAtClose();
    return Error{"cannot open " + path.string() + ": " + synced.error()};
  }
  if (setUpLater) Files::SyncLater(path);
  return db;
}

Result<std::unique_ptr<Database>> Database::OpenMemory() {
  ConfigureOnce();
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(handle);
    return Error{std::string("cannot open a database in memory: ") + sqlite3_errstr(rc)};
  }
  return std::unique_ptr<Database>(new Database(handle, ":memory:"));
}

Database::~Database() {
  // Statements are finalized before the close. Left to the member destructors they would go after
  // it, and sqlite3_close_v2 would keep the connection open until the last one was gone.
  statements_.clear();
  sqlite3_close_v2(db_);
}

void Database::KeepLogAtClose() { sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

std::string Database::LastError() const { return sqlite3_errmsg(db_); }

Error Database::Fail(std::string_view what) const { return Error{std::string(what) + ": " + LastError()}; }

Result<> Database::Exec(std::string_view sql) {
  char* message = nullptr;
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  const std::string text(sql);
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  std::string why = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return Error{why};
}

Result<Statement*> Database::Prepare(std::string_view sql) {
  const std::string key(sql);
  // The key is the exact SQL text, so a difference in spacing makes a second statement. The map
  // holds unique_ptrs, so a returned pointer stays valid when the map grows.
  if (auto it = statements_.find(key); it != statements_.end()) return it->second.get();
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
      SQLITE_OK)
    return Fail("cannot prepare \"" + key + "\"");
  // Text that is empty or only a comment prepares without an error but yields no statement.
  if (!stmt) return Error{"nothing to run in \"" + key + "\""};
  auto* kept = statements_.emplace(key, std::make_unique<Statement>(stmt)).first->second.get();
  return kept;
}

Query Database::Use(std::string_view sql) {
  auto statement = Prepare(sql);
  if (!statement) return Query(*this, Error{statement.error()});
  // Busy means stepped but neither finished nor reset. Sharing the kept statement then would move
  // the outer query's cursor, and the inner query's end would reset it.
  if (!sqlite3_stmt_busy((*statement)->get())) return Query(*this, **statement);
  sqlite3_stmt* fresh = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &fresh, nullptr) != SQLITE_OK)
    return Query(*this, Fail("cannot prepare \"" + std::string(sql) + "\""));
  return Query(*this, std::make_unique<Statement>(fresh));
}

Result<> Database::SetSync(Sync sync) {
  if (auto done = Exec(SyncPragma(sync)); !done) return done;
  sync_ = sync;
  return {};
}

Result<> Database::Checkpoint() {
  int logged = 0, moved = 0;
  // A passive checkpoint does not wait for readers or writers, so it can succeed with part of the
  // log not yet moved.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &moved) != SQLITE_OK)
    return Fail("cannot checkpoint");
  return {};
}

// ---- Transaction ----

Result<Transaction> Transaction::Begin(Database& db, Kind kind, std::optional<Sync> sync) {
  std::optional<Sync> restore;
  if (sync && *sync != db.sync()) {
    // The level can only change between transactions.
    if (auto set = db.Exec(SyncPragma(*sync)); !set) return Error{set.error()};
    restore = db.sync();
  }
  // IMMEDIATE takes the write lock now, so a competing writer shows up here and not at the first
  // write.
  auto begun = db.Run(kind == Kind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
  if (!begun) {
    if (restore) (void)db.Exec(SyncPragma(*restore));
    return Error{begun.error()};
  }
  return Transaction(&db, restore);
}

Transaction::~Transaction() { Rollback(); }

// Called only after COMMIT or ROLLBACK, as the level cannot change inside a transaction.
void Transaction::Restore() {
  if (db_ && restore_) (void)db_->Exec(SyncPragma(*restore_));
  restore_.reset();
}

void Transaction::Rollback() {
  if (!db_) return;
  // SQLite ends the transaction itself after some errors, such as a full disk, and a ROLLBACK
  // would then fail.
  if (db_->InTransaction()) (void)db_->Run("ROLLBACK");
  Restore();
  db_ = nullptr;
}

Result<> Transaction::Commit() {
  if (!db_) return Error{"the transaction has ended"};
  auto committed = db_->Run("COMMIT");
  if (!committed) {
    // A failed COMMIT can leave the transaction open, for example when the database is busy. The
    // error text was copied before this, so the rollback cannot replace it.
    Rollback();
    return committed;
  }
  Restore();
  db_ = nullptr;
  return {};
}

// ---- Savepoint ----

Result<Savepoint> Savepoint::Begin(Database& db) {
  // The fixed name still allows nesting, since SQLite matches the newest savepoint of that name;
  // inner ones must therefore end before outer ones.
  auto begun = db.Run("SAVEPOINT one_write");
  if (!begun) return Error{begun.error()};
  return Savepoint(&db);
}

// ROLLBACK TO undoes the writes but leaves the savepoint on the stack, so RELEASE must follow to
// remove it. A released or moved-from object has a null pointer and does nothing.
Savepoint::~Savepoint() {
  if (!db_) return;
  (void)db_->Run("ROLLBACK TO one_write");
  (void)db_->Run("RELEASE one_write");
}

Result<> Savepoint::Release() {
  if (!db_) return Error{"the savepoint has ended"};
  auto released = db_->Run("RELEASE one_write");
  // After a failed release db_ stays set, so the destructor still undoes the writes.
  if (!released) return released;
  db_ = nullptr;
  return {};
}

}  // namespace platform::sqlite
