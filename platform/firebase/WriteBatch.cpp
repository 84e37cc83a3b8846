/*
 * Document writes are queued in call order and applied in one database transaction. Set, Update
 * and Delete touch no row; the commit checks the whole queue first, then works through it and
 * rolls back if a write throws.
 */
#include "platform/firebase/WriteBatch.h"

#include "platform/firebase/DocumentRows.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/LocalDatabase.h"

namespace platform::firebase {

using nlohmann::json;

WriteBatch FirebaseFirestore::StartBatch() { return WriteBatch(); }

WriteBatch& WriteBatch::Set(const DocumentReference& document, json data) {
  writes_.push_back({Write::Kind::Set, document.Path(), std::move(data), {}});
  return *this;
}

WriteBatch& WriteBatch::Update(const DocumentReference& document, std::map<std::string, json> updates) {
  writes_.push_back({Write::Kind::Update, document.Path(), json(), std::move(updates)});
  return *this;
}

WriteBatch& WriteBatch::Delete(const DocumentReference& document) {
  writes_.push_back({Write::Kind::Delete, document.Path(), json(), {}});
  return *this;
}

Task<void> WriteBatch::CommitAsync() {
  if (committed_) throw FirebaseException("failed precondition: a batch is committed once");
  // Marked before the first wait, so a second commit is refused even while this one is pending or
  // after it has failed.
  committed_ = true;
  // Writes added to the batch during the wait below do not join this commit.
  const std::vector<Write> writes = writes_;
  co_await FirebaseFaults::Enter(FirebaseOperation::BatchCommit);
  for (const Write& write : writes) {
    documents::CheckPath(write.path);
    if (write.kind == Write::Kind::Set && !write.data.is_object())
      throw FirebaseException("invalid argument: a document is a map of fields");
    // Only Update fills this map. "a.b" passes; "", ".a", "a." and "a..b" are refused, as each
    // holds an empty segment.
    for (const auto& [field, value] : write.updates)
      if (field.empty() || field.front() == '.' || field.back() == '.' || field.find("..") != std::string::npos)
        throw FirebaseException("invalid argument: field path \"" + field + "\"");
  }
  if (writes.empty()) co_return;
  // IMMEDIATE takes the write lock here, so a locked database fails the commit before a document
  // is touched.
  if (!LocalDatabase::Run("BEGIN IMMEDIATE", {})) throw FirebaseException("unavailable: " + LocalDatabase::LastError());
  try {
    for (const Write& write : writes) {
      switch (write.kind) {
        case Write::Kind::Set: documents::Store(write.path, write.data); break;
        case Write::Kind::Delete: documents::Remove(write.path); break;
        case Write::Kind::Update: {
          // Loaded at its turn in the queue, so an Update can build on a Set of the same path
          // queued before it.
          auto document = documents::Load(write.path);
          if (!document) throw FirebaseException("not found: " + write.path);
          ApplyFieldUpdates(*document, write.updates);
          documents::Store(write.path, std::move(*document));
          break;
        }
      }
    }
  } catch (...) {
    (void)LocalDatabase::Run("ROLLBACK", {});
    throw;
  }
  if (!LocalDatabase::Run("COMMIT", {})) {
    (void)LocalDatabase::Run("ROLLBACK", {});
    throw FirebaseException("unavailable: " + LocalDatabase::LastError());
  }
}

}  // namespace platform::firebase
