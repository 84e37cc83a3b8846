#include "player/FirestoreData.h"

#include <utility>

#include "platform/Log.h"
#include "platform/TypeName.h"

namespace zelko {

void BaseFirestoreData::AddRequest(const std::string& field, nlohmann::json value) {
  requests[field] = std::move(value);
}

void BaseFirestoreData::AddRequest(const std::string& field, const std::string& key, nlohmann::json value) {
  requests[field + "." + key] = std::move(value);
}

void BaseFirestoreData::AddRequest(const std::string& field, int32_t key, nlohmann::json value) {
  requests[field + "." + std::to_string(key)] = std::move(value);
}

void BaseFirestoreData::AddRequests(const std::string& field, const std::map<int32_t, double>& map) {
  for (const auto& [key, value] : map) AddRequest(field, key, value);
}

void BaseFirestoreData::AddRequests(const std::string& field, const std::map<int32_t, std::string>& map) {
  for (const auto& [key, value] : map) AddRequest(field, key, value);
}

void BaseFirestoreData::UploadData() {
  if (requests.empty()) return;
  if (!Document) {
    if (!reportedNoDocument_)
      platform::Log::Error(platform::SimpleTypeName(typeid(*this)) +
                           ": no document to send the queued updates to; they stay queued");
    reportedNoDocument_ = true;
    return;
  }
  auto updates = std::exchange(requests, {});
  Document->UpdateAsync(std::move(updates)).Forget();
}

void BaseFirestoreData::UploadAll() {
  if (!Document) {
    platform::Log::Error(platform::SimpleTypeName(typeid(*this)) + ": no document to write the record to");
    return;
  }
  Document->SetAsync(ToDocument()).Forget();
}

}  // namespace zelko
