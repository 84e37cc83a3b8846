#pragma once
// The local Cloud Firestore: documents by collection and id (sub-collections under a document), kept
// in SQLite in the persistent-data folder ("firestore.db") so they survive restarts and crashes.
// A document is a JSON object. Whole writes replace it; partial updates set values by dotted field
// path, making the maps on the way, and fail on a document that does not exist; deletes remove it
// (its sub-collections stay, as in the service). FieldValue::ServerTimestamp() is stored as the time
// of the write, {"$timestamp": microseconds since 1970-01-01 UTC}. Every operation completes on the
// main thread and can be made to fail or to be slow (FirebaseFaults).
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Task.h"
#include "platform/firebase/FirebaseFaults.h"

namespace platform::firebase {

inline constexpr const char* kTimestampKey = "$timestamp";

// A create found the document there already; nothing was written.
class DocumentAlreadyExists : public FirebaseException {
 public:
  using FirebaseException::FirebaseException;
};

struct FieldValue {
  // Replaced by the time of the write when stored.
  static nlohmann::json ServerTimestamp();
};

struct DocumentSnapshot {
  std::string path;
  bool exists = false;
  nlohmann::json data = nlohmann::json::object();

  std::string Id() const;
};

class CollectionReference;
class WriteBatch;

// "Users/u1". Paths whose segments are empty or hold no id fail every operation.
class DocumentReference {
 public:
  DocumentReference() = default;
  explicit DocumentReference(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  std::string Id() const;
  CollectionReference Collection(const std::string& name) const;

  Task<DocumentSnapshot> GetSnapshotAsync() const;
  Task<void> SetAsync(nlohmann::json data) const;
  // As SetAsync, but only where there is no document yet: DocumentAlreadyExists otherwise. (Counted
  // and failed as a set.)
  Task<void> CreateAsync(nlohmann::json data) const;
  // FirebaseException "not found: <path>" when there is no document.
  Task<void> UpdateAsync(std::map<std::string, nlohmann::json> updates) const;
  Task<void> DeleteAsync() const;

 private:
  std::string path_;
};

class CollectionReference {
 public:
  explicit CollectionReference(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  DocumentReference Document(const std::string& id) const { return DocumentReference(path_ + "/" + id); }
  // A new document with a generated id of 20 letters and digits.
  Task<DocumentReference> AddAsync(nlohmann::json data) const;
  // Every document of the collection, by id.
  Task<std::vector<DocumentSnapshot>> GetSnapshotAsync() const;

 private:
  std::string path_;
};

class FirebaseFirestore {
 public:
  static CollectionReference Collection(const std::string& name) { return CollectionReference(name); }
  static DocumentReference Document(const std::string& path) { return DocumentReference(path); }
  // Writes of several documents committed as one (platform/firebase/WriteBatch.h).
  static WriteBatch StartBatch();
  // Closes the database file; the next operation opens it again under the then-current folder. (A
  // process about to fork closes it, so the child opens its own.)
  static void Close();
};

// What a partial update does to a document: each dotted path sets the value at that path, making the
// maps on the way (and replacing a value that is not a map), and leaves the rest unchanged. Paths
// apply in the map's order.
void ApplyFieldUpdates(nlohmann::json& document, const std::map<std::string, nlohmann::json>& updates);

}  // namespace platform::firebase
