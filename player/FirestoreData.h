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

  // Nothing when nothing is queued; otherwise one partial update with everything queued, not awaited
  // (a failed send is logged), and the queue starts empty again, so what is queued meanwhile goes with
  // the next send. Without a document the queue is kept and the problem logged.
  void UploadData() override;
  // Writes the whole record as the document's content; not awaited.
  void UploadAll();

  // The record's fields as the document's content, and back. Reading never throws: a bad field is
  // logged with its path and skipped.
  virtual nlohmann::json ToDocument() const = 0;
  virtual void FromDocument(const nlohmann::json& fields) = 0;

 private:
  bool reportedNoDocument_ = false;
};

}  // namespace zelko
