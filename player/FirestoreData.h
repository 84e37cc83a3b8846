#pragma once
// A record backed by one Cloud Firestore document, with the map of field updates queued for it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Task.h"
#include "player/RemoteData.h"

namespace zelko {

// The document a record is backed by. The transport's factory hands records one; values are in the
// form of FirestoreValue.h.
class FirestoreDocumentReference {
 public:
  virtual ~FirestoreDocumentReference() = default;

  // "Users/<user id>"
  virtual std::string Path() const = 0;
  // One partial update: each dotted path sets the value there and leaves the rest of the document.
  virtual platform::Task<void> UpdateAsync(std::map<std::string, nlohmann::json> updates) = 0;
  // Replaces the whole content.
  virtual platform::Task<void> SetAsync(nlohmann::json content) = 0;
};

class BaseFirestoreData : public remotedata::BaseRemoteData {
 public:
  // Pending updates by dotted field path ("Stats.12", "QuestGroups.3.Point"); a later value for the
  // same path replaces the earlier one before it is sent.
  std::map<std::string, nlohmann::json> requests;
  std::shared_ptr<FirestoreDocumentReference> Document;

  void AddRequest(const std::string& field, nlohmann::json value);
  void AddRequest(const std::string& field, const std::string& key, nlohmann::json value);
  void AddRequest(const std::string& field, int32_t key, nlohmann::json value);
  void AddRequests(const std::string& field, const std::map<int32_t, double>& map);
  void AddRequests(const std::string& field, const std::map<int32_t, std::string>& map);

  // Nothing when nothing is queued or a send is still under way; otherwise one partial update with
  // everything queued, not awaited, and the queue starts empty again, so what is queued meanwhile goes
  // with the next send. A send that fails puts its paths back (a value queued since wins), logged, and
  // they go with the next send. Without a document the queue is kept and the problem logged.
  void UploadData() override;
  // Writes the whole record as the document's content; not awaited.
  void UploadAll();

  // The record's fields as the document's content, and back. Reading never throws: a bad field is
  // logged with its path and skipped.
  virtual nlohmann::json ToDocument() const = 0;
  virtual void FromDocument(const nlohmann::json& fields) = 0;

  // Queued updates outlive the process: once the record has a document, what is queued and not yet
  // confirmed is kept durably under the document's path, and the next run finds it again
  // (PendingUpdates) and sends it.
  static std::map<std::string, nlohmann::json> PendingUpdates(const std::string& documentPath);
  // Queued updates that were not yet confirmed, newest value per path.
  std::map<std::string, nlohmann::json> Unconfirmed() const;
  // Writes Unconfirmed() to the durable copy (called by every change of the queue).
  void KeepPending();

  // A send is under way.
  bool Sending() const { return sending_; }

 private:
  static platform::Task<void> Send(BaseFirestoreData* self, std::weak_ptr<int> alive,
                                   std::shared_ptr<FirestoreDocumentReference> document);

  bool reportedNoDocument_ = false;
  bool reportedFailure_ = false;
  bool sending_ = false;
  std::map<std::string, nlohmann::json> inflight_;
  // Gone with the record: a send that completes later finds it expired.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zelko
