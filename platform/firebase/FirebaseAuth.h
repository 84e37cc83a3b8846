#pragma once
// The local Firebase Authentication: accounts (anonymous, e-mail and password, or proven by a
// provider's credential), one current user, all kept in the local Firebase database, so a user signed
// in once is still signed in on the next run until SignOut. E-mail accounts get their verification
// and password-reset e-mails as links kept here (SentMails), which ApplyActionCodeAsync and
// ConfirmPasswordResetAsync follow as the player's click would. Passwords are kept only as salted
// PBKDF2 hashes. Refusals carry the service's error codes (FirebaseAuthException); every operation
// completes on the main thread and can be made to fail or to be slow (FirebaseFaults).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Task.h"
#include "platform/firebase/FirebaseFaults.h"

namespace platform::firebase {

// The service's error codes, with its own values.
enum class AuthError : int {
  None = 0,
  Failure = 1,
  InvalidCredential = 4,
  EmailAlreadyInUse = 8,
  RequiresRecentLogin = 9,
  CredentialAlreadyInUse = 10,
  InvalidEmail = 11,
  WrongPassword = 12,
  UserNotFound = 14,
  ProviderAlreadyLinked = 15,
  UserMismatch = 22,
  WeakPassword = 23,
  NoSignedInUser = 24,
  InvalidActionCode = 27,
  MissingEmail = 37,
  MissingPassword = 38,
  InvalidProviderId = 59,
  UnverifiedEmail = 74,
};

// "WrongPassword"; the number's text for a code without a name here.
std::string ToString(AuthError error);

// A refusal of the service, with its code.
class FirebaseAuthException : public FirebaseException {
 public:
  FirebaseAuthException(AuthError code, const std::string& message) : FirebaseException(message), code_(code) {}
  AuthError ErrorCode() const { return code_; }

 private:
  AuthError code_;
};

struct UserInfo {
  std::string ProviderId;  // "password", "google.com", "apple.com", "facebook.com", ...
  std::string UserId{};    // the provider's id of the account (the address for "password")
  std::string DisplayName{};
  std::string Email{};
  std::string PhotoUrl{};
};

struct FirebaseUser {
  std::string UserId;  // 28 letters and digits for a new user
  std::string DisplayName;
  std::string Email;
  bool IsEmailVerified = false;
  bool IsAnonymous = true;
  std::vector<UserInfo> ProviderData;  // one entry per linked provider, in the order they were linked
  std::string PhotoUrl{};
};

struct UserProfile {
  std::optional<std::string> DisplayName;
  std::optional<std::string> PhotoUrl;
};

// What proves an identity to the service: a provider's tokens, or an address with its password. It is
// only ever handed to the service, never written anywhere.
class Credential {
 public:
  const std::string& Provider() const { return provider_; }
  const std::string& IdToken() const { return idToken_; }
  const std::string& AccessToken() const { return accessToken_; }
  const std::string& RawNonce() const { return rawNonce_; }
  const std::string& Email() const { return email_; }
  // Made with the tokens (or address and password) its provider needs.
  bool IsValid() const;

 private:
  friend struct GoogleAuthProvider;
  friend struct PlayGamesAuthProvider;
  friend struct FacebookAuthProvider;
  friend struct OAuthProvider;
  friend struct EmailAuthProvider;
  friend struct GameCenterAuthProvider;
  friend class FirebaseAuth;

  std::string provider_;
  std::string idToken_;
  std::string accessToken_;
  std::string rawNonce_;
  std::string email_;
  std::string password_;
};

struct GoogleAuthProvider {
  static constexpr const char* ProviderId = "google.com";
  static Credential GetCredential(std::string idToken, std::string accessToken);
};
struct PlayGamesAuthProvider {
  static constexpr const char* ProviderId = "playgames.google.com";
  static Credential GetCredential(std::string serverAuthCode);
};
struct FacebookAuthProvider {
  static constexpr const char* ProviderId = "facebook.com";
  static Credential GetCredential(std::string accessToken);
};
struct OAuthProvider {
  static constexpr const char* AppleProviderId = "apple.com";
  // The identity token, the raw nonce (whose SHA-256 the token must carry) and an access token.
  static Credential GetCredential(std::string providerId, std::string idToken, std::string rawNonce,
                                  std::string accessToken);
};
struct EmailAuthProvider {
  static constexpr const char* ProviderId = "password";
  static Credential GetCredential(std::string email, std::string password);
};
struct GameCenterAuthProvider {
  static constexpr const char* ProviderId = "gc.apple.com";
  // The credential of Game Center's signed-in local player; fails when there is none, or when a test
  // makes Game Center fail (GameCenter::Operation::Credential).
  static Task<Credential> GetCredentialAsync();
};

class FirebaseAuth {
 public:
  // None when nobody is signed in.
  static std::optional<FirebaseUser> CurrentUser();
  // The current user when it is anonymous; otherwise a new anonymous user, which becomes current.
  static Task<FirebaseUser> SignInAnonymouslyAsync();
  // The account the credential proves becomes current; a provider identity seen for the first time
  // gets a new account. InvalidCredential for tokens the provider never issued (or, for Apple, a raw
  // nonce whose SHA-256 is not the token's nonce).
  static Task<FirebaseUser> SignInWithCredentialAsync(Credential credential);
  // Signs in whether the address is verified or not, as the service does.
  static Task<FirebaseUser> SignInWithEmailAndPasswordAsync(std::string email, std::string password);
  // A new account, signed in, its address not yet verified. Passwords of fewer than 6 characters are
  // WeakPassword.
  static Task<FirebaseUser> CreateUserWithEmailAndPasswordAsync(std::string email, std::string password);
  static Task<void> SendPasswordResetEmailAsync(std::string email);
  // The provider ids of the account with that address; empty when there is none.
  static Task<std::vector<std::string>> FetchProvidersForEmailAsync(std::string email);
  static void SignOut();
  // The current user's ID token: a text that names the user and the moment it was made. Fails without
  // a current user.
  static Task<std::string> TokenAsync(bool forceRefresh);

  // The account of `user`. Linking adds the credential's provider (an address and password, or a
  // provider identity) and leaves the user signed in; ProviderAlreadyLinked when the account has that
  // provider, CredentialAlreadyInUse when the identity belongs to another account.
  static Task<FirebaseUser> LinkWithCredentialAsync(FirebaseUser user, Credential credential);
  // Proves again that the player holds the account; counts as a fresh sign-in for the operations that
  // need one (RequiresRecentLogin after 5 minutes).
  static Task<void> ReauthenticateAsync(FirebaseUser user, Credential credential);
  static Task<void> UpdatePasswordAsync(FirebaseUser user, std::string password);
  static Task<void> UpdateUserProfileAsync(FirebaseUser user, UserProfile profile);
  static Task<void> SendEmailVerificationAsync(FirebaseUser user);
  // Removes the account and its identities; signs it out when it is the current user.
  static Task<void> DeleteAsync(FirebaseUser user);

  // The e-mails the service sent, oldest first, with the code of their link.
  struct Mail {
    enum class Kind { VerifyEmail, PasswordReset };
    Kind kind;
    std::string email;
    std::string code;
  };
  static std::vector<Mail> SentMails();
  // The verification link: the address becomes verified. InvalidActionCode for a code not sent (or used).
  static Task<void> ApplyActionCodeAsync(std::string code);
  // The reset link with the new password.
  static Task<void> ConfirmPasswordResetAsync(std::string code, std::string newPassword);

  // Tests and tools: this user becomes the current one (kept like a signed-in user, its account made
  // or replaced; a password it had stays).
  static void SetCurrentUser(const FirebaseUser& user);
};

}  // namespace platform::firebase
