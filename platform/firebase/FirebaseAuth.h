#pragma once
// The local Firebase Authentication: one current user, kept in the local Firebase database, so a
// user signed in once is still signed in on the next run until SignOut.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Task.h"

namespace platform::firebase {

struct UserInfo {
  std::string ProviderId;  // "password", "google.com", "apple.com", "facebook.com"
};

struct FirebaseUser {
  std::string UserId;  // 28 letters and digits for a new user
  std::string DisplayName;
  std::string Email;
  bool IsEmailVerified = false;
  bool IsAnonymous = true;
  std::vector<UserInfo> ProviderData;
};

class FirebaseAuth {
 public:
  // None when nobody is signed in.
  static std::optional<FirebaseUser> CurrentUser();
  // The current user when it is anonymous; otherwise a new anonymous user, which becomes current.
  static Task<FirebaseUser> SignInAnonymouslyAsync();
  static void SignOut();
  // The current user's ID token: a text that names the user and the moment it was made. Fails without
  // a current user.
  static Task<std::string> TokenAsync(bool forceRefresh);

  // Tests and tools: this user becomes the current one (kept like a signed-in user).
  static void SetCurrentUser(const FirebaseUser& user);
};

}  // namespace platform::firebase
