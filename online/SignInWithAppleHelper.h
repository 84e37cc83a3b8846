#pragma once
// Sign in with Apple as a Firebase credential of the "apple.com" provider. Each request makes a raw
// nonce of 32 characters; Apple gets its SHA-256, Firebase the raw one, which binds Apple's identity
// token to this sign-in. A returning player's stored Apple user id is checked first; the quick
// (silent) sign-in with what the device holds comes before the full sign-in sheet. Apple's answers
// arrive from Update, which an AppleAuthUpdater calls every frame. Without Sign in with Apple on the
// platform there is no manager and every request fails. Nonces, tokens and Apple user ids are never
// logged.
#include <memory>
#include <optional>
#include <string>

#include "platform/Task.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/signin/AppleAuthManager.h"

namespace zelko {

class SignInWithAppleHelper {
 public:
  using Credential = platform::firebase::Credential;
  using CredentialState = platform::signin::CredentialState;

  // The nonce alphabet; a character's index is the byte value that selects it.
  static constexpr const char* charset = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
  static constexpr const char* AppleUserIdKey = "zelko_appleUserId";
  static constexpr int kNonceLength = 32;

  // A credential, or none when the full sign-in was cancelled or failed. Fails without a manager.
  static platform::Task<std::optional<Credential>> GetCredential();
  // The full sign-in: none when it is cancelled or fails (logged).
  static platform::Task<std::optional<Credential>> LoginWithAppleId();
  // The quick sign-in: fails, with the error code's name, when Apple has no credential to give.
  static platform::Task<Credential> AttemptQuickLogin();
  // Apple's state for the id; forgets the stored id when it is Revoked or NotFound. Fails, with the
  // error code's name, when Apple does not answer it.
  static platform::Task<CredentialState> CheckCredentialStatusForUserId(std::string appleUserId);
  // A fresh authorization code for the Apple token functions (a new manager, the full sign-in).
  static platform::Task<std::optional<std::string>> GetAuthorizationCode();

  // `length` characters of `charset` from a cryptographically secure source; throws
  // std::invalid_argument "Expected nonce to have positive length" for 0 or less.
  static std::string GenerateRandomString(int length);
  // 64 lower-case hexadecimal digits of the SHA-256 of the text's UTF-8 bytes.
  static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);

  static bool IsCurrentPlatformSupported();
  // The e-mail address of the last Apple ID credential received.
  static const std::string& Email();
  static void set_Email(std::string email);
  // Apple has no sign-out.
  static void SignOut() {}
  // Lets the manager deliver its pending answers.
  static void Update();
  // "[SignInWithAppleHelper] " + message.
  static void Log(const std::string& message);
};

}  // namespace zelko
