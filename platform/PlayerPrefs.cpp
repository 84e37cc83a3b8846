#include "platform/PlayerPrefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {
namespace {

enum class PrefType : int { Int = 0, Float = 1, String = 2 };

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (db_ != nullptr && sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      Log::Error(std::string("PlayerPrefs: cannot prepare statement: ") + sqlite3_errmsg(db_));
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void BindText(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // SQLITE_ROW, SQLITE_DONE, or an error (logged).
  int Step() {
    int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
      Log::Error(std::string("PlayerPrefs: database error: ") + sqlite3_errmsg(db_));
    return rc;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Store {
 public:
  ~Store() { CloseDb(); }
  std::mutex mutex;

  // The open database for the current data folder; nullptr only if even memory failed.
  sqlite3* Db() {
    std::filesystem::path path = Files::PersistentDataPath() / "prefs.db";
    if (db_ != nullptr && path == path_) return db_;
    CloseDb();
    path_ = path;
    db_ = OpenFile(path);
    if (db_ == nullptr) db_ = OpenMemory();
    return db_;
  }

  void CloseDb() {
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
  }

 private:
  static bool CreateSchema(sqlite3* db, std::string& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db,
                          "PRAGMA synchronous=FULL;"
                          "CREATE TABLE IF NOT EXISTS prefs("
                          "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                          nullptr, nullptr, &message);
    if (rc != SQLITE_OK) error = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
  }

  static sqlite3* OpenFile(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    if (rc != SQLITE_OK) {
      error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
      sqlite3_busy_timeout(db, 2000);
      // A damaged file opens fine and only fails on first use, so the schema step is the real check.
      if (CreateSchema(db, error)) return db;
    }
    sqlite3_close(db);
    Log::Error("PlayerPrefs: cannot open " + path.string() + " (" + error +
               "); preferences are kept in memory only");
    return nullptr;
  }

  static sqlite3* OpenMemory() {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK && CreateSchema(db, error)) return db;
    sqlite3_close(db);
    Log::Error("PlayerPrefs: cannot open an in-memory store; preferences are unavailable");
    return nullptr;
  }

  sqlite3* db_ = nullptr;
  std::filesystem::path path_;
};

Store& TheStore() {
  static Store store;
  return store;
}

void Write(const std::string& key, PrefType type, const auto& bind_value) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Statement st(store.Db(), "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
  if (!st.ok()) return;
  st.BindText(1, key);
  sqlite3_bind_int(st.get(), 2, static_cast<int>(type));
  bind_value(st);
  st.Step();
}

// Runs `read` on the row of `key` when it holds `type`; nullopt otherwise.
template <class T, class Fn>
std::optional<T> Read(const std::string& key, PrefType type, Fn read) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Statement st(store.Db(), "SELECT value FROM prefs WHERE key = ?1 AND type = ?2");
  if (!st.ok()) return std::nullopt;
  st.BindText(1, key);
  sqlite3_bind_int(st.get(), 2, static_cast<int>(type));
  if (st.Step() != SQLITE_ROW) return std::nullopt;
  return read(st.get());
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
  return Read<int>(key, PrefType::Int, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 0); }).value_or(def);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Write(key, PrefType::Int, [&](Statement& st) { sqlite3_bind_int(st.get(), 3, value); });
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
  return Read<float>(key, PrefType::Float, [](sqlite3_stmt* s) {
           // SQLite keeps a NaN as NULL.
           if (sqlite3_column_type(s, 0) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
           return static_cast<float>(sqlite3_column_double(s, 0));
         }).value_or(def);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Write(key, PrefType::Float, [&](Statement& st) { sqlite3_bind_double(st.get(), 3, value); });
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  auto value = Read<std::string>(key, PrefType::String, [](sqlite3_stmt* s) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0))) : std::string();
  });
  return value ? *value : def;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Write(key, PrefType::String, [&](Statement& st) { st.BindText(3, value); });
}

bool PlayerPrefs::HasKey(const std::string& key) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Statement st(store.Db(), "SELECT 1 FROM prefs WHERE key = ?1");
  if (!st.ok()) return false;
  st.BindText(1, key);
  return st.Step() == SQLITE_ROW;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Statement st(store.Db(), "DELETE FROM prefs WHERE key = ?1");
  if (!st.ok()) return;
  st.BindText(1, key);
  st.Step();
}

void PlayerPrefs::DeleteAll() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Statement st(store.Db(), "DELETE FROM prefs");
  if (st.ok()) st.Step();
}

void PlayerPrefs::Save() {}

void PlayerPrefs::Close() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.CloseDb();
}

}  // namespace platform
