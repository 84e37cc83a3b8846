#include "platform/firebase/LocalDatabase.h"

#include <filesystem>
#include <memory>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Sqlite.h"

namespace platform::firebase {
namespace {

struct Db {
  std::unique_ptr<sqlite::Database> db;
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

}  // namespace

sqlite3* LocalDatabase::Get() {
  auto& s = State();
  const auto path = Files::PersistentDataPath() / "firestore.db";
  if (s.db && path == s.path) return s.db->handle();
  Close();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // The file is checked, without a byte changed, before anything is written to it.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    if (!std::filesystem::is_regular_file(path, ec)) KeepDamaged(path, "it is not a file");
    else if (auto checked = sqlite::Database::Verify(path); !checked) KeepDamaged(path, checked.error());
  }
  sqlite::OpenOptions options;
  options.sync = sqlite::Sync::Full;
  // A new file's first page and its switch to the log wait for no disk: a file lost to a power cut
  // before its first sync only held the empty tables.
  options.syncNewFileLater = true;
  auto opened = sqlite::Database::Open(path, options);
  if (!opened) {
    s.lastError = opened.error();
    Log::Error("Firebase (local): can not open " + path.string() + ": " + s.lastError);
    return nullptr;
  }
  sqlite3* db = (*opened)->handle();
  // Every write is one transaction that is on disk when it returns: a crash loses nothing written.
  // Every table of the file (the documents, sign-in and the local servers') is made here, in one
  // such write, so a first start pays one sync for them, not one each.
  if (!Exec(db,
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS documents(path TEXT PRIMARY KEY NOT NULL, parent TEXT NOT NULL,"
            " data TEXT NOT NULL);"
            "CREATE INDEX IF NOT EXISTS documents_parent ON documents(parent);"
            "CREATE TABLE IF NOT EXISTS auth(slot INTEGER PRIMARY KEY, user TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS sign_in(kind TEXT NOT NULL, key TEXT NOT NULL, data TEXT NOT NULL,"
            " PRIMARY KEY(kind, key));"
            "CREATE TABLE IF NOT EXISTS short_links(url TEXT PRIMARY KEY NOT NULL, link TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS server_timers(key TEXT NOT NULL, id INTEGER NOT NULL, ends INTEGER NOT NULL,"
            " PRIMARY KEY(key, id));"
            "CREATE TABLE IF NOT EXISTS server_apple_codes(digest TEXT PRIMARY KEY NOT NULL, revoked INTEGER NOT NULL);"
            "COMMIT;")) {
    return nullptr;
  }
  s.db = std::move(*opened);
  s.path = path;
  return db;
}

void LocalDatabase::Close() {
  auto& s = State();
  s.db.reset();
  s.path.clear();
}

bool LocalDatabase::Run(const char* sql, const std::vector<std::string>& params,
                        const std::function<void(sqlite3_stmt*)>& row) {
  if (!Get()) return false;
  auto& s = State();
  bool damaged = false;
  {
    // The statement is prepared at its first run and kept while the file is open.
    auto query = s.db->Use(sql);
    for (size_t i = 0; i < params.size(); ++i) query.Bind(static_cast<int>(i + 1), params[i]);
    for (;;) {
      auto next = query.Next();
      if (!next) {
        s.lastError = next.error();
        Log::Error("Firebase (local): " + s.lastError);
        damaged = IsDamage(sqlite3_errcode(s.db->handle()));
        break;
      }
      if (!*next) return true;
      if (row) row(query.stmt());
    }
  }
  // Damage found in use: this call fails, the next one finds a new file.
  if (damaged) KeepDamaged(s.path, s.lastError);
  return false;
}

std::string LocalDatabase::LastError() { return State().lastError; }

}  // namespace platform::firebase
