#pragma once
// The sign-in service over Firebase Authentication: anonymous, by e-mail and password, or with a
// provider's credential (Google Sign-In, Play Games, Facebook, Sign in with Apple, Game Center). It
// links further providers to the current account, creates e-mail accounts, re-authenticates, changes
// and resets passwords, and signs out. Outcomes come through four events, raised on the main thread.
// The signed-in user is the one Firebase keeps across launches; the service keeps no player data.
//
// A credential request that does not answer within kCredentialTimeout fails the sign-in as one that
// yields no credential. An e-mail sign-in to an unverified address signs that user out again. Tokens,
// nonces, passwords and provider ids are never logged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Task.h"
#include "platform/firebase/FirebaseAuth.h"

namespace zelko {

enum class AuthType : int32_t { Anonymous = 0, Google = 1, PlayGames = 2, Facebook = 3, Apple = 4, GameCenter = 5 };
// "Google", ...
std::string ToString(AuthType type);

// Firebase Authentication's own codes; None for a failure without one.
using AuthError = platform::firebase::AuthError;
using FirebaseUser = platform::firebase::FirebaseUser;
using FirebaseCredential = platform::firebase::Credential;
// The events that carry a user.
using AuthenicateEvent = platform::Event<const FirebaseUser&>;

struct UpdatePasswordResult {
  UpdatePasswordResult(bool success, std::string error) : success(success), error(std::move(error)) {}
  bool success;
  std::string error;  // empty on success; the Firebase code in decimal digits, or "Unknown error"
};

class Authenticate {
 public:
  // Seconds of real time a provider may take to answer a credential request.
  static constexpr double kCredentialTimeout = 120;

  // Login, LoginWithCredential or LoginWithEmail succeeded: the signed-in user.
  static AuthenicateEvent& authenticateSuccess();
  // Login or LoginWithEmail failed, or LoginWithCredential got no user.
  static platform::Event<AuthError>& authenticateFailed();
  // LinkAccount succeeded: the linked user.
  static AuthenicateEvent& linkAccountSuccess();
  // LinkAccount failed after it started: the user that was current when it began.
  static AuthenicateEvent& linkAccountFailed();

  // The credential of the last provider sign-in or link attempt; cleared when one starts.
  static const std::optional<FirebaseCredential>& Credential();
  static void set_Credential(std::optional<FirebaseCredential> credential);
  // True while a LinkAccount runs.
  static bool Linking();
  // The address the last Google or Apple credential request reported.
  static const std::string& LinkingEmail();

  static void Login(AuthType type);
  // A missing credential, and failures of the sign-in, are logged and raise no event.
  static void LoginWithCredential(std::optional<FirebaseCredential> credential);
  static void LoginWithEmail(const std::string& email, const std::string& password);
  // Returns at once while another link runs. Anonymous, or no current user: an error is logged, no event.
  static void LinkAccount(AuthType type);

  // The new account, signed in and sent its verification e-mail; fails with Firebase's error.
  static platform::Task<FirebaseUser> CreateUserWithEmailAndPassword(std::string email, std::string password);
  // Fails with Firebase's error (WrongPassword for a wrong one), or NoSignedInUser.
  static platform::Task<void> ReauthenticateWithPassword(std::string password);
  // Never fails.
  static platform::Task<UpdatePasswordResult> UpdatePasswordAsync(std::string password);
  static platform::Task<void> SendPasswordResetEmail(std::string email);
  // Out of Google Sign-In (when it was set up) and out of Firebase. Player data, player preferences,
  // the Facebook login and the stored Apple user id stay.
  static void Logout();
  // Not supported on this platform: fails after 1 s with "DeleteAccount Not support this platform";
  // nothing is deleted.
  static platform::Task<bool> DeleteAccount();
  // Unlinks nothing: for a signed-in, verified, non-anonymous user it reads the providers registered
  // for the address and yields their ids (the log says only how many).
  static platform::Task<std::vector<std::string>> UnlinkAccount();
  // A user without a display name gets its first provider's name and photo.
  static platform::Task<void> UpdateUserProfile(FirebaseUser user);

  static platform::Task<std::optional<FirebaseCredential>> GetGoogleCredential();
  static platform::Task<std::optional<FirebaseCredential>> GetPlayGamesCredential();
  static platform::Task<std::optional<FirebaseCredential>> GetFacebookCredential();
  static platform::Task<std::optional<FirebaseCredential>> GetAppleCredential();
  static platform::Task<std::optional<FirebaseCredential>> GetGameCenterCredential();

  static void AppleAccountLogout();
  static void GoogleAccountLogout();
};

}  // namespace zelko
