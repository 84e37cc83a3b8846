/*
 * Queues field updates for one cloud document, mirrors them to the player preferences and sends
 * them in batches. Each change of the queue goes through KeepPending, which stores queued and
 * in-flight values together under the document's path. UploadData moves the queue into inflight_
 * and starts Send, whose outcome either drops that batch or merges it back and then refreshes the
 * durable copy. PendingUpdates is the read side for a later run.
 */
#include "player/FirestoreData.h"

#include <utility>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/TypeName.h"

namespace zelko {
namespace {

// The durable copy of a document's unconfirmed updates.
std::string PendingKey(const std::string& documentPath) { return "zelko_pending_updates:" + documentPath; }

}  // namespace

void BaseFirestoreData::AddRequest(const std::string& field, nlohmann::json value) {
  requests[field] = std::move(value);
  KeepPending();
}

void BaseFirestoreData::AddRequest(const std::string& field, const std::string& key, nlohmann::json value) {
  AddRequest(field + "." + key, std::move(value));
}

void BaseFirestoreData::AddRequest(const std::string& field, int32_t key, nlohmann::json value) {
  AddRequest(field + "." + std::to_string(key), std::move(value));
}

void BaseFirestoreData::AddRequests(const std::string& field, const std::map<int32_t, double>& map) {
  // Fills requests directly, so the durable copy is written once for the whole map and not once
  // per entry.
  for (const auto& [key, value] : map) requests[field + "." + std::to_string(key)] = value;
  KeepPending();
}

void BaseFirestoreData::AddRequests(const std::string& field, const std::map<int32_t, std::string>& map) {
  for (const auto& [key, value] : map) requests[field + "." + std::to_string(key)] = value;
  KeepPending();
}

std::map<std::string, nlohmann::json> BaseFirestoreData::Unconfirmed() const {
  auto all = requests;
  // insert leaves paths already present alone: with "Stats.12" queued as 5 and in flight as 3, the
  // result holds 5.
  all.insert(inflight_.begin(), inflight_.end());  // a queued value is newer than the one in flight
  return all;
}

void BaseFirestoreData::KeepPending() {
  // The key is built from the document's path, so updates queued before Document is set stay in
  // memory until a later call.
  if (!Document) return;
  const auto all = Unconfirmed();
  const std::string key = PendingKey(Document->Path());
  if (all.empty()) {
    if (platform::PlayerPrefs::HasKey(key)) {
      platform::PlayerPrefs::DeleteKey(key);
      platform::PlayerPrefs::Save();
    }
    return;
  }
  // Kept at once: the change it mirrors is already in the save file.
  platform::PlayerPrefs::SetString(key, nlohmann::json(all).dump());
  platform::PlayerPrefs::Save();
}

std::map<std::string, nlohmann::json> BaseFirestoreData::PendingUpdates(const std::string& documentPath) {
  std::map<std::string, nlohmann::json> pending;
  const std::string text = platform::PlayerPrefs::GetString(PendingKey(documentPath), "");
  if (text.empty()) return pending;
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    platform::Log::Error("The updates kept for " + documentPath + " can not be read; they are dropped");
    return pending;
  }
  for (const auto& [path, value] : j.items()) pending[path] = value;
  return pending;
}

void BaseFirestoreData::UploadData() {
  // inflight_ holds a single batch; a second send would overwrite it.
  if (requests.empty() || sending_) return;
  if (!Document) {
    if (!reportedNoDocument_)
      platform::Log::Error(platform::SimpleTypeName(typeid(*this)) +
                           ": no document to send the queued updates to; they stay queued");
    reportedNoDocument_ = true;
    return;
  }
  // Unconfirmed still covers the moved batch, so the durable copy needs no rewrite here.
  inflight_ = std::exchange(requests, {});
  sending_ = true;
  // The coroutine shares ownership of the document but holds the record weakly.
  Send(this, alive_, Document).Forget();
}

platform::Task<void> BaseFirestoreData::Send(BaseFirestoreData* self, std::weak_ptr<int> alive,
                                             std::shared_ptr<FirestoreDocumentReference> document) {
  std::string failure;
  try {
    co_await document->UpdateAsync(self->inflight_);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The record may be gone after the await, so self must not be touched before this check.
  if (alive.expired()) co_return;
  self->sending_ = false;
  auto sent = std::exchange(self->inflight_, {});
  if (failure.empty()) {
    if (self->reportedFailure_) platform::Log::Info(document->Path() + ": queued updates sent again");
    self->reportedFailure_ = false;
  } else {
    // Back in the queue, under anything queued since.
    self->requests.insert(sent.begin(), sent.end());
    if (!self->reportedFailure_)
      platform::Log::Error(document->Path() + ": sending the queued updates failed (" + failure +
                           "); they go with the next send");
    self->reportedFailure_ = true;
  }
  // After a success this removes the batch from the durable copy; values queued during the send
  // stay in it.
  self->KeepPending();
}

void BaseFirestoreData::UploadAll() {
  if (!Document) {
    platform::Log::Error(platform::SimpleTypeName(typeid(*this)) + ": no document to write the record to");
    return;
  }
  Document->SetAsync(ToDocument()).Forget();
}

}  // namespace zelko
