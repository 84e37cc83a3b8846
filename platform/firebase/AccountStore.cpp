/*
 * Keeps sign-in records as JSON text in the sign_in table, keyed by kind and key, and the
 * signed-in user in the one row of auth with slot 0. Values are written with dump() and come back
 * through Parse. Reads and writes treat failure differently: a read gives an empty result, while a
 * write throws through Unavailable, so callers can't mistake a lost write for a kept one.
 */
#include "platform/firebase/AccountStore.h"

#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/LocalDatabase.h"

namespace platform::firebase {

using nlohmann::json;

namespace {

// The file is open (with every table of it made).
bool Ready() { return LocalDatabase::Get() != nullptr; }

[[noreturn]] void Unavailable() { throw FirebaseException("unavailable: " + LocalDatabase::LastError()); }

// Parsing runs with exceptions off, so text that isn't valid JSON gives no value instead of
// throwing out of the row callback.
std::optional<json> Parse(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  json parsed = json::parse(text ? text : "", nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace

std::optional<json> AccountStore::Get(const std::string& kind, const std::string& key) {
  std::optional<json> found;
  if (!Ready()) return found;
  (void)LocalDatabase::Run("SELECT data FROM sign_in WHERE kind = ?1 AND key = ?2", {kind, key},
                           [&](sqlite3_stmt* row) { found = Parse(row, 0); });
  return found;
}

// A conflict updates the row in place, so its rowid and its position in List stay: putting a, b,
// then a again still lists a before b.
void AccountStore::Put(const std::string& kind, const std::string& key, const json& data) {
  if (!Ready() || !LocalDatabase::Run("INSERT INTO sign_in(kind, key, data) VALUES(?1, ?2, ?3)"
                                      " ON CONFLICT(kind, key) DO UPDATE SET data = excluded.data",
                                      {kind, key, data.dump()}))
    Unavailable();
}

void AccountStore::Erase(const std::string& kind, const std::string& key) {
  if (!Ready() || !LocalDatabase::Run("DELETE FROM sign_in WHERE kind = ?1 AND key = ?2", {kind, key})) Unavailable();
}

std::vector<std::pair<std::string, json>> AccountStore::List(const std::string& kind) {
  std::vector<std::pair<std::string, json>> all;
  if (!Ready()) return all;
  (void)LocalDatabase::Run("SELECT key, data FROM sign_in WHERE kind = ?1 ORDER BY rowid", {kind},
                           [&](sqlite3_stmt* row) {
                             const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
                             // A row whose data doesn't parse is left out, and the rest are still
                             // listed.
                             if (auto data = Parse(row, 1)) all.emplace_back(key ? key : "", std::move(*data));
                           });
  return all;
}

void AccountStore::Atomically(const std::function<void()>& work) {
  // IMMEDIATE takes SQLite's write lock before `work` runs, so a busy database fails here with
  // nothing done. SQLite refuses a BEGIN inside a transaction, so `work` must not call Atomically
  // itself.
  if (!Ready() || !LocalDatabase::Run("BEGIN IMMEDIATE", {})) Unavailable();
  try {
    work();
  } catch (...) {
    (void)LocalDatabase::Run("ROLLBACK", {});
    throw;
  }
  // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail, hence
  // the rollback.
  if (!LocalDatabase::Run("COMMIT", {})) {
    (void)LocalDatabase::Run("ROLLBACK", {});
    Unavailable();
  }
}

std::optional<json> AccountStore::Current() {
  std::optional<json> user;
  if (!Ready()) return user;
  (void)LocalDatabase::Run("SELECT user FROM auth WHERE slot = 0", {}, [&](sqlite3_stmt* row) { user = Parse(row, 0); });
  return user;
}

// No user deletes the row instead of storing a JSON null, which Current would return as a value.
void AccountStore::SetCurrent(const std::optional<json>& user) {
  const bool ok = !Ready() ? false
                  : user   ? LocalDatabase::Run("INSERT INTO auth(slot, user) VALUES(0, ?1)"
                                                " ON CONFLICT(slot) DO UPDATE SET user = excluded.user",
                                                {user->dump()})
                           : LocalDatabase::Run("DELETE FROM auth WHERE slot = 0", {});
  if (!ok) Unavailable();
}

}  // namespace platform::firebase
