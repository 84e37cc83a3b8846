#pragma once
// What the local sign-in services keep in the local Firebase file: records by kind and key (the
// authentication service's accounts and the links in its e-mails, the providers' accounts and tokens
// on this device) and the slot of the signed-in user. Every write is durable when it returns. Main
// thread only.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::firebase {

class AccountStore {
 public:
  // None when there is no record (or the file can not be read, logged).
  static std::optional<nlohmann::json> Get(const std::string& kind, const std::string& key);
  // Throw FirebaseException "unavailable: ..." when the file can not be written.
  static void Put(const std::string& kind, const std::string& key, const nlohmann::json& data);
  static void Erase(const std::string& kind, const std::string& key);
  // Every record of the kind, oldest first.
  static std::vector<std::pair<std::string, nlohmann::json>> List(const std::string& kind);
  // Runs `work` as one transaction: its writes are all kept, or none when it throws (the failure goes on).
  static void Atomically(const std::function<void()>& work);

  // The signed-in user, as the authentication service last wrote it; none when nobody is signed in.
  static std::optional<nlohmann::json> Current();
  static void SetCurrent(const std::optional<nlohmann::json>& user);
};

}  // namespace platform::firebase
