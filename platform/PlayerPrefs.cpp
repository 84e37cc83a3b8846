#include "platform/PlayerPrefs.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>

#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Sqlite.h"

namespace platform {
namespace {

// The index of each alternative is the type number kept in the file.
using Value = std::variant<int, float, std::string>;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

class Store {
 public:
  ~Store() {
    // The end of the process: what is pending is written, quietly.
    std::lock_guard lock(mutex);
    quiet_ = true;
    CloseNow();
  }

  std::mutex mutex;
  // Set with every change, cleared by a write: the end of a frame looks at it without the lock.
  std::atomic<bool> pending{false};

  // The values of the current data folder, loaded at first use. The caller holds the mutex.
  std::unordered_map<std::string, Value>& Values() {
    if (!loaded_ || version_ != Files::PersistentDataPathVersion()) Load();
    return values_;
  }

  void Set(const std::string& key, Value value) {
    auto& values = Values();
    values.insert_or_assign(key, value);
    changes_.insert_or_assign(key, std::optional<Value>(std::move(value)));
    pending = true;
  }
  void Delete(const std::string& key) {
    auto& values = Values();
    if (values.erase(key) == 0 && !changes_.contains(key)) return;
    changes_.insert_or_assign(key, std::nullopt);
    pending = true;
  }
  void DeleteAll() {
    Values().clear();
    changes_.clear();
    cleared_ = true;
    pending = true;
  }

  // One transaction of every change since the last; with Full, synced (earlier unsynced commits too).
  void Write(sqlite::Sync sync) {
    if (!loaded_) return;
    const bool nothing = changes_.empty() && !cleared_;
    if (!db_) {
      // Memory only: there is nowhere to write.
      changes_.clear();
      cleared_ = false;
      pending = false;
      return;
    }
    if (nothing) {
      if (sync == sqlite::Sync::Full && unsynced_) {
        if (auto synced = db_->Checkpoint(); synced) unsynced_ = false;
        else Report("cannot sync", synced.error());
      }
      pending = false;
      return;
    }
    auto written = WriteChanges(sync);
    if (!written) {
      // Kept in memory and tried again by the next write.
      Report("cannot write", written.error());
      return;
    }
    failing_ = false;
    changes_.clear();
    cleared_ = false;
    pending = false;
    unsynced_ = sync != sqlite::Sync::Full;
  }

  void CloseNow() {
    if (loaded_) Write(sqlite::Sync::Normal);
    db_.reset();  // the last connection checkpoints the log into the file, synced
    values_.clear();
    changes_.clear();
    cleared_ = false;
    unsynced_ = false;
    loaded_ = false;
    pending = false;
  }

 private:
  Result<> WriteChanges(sqlite::Sync sync) {
    auto tx = sqlite::Transaction::Begin(*db_, sqlite::Transaction::Kind::Immediate, sync);
    if (!tx) return Error{tx.error()};
    if (cleared_)
      if (auto done = db_->Run("DELETE FROM prefs"); !done) return done;
    for (const auto& [key, change] : changes_) {
      if (!change) {
        if (auto done = db_->Run("DELETE FROM prefs WHERE key = ?1", key); !done) return done;
        continue;
      }
      auto query = db_->Use("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
      query.Bind(1, key).Bind(2, static_cast<int>(change->index()));
      if (const int* i = std::get_if<int>(&*change)) {
        query.Bind(3, *i);
      } else if (const float* f = std::get_if<float>(&*change)) {
        // SQLite keeps a NaN as NULL anyway.
        if (std::isnan(*f)) query.BindNull(3);
        else query.Bind(3, static_cast<double>(*f));
      } else {
        query.Bind(3, std::get<std::string>(*change));
      }
      if (auto done = query.Run(); !done) return done;
    }
    return tx->Commit();
  }

  void Load() {
    if (loaded_) CloseNow();
    version_ = Files::PersistentDataPathVersion();
    loaded_ = true;
    const auto path = Files::PersistentDataPath() / "prefs.db";
    sqlite::OpenOptions options;
    options.sync = sqlite::Sync::Normal;
    // A first start does not wait for the new file to reach the disk.
    options.syncNewFileLater = true;
    auto db = sqlite::Database::Open(path, options);
    std::string error;
    if (db) {
      if (auto schema = (*db)->Exec(kSchema); !schema) error = schema.error();
      else if (auto read = Read(**db); !read) error = read.error();
    } else {
      error = db.error();
    }
    if (!error.empty()) {
      values_.clear();
      if (db) (*db)->KeepLogAtClose();
      if (!quiet_)
        Log::Error("PlayerPrefs: cannot open " + path.string() + " (" + error +
                   "); preferences are kept in memory only");
      return;
    }
    db_ = std::move(*db);
  }

  Result<> Read(sqlite::Database& db) {
    values_.clear();
    auto query = db.Use("SELECT key, type, value FROM prefs");
    for (;;) {
      auto row = query.Next();
      if (!row) return Error{row.error()};
      if (!*row) return {};
      std::string key = query.Text(0);
      switch (query.Int(1)) {
        case 0: values_.insert_or_assign(std::move(key), Value(static_cast<int>(query.Int(2)))); break;
        case 1:
          values_.insert_or_assign(std::move(key), Value(query.IsNull(2) ? std::numeric_limits<float>::quiet_NaN()
                                                                         : static_cast<float>(query.Double(2))));
          break;
        case 2: values_.insert_or_assign(std::move(key), Value(query.Text(2))); break;
        default: break;  // not a type this store writes
      }
    }
  }

  // One error per run of failures, not one per frame.
  void Report(const char* what, const std::string& why) {
    if (failing_ || quiet_) return;
    failing_ = true;
    Log::Error(std::string("PlayerPrefs: ") + what + " the preferences (" + why + "); they are kept in memory");
  }

  std::unique_ptr<sqlite::Database> db_;  // none: memory only
  std::unordered_map<std::string, Value> values_;
  // What changed since the last write, by key; none for a deleted key.
  std::unordered_map<std::string, std::optional<Value>> changes_;
  bool cleared_ = false;   // DeleteAll since the last write
  bool unsynced_ = false;  // a commit since the last sync was not synced
  bool loaded_ = false;
  bool failing_ = false;
  bool quiet_ = false;
  uint64_t version_ = 0;
};

Store& TheStore() {
  static Store store;
  return store;
}

const bool kResetHooked = [] {
  // A fresh engine starts over from the file.
  Application::AddResetHook([] { PlayerPrefs::Close(); });
  return true;
}();

template <class T>
std::optional<T> Get(const std::string& key) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  auto& values = store.Values();
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return std::nullopt;
}

void Set(const std::string& key, Value value) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.Set(key, std::move(value));
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) { return Get<int>(key).value_or(def); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return Get<float>(key).value_or(def); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  auto value = Get<std::string>(key);
  return value ? std::move(*value) : def;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) {
  (void)kResetHooked;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.Values().contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.Delete(key);
}

void PlayerPrefs::DeleteAll() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.DeleteAll();
}

void PlayerPrefs::Save() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.Values();
  store.Write(sqlite::Sync::Full);
}

void PlayerPrefs::Flush() {
  Store& store = TheStore();
  if (!store.pending.load(std::memory_order_acquire)) return;
  std::lock_guard lock(store.mutex);
  store.Write(sqlite::Sync::Normal);
}

void PlayerPrefs::Close() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.CloseNow();
}

}  // namespace platform
