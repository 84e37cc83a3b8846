#pragma once
// The local Google Sign-In: the device's Google account signs in on the next frame once a
// configuration is set (which makes the default instance), with an ID token the local
// authentication service accepts when the configuration asks for one. A test can make the sign-in
// fail, be cancelled by the player, or never answer. Whether the account is signed in is kept across
// runs.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Task.h"
#include "platform/signin/ProviderAccounts.h"

namespace platform::signin {

enum class GoogleSignInStatusCode {
  SuccessCache = -1,
  Success = 0,
  InvalidAccount = 5,
  NetworkError = 7,
  InternalError = 8,
  DeveloperError = 10,
  Error = 13,
  Interrupted = 14,
  Timeout = 15,
  Canceled = 16,
};
// "Canceled", ...
std::string ToString(GoogleSignInStatusCode status);

struct GoogleSignInConfiguration {
  bool RequestIdToken = false;
  bool RequestProfile = false;
  bool RequestEmail = false;
  bool ForceTokenRefresh = false;
  bool UseGameSignIn = false;
  bool RequestAuthCode = false;
  bool HidePopups = false;
  std::string WebClientId;
  std::string AccountName;
  std::vector<std::string> AdditionalScopes;
};

struct GoogleSignInUser {
  std::string UserId;
  std::string DisplayName;  // with RequestProfile
  std::string ImageUrl;     // with RequestProfile
  std::string Email;        // with RequestEmail
  std::string IdToken;      // with RequestIdToken
  std::string AuthCode;     // with RequestAuthCode
};

// A sign-in that Google Sign-In refused or the player cancelled.
class GoogleSignInException : public std::runtime_error {
 public:
  GoogleSignInException(GoogleSignInStatusCode status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  GoogleSignInStatusCode Status() const { return status_; }

 private:
  GoogleSignInStatusCode status_;
};

class GoogleSignIn {
 public:
  static constexpr const char* kProvider = "google.com";

  // None until set in this run.
  static const std::optional<GoogleSignInConfiguration>& Configuration();
  static void set_Configuration(GoogleSignInConfiguration configuration);
  static bool DefaultInstanceExists();
  static void EnableDebugLogging(bool enabled);
  static bool DebugLogging();

  // Fails with GoogleSignInException when refused or cancelled, with std::logic_error without a
  // configuration.
  static Task<GoogleSignInUser> SignIn();
  static void SignOut();
  static bool SignedIn();

  static void SetAnswer(ProviderAnswer answer);
  static void SetAccount(const ProviderAccount& account);
  static ProviderAccount Account();
};

}  // namespace platform::signin
