/*
 * Binds cloud records to Firestore documents. Create and Get both make an empty record from its
 * type, talk to the document at key and user id, and attach a FirestoreDocument only once that has
 * succeeded, so a returned record can send its updates. Delete finds the document again from the
 * record's own key and id.
 */
#include "online/Firestore.h"

#include <stdexcept>

#include "platform/Log.h"

namespace zelko::remotedata {

namespace fb = platform::firebase;

platform::Task<void> FirestoreDocument::UpdateAsync(std::map<std::string, nlohmann::json> updates) {
  return reference_.UpdateAsync(std::move(updates));
}

platform::Task<void> FirestoreDocument::SetAsync(nlohmann::json content) { return reference_.SetAsync(std::move(content)); }

// `document` is the same object as the returned record, seen as its Firestore base. It owns
// nothing and is valid only while the record lives.
std::shared_ptr<BaseRemoteData> Firestore::MakeRecord(const RemoteDataType& type, BaseFirestoreData*& document) {
  auto record = type.make();
  document = dynamic_cast<BaseFirestoreData*>(record.get());
  if (!document)
    throw std::invalid_argument("Can not create " + type.name + ". " + type.name + " must be sub class of BaseFirestoreData");
  return record;
}

platform::Task<std::shared_ptr<BaseRemoteData>> Firestore::Create(RemoteDataType type, std::string key,
                                                                  std::string userId) {
  BaseFirestoreData* document = nullptr;
  auto record = MakeRecord(type, document);
  auto reference = fb::FirebaseFirestore::Collection(key).Document(userId);
  // Only an existing document is translated, by carrying its text out of the handler; other
  // failures reach the caller unchanged.
  std::string exists;
  try {
    co_await reference.CreateAsync(document->ToDocument());
  } catch (const fb::DocumentAlreadyExists& e) {
    exists = e.what();
  }
  if (!exists.empty()) throw DocumentExistsError(exists);
  document->Document = std::make_shared<FirestoreDocument>(reference);
  co_return record;
}

platform::Task<std::shared_ptr<BaseRemoteData>> Firestore::Get(RemoteDataType type, std::string key, std::string userId) {
  BaseFirestoreData* document = nullptr;
  auto record = MakeRecord(type, document);
  auto reference = fb::FirebaseFirestore::Collection(key).Document(userId);
  fb::DocumentSnapshot snapshot;
  std::exception_ptr failure;
  try {
    snapshot = co_await reference.GetSnapshotAsync();
  } catch (const std::exception& e) {
    platform::Log::Error(e.what());
    failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  if (!snapshot.exists) co_return nullptr;
  // Updates of a previous run that were never confirmed are newer than the document.
  auto pending = BaseFirestoreData::PendingUpdates(reference.Path());
  // Must run before FromDocument, so that the record's fields already show the pending values, and
  // before `pending` is moved into the record's requests.
  fb::ApplyFieldUpdates(snapshot.data, pending);
  document->FromDocument(snapshot.data);
  document->Document = std::make_shared<FirestoreDocument>(reference);
  document->requests = std::move(pending);
  co_return record;
}

platform::Task<void> Firestore::Delete(std::shared_ptr<BaseRemoteData> record) {
  if (!record) co_return;
  co_await fb::FirebaseFirestore::Collection(record->key).Document(record->id).DeleteAsync();
}

}  // namespace zelko::remotedata
