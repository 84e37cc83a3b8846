/*
 * Reads and writes JSON documents as rows of one SQLite table, found by full path, with the parent
 * collection beside it. A typical operation copies its path, awaits FirebaseFaults::Enter, checks
 * the path, and then runs its SQL; a statement that fails becomes an "unavailable" exception.
 * Writes pass through ResolveTimestamps, so placeholders become times before the text is stored.
 * UpdateAsync both reads and writes, so it wraps Load, ApplyFieldUpdates and Store in a
 * transaction.
 */
#include "platform/firebase/Firestore.h"

#include <optional>

#include "platform/DateTime.h"
#include "platform/firebase/DocumentRows.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/LocalDatabase.h"

namespace platform::firebase {

using nlohmann::json;

namespace {

constexpr const char* kServerTimestamp = "$serverTimestamp";

// Empty segments are kept: "Users/" gives "Users" and "", and an empty path gives one empty
// segment, which is how ValidPath notices them.
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t slash = path.find('/', from);
    parts.push_back(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return parts;
}

// Collections and ids alternate, so a document has an even number of segments ("Users/u1" has 2)
// and a collection an odd number ("Users/u1/Items" has 3).
bool ValidPath(const std::string& path, bool document) {
  const auto parts = Segments(path);
  for (const auto& part : parts)
    if (part.empty() || part == "." || part == "..") return false;
  return parts.size() % 2 == (document ? 0u : 1u);
}

// Needs a checked document path, which has at least one slash. "Users/u1/Items/i1" gives
// "Users/u1/Items", the value a collection read compares with.
std::string Parent(const std::string& documentPath) { return documentPath.substr(0, documentPath.rfind('/')); }

void CheckDocumentPath(const std::string& path) {
  if (!ValidPath(path, true)) throw FirebaseException("invalid document path: \"" + path + "\"");
}

// Walks objects and arrays in place. Only an object whose single member is the placeholder key is
// replaced; with a second member it counts as ordinary data. One now is passed down, so all
// placeholders of a write get the same time.
void ResolveTimestamps(json& value, const json& now) {
  if (value.is_object()) {
    if (value.size() == 1 && value.contains(kServerTimestamp)) {
      value = now;
      return;
    }
    for (auto& [key, item] : value.items()) ResolveTimestamps(item, now);
  } else if (value.is_array()) {
    for (auto& item : value) ResolveTimestamps(item, now);
  }
}

json Now() {
  const int64_t micros = (Calendar::UtcNow().Ticks() - DateTime::UnixEpochTicks) / 10;
  return json{{kTimestampKey, micros}};
}

// Empty means no such row; a failed query or a row that is not a JSON object throws. The row
// callback only notes the bad row, and the throw waits until Run has returned.
std::optional<json> Load(const std::string& path) {
  std::optional<json> found;
  std::string error;
  const bool ok = LocalDatabase::Run("SELECT data FROM documents WHERE path = ?1", {path}, [&](sqlite3_stmt* row) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    found = json::parse(text ? text : "", nullptr, false);
    if (found->is_discarded() || !found->is_object()) {
      error = "stored document is not readable: " + path;
      found.reset();
    }
  });
  if (!ok) throw FirebaseException("unavailable: " + LocalDatabase::LastError());
  if (!error.empty()) throw FirebaseException(error);
  return found;
}

void Store(const std::string& path, json data) {
  ResolveTimestamps(data, Now());
  if (!LocalDatabase::Run("INSERT INTO documents(path, parent, data) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(path) DO UPDATE SET data = excluded.data",
                          {path, Parent(path), data.dump()}))
    throw FirebaseException("unavailable: " + LocalDatabase::LastError());
}

}  // namespace

json FieldValue::ServerTimestamp() { return json{{kServerTimestamp, true}}; }

std::string DocumentSnapshot::Id() const { return path.substr(path.rfind('/') + 1); }

std::string DocumentReference::Id() const { return path_.substr(path_.rfind('/') + 1); }

CollectionReference DocumentReference::Collection(const std::string& name) const {
  return CollectionReference(path_ + "/" + name);
}

Task<DocumentSnapshot> DocumentReference::GetSnapshotAsync() const {
  // Copied because the coroutine holds only a pointer to this reference, which may be a temporary
  // that is gone once the wait ends.
  const std::string path = path_;
  co_await FirebaseFaults::Enter(FirebaseOperation::DocumentGet);
  // Checked after Enter, so a bad path still counts as a call and a planned failure comes first.
  CheckDocumentPath(path);
  DocumentSnapshot snapshot;
  snapshot.path = path;
  if (auto data = Load(path)) {
    snapshot.exists = true;
    snapshot.data = std::move(*data);
  }
  co_return snapshot;
}

Task<void> DocumentReference::SetAsync(json data) const {
  const std::string path = path_;
  co_await FirebaseFaults::Enter(FirebaseOperation::DocumentSet);
  CheckDocumentPath(path);
  if (!data.is_object()) throw FirebaseException("invalid argument: a document is a map of fields");
  Store(path, std::move(data));
}

Task<void> DocumentReference::CreateAsync(json data) const {
  const std::string path = path_;
  co_await FirebaseFaults::Enter(FirebaseOperation::DocumentSet);
  CheckDocumentPath(path);
  if (!data.is_object()) throw FirebaseException("invalid argument: a document is a map of fields");
  ResolveTimestamps(data, Now());
  // RETURNING gives a row only when the insert happened, so the callback tells a new document from
  // an existing one without a separate read.
  bool inserted = false;
  if (!LocalDatabase::Run("INSERT INTO documents(path, parent, data) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(path) DO NOTHING RETURNING path",
                          {path, Parent(path), data.dump()}, [&](sqlite3_stmt*) { inserted = true; }))
    throw FirebaseException("unavailable: " + LocalDatabase::LastError());
  if (!inserted) throw DocumentAlreadyExists("already exists: " + path);
}

Task<void> DocumentReference::UpdateAsync(std::map<std::string, json> updates) const {
  const std::string path = path_;
  co_await FirebaseFaults::Enter(FirebaseOperation::DocumentUpdate);
  CheckDocumentPath(path);
  // An empty part between dots would become an empty key in ApplyFieldUpdates, so such paths are
  // refused before the transaction opens.
  for (const auto& [field, value] : updates)
    if (field.empty() || field.front() == '.' || field.back() == '.' || field.find("..") != std::string::npos)
      throw FirebaseException("invalid argument: field path \"" + field + "\"");
  // Read and write in one transaction, so a crash leaves the old document or the updated one.
  if (!LocalDatabase::Run("BEGIN IMMEDIATE", {})) throw FirebaseException("unavailable: " + LocalDatabase::LastError());
  // Nothing is awaited before COMMIT, so no other coroutine of this thread runs inside the
  // transaction. An exception must pass through ROLLBACK, or the transaction would stay open for
  // the next operation.
  try {
    auto document = Load(path);
    if (!document) throw FirebaseException("not found: " + path);
    ApplyFieldUpdates(*document, updates);
    Store(path, std::move(*document));
  } catch (...) {
    (void)LocalDatabase::Run("ROLLBACK", {});
    throw;
  }
  if (!LocalDatabase::Run("COMMIT", {})) {
    (void)LocalDatabase::Run("ROLLBACK", {});
    throw FirebaseException("unavailable: " + LocalDatabase::LastError());
  }
}

Task<void> DocumentReference::DeleteAsync() const {
  const std::string path = path_;
  co_await FirebaseFaults::Enter(FirebaseOperation::DocumentDelete);
  CheckDocumentPath(path);
  if (!LocalDatabase::Run("DELETE FROM documents WHERE path = ?1", {path}))
    throw FirebaseException("unavailable: " + LocalDatabase::LastError());
}

Task<DocumentReference> CollectionReference::AddAsync(json data) const {
  DocumentReference document = Document(RandomId(20));
  co_await document.SetAsync(std::move(data));
  co_return document;
}

Task<std::vector<DocumentSnapshot>> CollectionReference::GetSnapshotAsync() const {
  const std::string path = path_;
  co_await FirebaseFaults::Enter(FirebaseOperation::CollectionGet);
  if (!ValidPath(path, false)) throw FirebaseException("invalid collection path: \"" + path + "\"");
  std::vector<DocumentSnapshot> found;
  const bool ok = LocalDatabase::Run("SELECT path, data FROM documents WHERE parent = ?1 ORDER BY path", {path},
                                     [&](sqlite3_stmt* row) {
                                       DocumentSnapshot snapshot;
                                       snapshot.path = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
                                       const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
                                       snapshot.data = json::parse(text ? text : "", nullptr, false);
                                       snapshot.exists = snapshot.data.is_object();
                                       // A row that is not a JSON object is left out here, where
                                       // Load would throw.
                                       if (snapshot.exists) found.push_back(std::move(snapshot));
                                     });
  if (!ok) throw FirebaseException("unavailable: " + LocalDatabase::LastError());
  co_return found;
}

void FirebaseFirestore::Close() { LocalDatabase::Close(); }

void ApplyFieldUpdates(json& document, const std::map<std::string, json>& updates) {
  if (!document.is_object()) document = json::object();
  for (const auto& [path, value] : updates) {
    // Starts again at the root for each path. For {"a": 1} and "a.b" = 2, the 1 is replaced by a
    // map, giving {"a": {"b": 2}}. Since "a" sorts before "a.b", a whole map set at "a" is in
    // place before "a.b" changes one entry of it.
    json* node = &document;
    size_t from = 0;
    while (true) {
      const size_t dot = path.find('.', from);
      const std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
      if (dot == std::string::npos) {
        (*node)[part] = value;
        break;
      }
      json& next = (*node)[part];
      if (!next.is_object()) next = json::object();
      node = &next;
      from = dot + 1;
    }
  }
}

}  // namespace platform::firebase

namespace platform::firebase::documents {

// These calls skip Enter: they are not counted, delayed or made to fail, and open no transaction.
void CheckPath(const std::string& path) { CheckDocumentPath(path); }
// The firebase:: prefix matters: a bare Load would find this function and call itself.
std::optional<json> Load(const std::string& path) { return firebase::Load(path); }
void Store(const std::string& path, json data) { firebase::Store(path, std::move(data)); }
void Remove(const std::string& path) {
  if (!LocalDatabase::Run("DELETE FROM documents WHERE path = ?1", {path}))
    throw FirebaseException("unavailable: " + LocalDatabase::LastError());
}

}  // namespace platform::firebase::documents
