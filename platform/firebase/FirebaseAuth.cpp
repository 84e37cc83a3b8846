#include "platform/firebase/FirebaseAuth.h"

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/LocalDatabase.h"

namespace platform::firebase {

using nlohmann::json;

namespace {

json ToJson(const FirebaseUser& user) {
  json providers = json::array();
  for (const auto& p : user.ProviderData) providers.push_back(p.ProviderId);
  return json{{"uid", user.UserId},          {"displayName", user.DisplayName}, {"email", user.Email},
              {"emailVerified", user.IsEmailVerified}, {"anonymous", user.IsAnonymous}, {"providers", providers}};
}

std::optional<FirebaseUser> FromJson(const json& j) {
  if (!j.is_object() || !j.contains("uid") || !j["uid"].is_string()) return std::nullopt;
  FirebaseUser user;
  user.UserId = j["uid"].get<std::string>();
  user.DisplayName = j.value("displayName", "");
  user.Email = j.value("email", "");
  user.IsEmailVerified = j.value("emailVerified", false);
  user.IsAnonymous = j.value("anonymous", true);
  if (j.contains("providers") && j["providers"].is_array())
    for (const auto& p : j["providers"])
      if (p.is_string()) user.ProviderData.push_back({p.get<std::string>()});
  return user;
}

bool Keep(const std::optional<FirebaseUser>& user) {
  if (!user) return LocalDatabase::Run("DELETE FROM auth WHERE slot = 0", {});
  return LocalDatabase::Run("INSERT INTO auth(slot, user) VALUES(0, ?1) ON CONFLICT(slot) DO UPDATE SET user = excluded.user",
                            {ToJson(*user).dump()});
}

}  // namespace

std::optional<FirebaseUser> FirebaseAuth::CurrentUser() {
  std::optional<FirebaseUser> user;
  (void)LocalDatabase::Run("SELECT user FROM auth WHERE slot = 0", {}, [&](sqlite3_stmt* row) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    user = FromJson(json::parse(text ? text : "", nullptr, false));
  });
  return user;
}

Task<FirebaseUser> FirebaseAuth::SignInAnonymouslyAsync() {
  co_await FirebaseFaults::Enter(FirebaseOperation::SignIn);
  if (auto current = CurrentUser(); current && current->IsAnonymous) co_return *current;
  FirebaseUser user;
  user.UserId = RandomId(28);
  if (!Keep(user)) throw FirebaseException("unavailable: " + LocalDatabase::LastError());
  co_return user;
}

void FirebaseAuth::SignOut() { (void)Keep(std::nullopt); }

Task<std::string> FirebaseAuth::TokenAsync(bool forceRefresh) {
  co_await FirebaseFaults::Enter(FirebaseOperation::IdToken);
  const auto user = CurrentUser();
  if (!user) throw FirebaseException("no user is signed in");
  co_return "local." + user->UserId + "." + std::to_string(Calendar::UtcNow().Ticks());
}

void FirebaseAuth::SetCurrentUser(const FirebaseUser& user) {
  if (!Keep(user)) Log::Error("Firebase (local): the user could not be kept");
}

}  // namespace platform::firebase
