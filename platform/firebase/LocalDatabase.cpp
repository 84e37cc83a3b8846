#include "platform/firebase/LocalDatabase.h"

#include <filesystem>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace platform::firebase {
namespace {

struct Db {
  sqlite3* db = nullptr;
  std::filesystem::path path;
  std::string lastError;
};

Db& State() {
  static Db* state = [] {
    auto* s = new Db();
    Application::AddResetHook([] { LocalDatabase::Close(); });
    return s;
  }();
  return *state;
}

bool Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    State().lastError = message ? message : sqlite3_errstr(rc);
    Log::Error("Firebase (local): " + State().lastError);
  }
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// Codes that say the file itself is bad, not that the disk, a lock or the permissions refused.
bool IsDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// A damaged file would leave the cloud side dead for the rest of the run (and every later one): it is
// kept aside with its log, and a new one is made. The game's own saves hold the progress; the next
// sync writes the cloud document again from them.
// Both by value: the callers pass the state's own, which Close() clears.
void KeepDamaged(std::filesystem::path path, std::string why) {
  LocalDatabase::Close();
  const auto aside = Files::KeepAside(path);
  if (!aside) {
    Log::Error("Firebase (local): the database " + path.string() + " is damaged (" + why +
               ") and could not be kept aside");
    return;
  }
  std::error_code ec;
  for (const char* part : {"-wal", "-shm"}) {
    auto from = path, to = *aside;
    from += part;
    to += part;
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
  }
  Log::Error("Firebase (local): the database " + path.string() + " is damaged (" + why + "); kept as " +
             aside->string() + ", starting a new one");
}

// Opens the file and makes its tables. Damage found by the open, the schema or a quick check of the
// pages is reported in `damaged`.
sqlite3* Open(const std::filesystem::path& path, std::string& damaged) {
  auto& s = State();
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    damaged = "it is not a file";
    return nullptr;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    s.lastError = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    if (IsDamage(rc)) damaged = s.lastError;
    else Log::Error("Firebase (local): can not open " + path.string() + ": " + s.lastError);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  // Every write is one transaction that is on disk when it returns: a crash loses nothing written.
  const bool made = Exec(db,
                         "PRAGMA journal_mode=WAL;"
                         "PRAGMA synchronous=FULL;"
                         "CREATE TABLE IF NOT EXISTS documents(path TEXT PRIMARY KEY NOT NULL, parent TEXT NOT NULL,"
                         " data TEXT NOT NULL);"
                         "CREATE INDEX IF NOT EXISTS documents_parent ON documents(parent);"
                         "CREATE TABLE IF NOT EXISTS auth(slot INTEGER PRIMARY KEY, user TEXT NOT NULL);");
  std::string check;
  if (made)
    sqlite3_exec(
        db, "PRAGMA quick_check(1)",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 0;
        },
        &check, nullptr);
  if (made && check == "ok") return db;
  if (!made && IsDamage(sqlite3_errcode(db))) damaged = s.lastError;
  else if (made) damaged = s.lastError = check.empty() ? sqlite3_errmsg(db) : check;
  sqlite3_close(db);
  return nullptr;
}

}  // namespace

sqlite3* LocalDatabase::Get() {
  auto& s = State();
  const auto path = Files::PersistentDataPath() / "firestore.db";
  if (s.db && path == s.path) return s.db;
  Close();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::string damaged;
  sqlite3* db = Open(path, damaged);
  if (!db && !damaged.empty()) {
    KeepDamaged(path, damaged);
    damaged.clear();
    db = Open(path, damaged);
  }
  if (!db) return nullptr;
  s.db = db;
  s.path = path;
  return db;
}

void LocalDatabase::Close() {
  auto& s = State();
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  s.path.clear();
}

bool LocalDatabase::Run(const char* sql, const std::vector<std::string>& params,
                        const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3* db = Get();
  if (!db) return false;
  sqlite3_stmt* stmt = nullptr;
  if (const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); rc != SQLITE_OK) {
    State().lastError = sqlite3_errmsg(db);
    Log::Error("Firebase (local): " + State().lastError);
    if (IsDamage(rc)) KeepDamaged(State().path, State().lastError);
    return false;
  }
  for (size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                      SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    if (row) row(stmt);
  const bool ok = rc == SQLITE_DONE;
  if (!ok) {
    State().lastError = sqlite3_errmsg(db);
    Log::Error("Firebase (local): " + State().lastError);
  }
  sqlite3_finalize(stmt);
  // Damage found in use: this call fails, the next one finds a new file.
  if (!ok && IsDamage(rc)) KeepDamaged(State().path, State().lastError);
  return ok;
}

std::string LocalDatabase::LastError() { return State().lastError; }

}  // namespace platform::firebase
