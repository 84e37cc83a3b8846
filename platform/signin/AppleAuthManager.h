#pragma once
// The local Sign in with Apple: a manager whose requests answer only when Update() delivers them (the
// game pumps it every frame), as the native library does. The full sign-in authorises the app for the
// device's Apple ID and answers an Apple ID credential whose identity token carries the nonce it was
// given; the quick sign-in answers the same for an Apple ID that authorised the app before, and fails
// otherwise; the credential state of a user id is what Apple keeps for it. Apple's side (the device's
// Apple ID, its states, the app's authorisation) is kept across runs. Sign in with Apple exists on
// Apple's platforms only; until a test says this is one, IsCurrentPlatformSupported is false.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/signin/ProviderAccounts.h"

namespace platform::signin {

enum class CredentialState { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };
std::string ToString(CredentialState state);

enum class AuthorizationErrorCode {
  Unknown = 1000,
  Canceled = 1001,
  InvalidResponse = 1002,
  NotHandled = 1003,
  Failed = 1004,
  NotInteractive = 1005,
};
std::string ToString(AuthorizationErrorCode code);

struct AppleError {
  AuthorizationErrorCode code = AuthorizationErrorCode::Unknown;
  std::string description;
};

enum LoginOptions : int { None = 0, IncludeFullName = 1, IncludeEmail = 2 };

struct AppleIdCredential {
  std::vector<uint8_t> IdentityToken;      // UTF-8 text
  std::vector<uint8_t> AuthorizationCode;  // UTF-8 text
  std::string User;                        // Apple's id of the user for this app
  std::string Email;                       // with IncludeEmail
  std::string FullName;                    // with IncludeFullName
  std::string State;
};

// What a sign-in answers: an Apple ID credential, or another kind (a saved password's) without one.
struct AppleCredential {
  std::string User;
  std::optional<AppleIdCredential> AppleId;
};

class AppleAuthManager {
 public:
  static constexpr const char* kProvider = "apple.com";
  enum class Operation { Login, QuickLogin, CredentialState };

  static bool IsCurrentPlatformSupported();

  AppleAuthManager();

  using OnCredential = std::function<void(const AppleCredential&)>;
  using OnError = std::function<void(const AppleError&)>;

  // `nonce` is bound into the identity token as given.
  void LoginWithAppleId(int options, std::string nonce, std::string state, OnCredential success, OnError error);
  void QuickLogin(std::string nonce, std::string state, OnCredential success, OnError error);
  void GetCredentialState(std::string userId, std::function<void(CredentialState)> success, OnError error);
  void SetCredentialsRevokedCallback(std::function<void(std::string result)> callback);
  // Delivers the answers that are due, on the calling (main) thread.
  void Update();

  // Tests: the platform, the answers, the device's Apple ID, Apple's states.
  static void SetPlatformSupported(bool supported);
  static void SetAnswer(Operation operation, ProviderAnswer answer);
  // The quick sign-in answers a saved password's credential instead of an Apple ID credential.
  static void SetQuickLoginGivesPassword(bool password);
  static void SetAppleId(const ProviderAccount& appleId);
  static ProviderAccount AppleId();
  static void SetCredentialState(const std::string& userId, CredentialState state);
  // Apple revokes the app's authorisation for the device's Apple ID and tells every manager's handler
  // (at its next Update).
  static void RevokeCredentials();

 private:
  std::vector<std::function<void()>> due_;
  std::function<void(std::string)> revoked_;
  int revocationsSeen_ = 0;
};

}  // namespace platform::signin
