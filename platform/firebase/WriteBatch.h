#pragma once
// Writes of several documents of the local Cloud Firestore committed as one: every write lands, or
// (when one fails: a bad path, an update of a missing document, the database) none does.
//
//   auto batch = FirebaseFirestore::StartBatch();
//   batch.Delete(list.Document("a")).Delete(list.Document("b"));
//   co_await batch.CommitAsync();
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Task.h"
#include "platform/firebase/Firestore.h"

namespace platform::firebase {

class WriteBatch {
 public:
  WriteBatch& Set(const DocumentReference& document, nlohmann::json data);
  WriteBatch& Update(const DocumentReference& document, std::map<std::string, nlohmann::json> updates);
  WriteBatch& Delete(const DocumentReference& document);

  size_t Count() const { return writes_.size(); }
  // Counted and failed as FirebaseOperation::BatchCommit. A batch is committed once; later commits fail.
  Task<void> CommitAsync();

 private:
  struct Write {
    enum class Kind { Set, Update, Delete };
    Kind kind;
    std::string path;
    nlohmann::json data;
    std::map<std::string, nlohmann::json> updates;
  };
  std::vector<Write> writes_;
  bool committed_ = false;
};

}  // namespace platform::firebase
