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

}  // namespace

sqlite3* LocalDatabase::Get() {
  auto& s = State();
  const auto path = Files::PersistentDataPath() / "firestore.db";
  if (s.db && path == s.path) return s.db;
  Close();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    s.lastError = db ? sqlite3_errmsg(db) : "out of memory";
    Log::Error("Firebase (local): can not open " + path.string() + ": " + s.lastError);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  // Every write is one transaction that is on disk when it returns: a crash loses nothing written.
  if (!Exec(db,
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS documents(path TEXT PRIMARY KEY NOT NULL, parent TEXT NOT NULL,"
            " data TEXT NOT NULL);"
            "CREATE INDEX IF NOT EXISTS documents_parent ON documents(parent);"
            "CREATE TABLE IF NOT EXISTS auth(slot INTEGER PRIMARY KEY, user TEXT NOT NULL);")) {
    sqlite3_close(db);
    return nullptr;
  }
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
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    State().lastError = sqlite3_errmsg(db);
    Log::Error("Firebase (local): " + State().lastError);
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
  return ok;
}

std::string LocalDatabase::LastError() { return State().lastError; }

}  // namespace platform::firebase
