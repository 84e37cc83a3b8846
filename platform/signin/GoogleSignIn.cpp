/*
 * Turns the device's stored Google account into a signed-in user, filled in as far as the current
 * configuration asks. The configuration must be set before SignIn, which then waits a frame,
 * applies the answer chosen by a test, and issues tokens through ProviderAccounts. Configuration,
 * logging switch and answers belong to the run and go back to defaults on a reset; the account and
 * the signed-in flag are stored through ProviderAccounts instead.
 */
#include "platform/signin/GoogleSignIn.h"

#include "platform/Log.h"

namespace platform::signin {
namespace {
enum class Operation { SignIn };
struct State {
  std::optional<GoogleSignInConfiguration> configuration;
  bool debugLogging = false;
  ProviderAnswers<Operation> answers;
};
State& S() { return RunState<State>(); }
constexpr const char* kSignedIn = "signedIn";
}  // namespace

std::string ToString(GoogleSignInStatusCode status) {
  switch (status) {
    case GoogleSignInStatusCode::SuccessCache: return "SuccessCache";
    case GoogleSignInStatusCode::Success: return "Success";
    case GoogleSignInStatusCode::InvalidAccount: return "InvalidAccount";
    case GoogleSignInStatusCode::NetworkError: return "NetworkError";
    case GoogleSignInStatusCode::InternalError: return "InternalError";
    case GoogleSignInStatusCode::DeveloperError: return "DeveloperError";
    case GoogleSignInStatusCode::Error: return "Error";
    case GoogleSignInStatusCode::Interrupted: return "Interrupted";
    case GoogleSignInStatusCode::Timeout: return "Timeout";
    case GoogleSignInStatusCode::Canceled: return "Canceled";
  }
  // Reached only by a number cast to the enum that matches no enumerator: 3, for example, becomes
  // "3".
  return std::to_string(static_cast<int>(status));
}

const std::optional<GoogleSignInConfiguration>& GoogleSignIn::Configuration() { return S().configuration; }
void GoogleSignIn::set_Configuration(GoogleSignInConfiguration configuration) {
  S().configuration = std::move(configuration);
}
bool GoogleSignIn::DefaultInstanceExists() { return S().configuration.has_value(); }
void GoogleSignIn::EnableDebugLogging(bool enabled) { S().debugLogging = enabled; }
bool GoogleSignIn::DebugLogging() { return S().debugLogging; }

Task<GoogleSignInUser> GoogleSignIn::SignIn() {
  if (!S().configuration) throw std::logic_error("Google Sign-In: no configuration was set");
  const auto answer = S().answers.Of(Operation::SignIn);
  if (S().debugLogging) Log::Info("Google Sign-In (local): signing in");
  // Parks the caller on a task whose source sits in a held callback; nothing below runs, so the
  // signed-in flag keeps its earlier value.
  if (answer == ProviderAnswer::Never) co_return co_await NeverAnswered<GoogleSignInUser>();
  co_await NextFrame();
  if (answer == ProviderAnswer::Refuse)
    throw GoogleSignInException(GoogleSignInStatusCode::Canceled, "The sign-in was cancelled");
  if (answer == ProviderAnswer::Fail)
    throw GoogleSignInException(GoogleSignInStatusCode::Error, "The sign-in failed");
  // Read after the frame wait, so a configuration replaced meanwhile is the one that counts. The
  // fallback's request switches are all false, which would leave a user with nothing but the id.
  const GoogleSignInConfiguration configuration = S().configuration.value_or(GoogleSignInConfiguration{});
  const ProviderAccount account = Account();
  GoogleSignInUser user;
  user.UserId = account.Id;
  if (configuration.RequestProfile) {
    user.DisplayName = account.DisplayName;
    user.ImageUrl = account.PhotoUrl;
  }
  if (configuration.RequestEmail) user.Email = account.Email;
  if (configuration.RequestIdToken) user.IdToken = ProviderAccounts::IssueToken(kProvider, account);
  // The last argument makes this code one-time: redeeming it erases it, whereas the ID token above
  // can be redeemed repeatedly.
  if (configuration.RequestAuthCode) user.AuthCode = ProviderAccounts::IssueToken(kProvider, account, "", true);
  ProviderAccounts::SetFlag(kProvider, kSignedIn, true);
  co_return user;
}

// Clears the flag alone. The configuration and the device account stay, so the next SignIn can
// proceed at once with the same account.
void GoogleSignIn::SignOut() { ProviderAccounts::SetFlag(kProvider, kSignedIn, false); }
bool GoogleSignIn::SignedIn() { return ProviderAccounts::Flag(kProvider, kSignedIn); }
void GoogleSignIn::SetAnswer(ProviderAnswer answer) { S().answers.Set(Operation::SignIn, answer); }
void GoogleSignIn::SetAccount(const ProviderAccount& account) { ProviderAccounts::SetDevice(kProvider, account); }
ProviderAccount GoogleSignIn::Account() { return ProviderAccounts::Device(kProvider); }

}  // namespace platform::signin
