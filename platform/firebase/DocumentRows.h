#pragma once
// The rows of the local Cloud Firestore's documents, for the stand-in's own operations that write
// several documents in one transaction. Each throws FirebaseException as the single operations do.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::firebase::documents {

// Throws for a path that names no document.
void CheckPath(const std::string& path);
std::optional<nlohmann::json> Load(const std::string& path);
// Server timestamps are replaced by the time of the write.
void Store(const std::string& path, nlohmann::json data);
void Remove(const std::string& path);

}  // namespace platform::firebase::documents
