#pragma once
// The Cloud Firestore factory of the cloud records: each record is one document, collection = the
// record's key, document id = the user id ("Users/<user id>"). Only for records derived from
// BaseFirestoreData. A creation never replaces a document: when one exists by the time it writes, it
// reports DocumentExistsError and the document is read instead. Updates that a previous run queued
// and did not get confirmed are laid over the document read (or created) and sent with the next send.
#include <memory>
#include <string>

#include "platform/firebase/Firestore.h"
#include "player/FirestoreData.h"
#include "player/RemoteData.h"

namespace zelko::remotedata {

// A document of the local Cloud Firestore as the records see it.
class FirestoreDocument : public FirestoreDocumentReference {
 public:
  explicit FirestoreDocument(platform::firebase::DocumentReference reference) : reference_(std::move(reference)) {}

  std::string Path() const override { return reference_.Path(); }
  platform::Task<void> UpdateAsync(std::map<std::string, nlohmann::json> updates) override;
  platform::Task<void> SetAsync(nlohmann::json content) override;
  const platform::firebase::DocumentReference& Reference() const { return reference_; }

 private:
  platform::firebase::DocumentReference reference_;
};

class Firestore : public BaseRemoteDataFactory {
 public:
  platform::Task<std::shared_ptr<BaseRemoteData>> Create(RemoteDataType type, std::string key,
                                                         std::string userId) override;
  // None when the document does not exist; a read or conversion that fails is logged and fails the
  // task (never taken for a missing document).
  platform::Task<std::shared_ptr<BaseRemoteData>> Get(RemoteDataType type, std::string key,
                                                      std::string userId) override;
  platform::Task<void> Delete(std::shared_ptr<BaseRemoteData> record) override;

 private:
  // std::invalid_argument "Can not create <T>. <T> must be sub class of BaseFirestoreData" otherwise.
  static std::shared_ptr<BaseRemoteData> MakeRecord(const RemoteDataType& type, BaseFirestoreData*& document);
};

}  // namespace zelko::remotedata
