#pragma once
// SQLite for the stores that keep data on this machine: a database file opened with its journal and
// sync settings, statements prepared at their first use and kept, transactions as scopes that roll
// back unless committed. Every failure comes back as a Result with SQLite's own text.
//
//   auto db = sqlite::Database::Open(path, {});
//   if (!db) Log::Error(db.error());
//   auto tx = sqlite::Transaction::Begin(**db);
//   (*db)->Run("INSERT INTO t(k, v) VALUES(?1, ?2)", key, 7);
//   tx->Commit(sqlite::Sync::Full);
//
// A Database is used by one thread at a time (its owner locks where threads share it).
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Result.h"

namespace platform::sqlite {

// How far a commit is on disk when it returns. With the write-ahead log, Normal survives a crash or a
// kill of the process (the data is with the system) but maybe not a power loss; Full survives that too.
enum class Sync { Off, Normal, Full };

class Database;

struct OpenOptions {
  bool create = true;  // make the file when it is missing
  bool readOnly = false;
  bool wal = true;  // the write-ahead log; readers never wait for the writer
  Sync sync = Sync::Normal;
  int busyTimeoutMs = 2000;
  // Before anything is written, the file must be a whole SQLite database (a quick check of every
  // page, read without changing a byte or making a side file); a file that fails is refused as it is.
  bool verify = false;
  // With `verify`: the store's own check of what the file holds, on the same read-only connection.
  std::function<Result<>(Database&)> check;
  // A file this open makes is set up (its first page, the switch to the log) without waiting for
  // the disk, and synced with its folder by the file-sync worker soon after (see Files::Sync::Later).
  bool syncNewFileLater = false;
};

// A statement kept by its Database. Use it through Query.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

// One run of a kept statement: values bound from ?1, rows read, reset and cleared when it goes.
class Query {
 public:
  Query(Database& db, Statement& statement);
  // A statement of its own, finalized with the query.
  Query(Database& db, std::unique_ptr<Statement> own);
  // A failed prepare: every step answers the error.
  Query(Database& db, Error error);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(int index, int64_t value);
  Query& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
  Query& Bind(int index, double value);
  Query& Bind(int index, std::string_view text);
  Query& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
  Query& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
  Query& BindNull(int index);
  template <class... V>
  Query& BindAll(const V&... values) {
    int index = 0;
    (Bind(++index, values), ...);
    return *this;
  }

  // true while there is a row.
  Result<bool> Next();
  // Steps to the end.
  Result<> Run();

  int Type(int column) const { return sqlite3_column_type(stmt(), column); }
  bool IsNull(int column) const { return Type(column) == SQLITE_NULL; }
  int64_t Int(int column) const { return sqlite3_column_int64(stmt(), column); }
  double Double(int column) const { return sqlite3_column_double(stmt(), column); }
  std::string Text(int column) const;
  sqlite3_stmt* stmt() const { return statement_ ? statement_->get() : nullptr; }

 private:
  Database& db_;
  Statement* statement_ = nullptr;
  std::unique_ptr<Statement> own_;
  std::optional<Error> error_;
};

class Database {
 public:
  // Opens (or makes, with `create`) the file. A file that is there but empty, or that does not begin
  // as an SQLite database, is only refused when `verify` is set; SQLite itself takes an empty file as
  // a new database.
  static Result<std::unique_ptr<Database>> Open(const std::filesystem::path& path, const OpenOptions& options);
  // A database in memory only.
  static Result<std::unique_ptr<Database>> OpenMemory();
  // The check that `verify` runs: the file is an SQLite database that passes SQLite's quick check,
  // read without writing (no journal or log is made, none is replayed). `more` runs on the same
  // read-only connection after it (a store's own check of its schema).
  static Result<> Verify(const std::filesystem::path& path,
                         const std::function<Result<>(Database&)>& more = {});

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() const { return db_; }
  const std::filesystem::path& path() const { return path_; }

  // Statements without values (schema, pragmas), several at once.
  Result<> Exec(std::string_view sql);
  // The statement of `sql`, prepared at its first use and kept while the database is open.
  Result<Statement*> Prepare(std::string_view sql);
  // A run of the kept statement; of a fresh one while the kept one is still running (a query inside
  // the rows of the same query).
  Query Use(std::string_view sql);
  // One statement with its values bound from ?1, stepped to the end.
  template <class... V>
  Result<> Run(std::string_view sql, const V&... values) {
    Query query = Use(sql);
    query.BindAll(values...);
    return query.Run();
  }
  // The first column of the first row, or none when there is no row.
  template <class... V>
  Result<std::optional<int64_t>> ScalarInt(std::string_view sql, const V&... values) {
    Query query = Use(sql);
    query.BindAll(values...);
    auto row = query.Next();
    if (!row) return Error{row.error()};
    if (!*row) return std::optional<int64_t>();
    return std::optional<int64_t>(query.Int(0));
  }

  Result<> SetSync(Sync sync);
  Sync sync() const { return sync_; }
  // Whether a transaction is open on this connection.
  bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
  // Syncs what earlier commits left unsynced (a checkpoint of the log).
  Result<> Checkpoint();
  // Closing checkpoints the log unless this was called (a refused file is left as it is).
  void KeepLogAtClose();

  // The text of the last failure on this connection.
  std::string LastError() const;
  Error Fail(std::string_view what) const;

 private:
  Database(sqlite3* db, std::filesystem::path path) : db_(db), path_(std::move(path)) {}
  sqlite3* db_;
  std::filesystem::path path_;
  Sync sync_ = Sync::Full;
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

// A transaction for the scope: rolled back when it goes uncommitted.
class Transaction {
 public:
  enum class Kind { Deferred, Immediate };
  // With a `sync`, this transaction's commit is on disk as far as it says; the connection's own
  // setting is back for the others once it ends.
  static Result<Transaction> Begin(Database& db, Kind kind = Kind::Immediate, std::optional<Sync> sync = std::nullopt);
  Transaction(Transaction&& other) noexcept
      : db_(std::exchange(other.db_, nullptr)), restore_(std::exchange(other.restore_, std::nullopt)) {}
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // On failure the transaction is rolled back.
  Result<> Commit();
  void Rollback();

 private:
  Transaction(Database* db, std::optional<Sync> restore) : db_(db), restore_(restore) {}
  void Restore();
  Database* db_;
  std::optional<Sync> restore_;  // the connection's setting, while this one's differs
};

// A savepoint inside a transaction: Release keeps its writes, going without it undoes them only.
class Savepoint {
 public:
  static Result<Savepoint> Begin(Database& db);
  Savepoint(Savepoint&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Savepoint& operator=(Savepoint&&) = delete;
  ~Savepoint();
  Result<> Release();

 private:
  explicit Savepoint(Database* db) : db_(db) {}
  Database* db_;
};

}  // namespace platform::sqlite
