/*
 * Runs sign-in, link and account requests as coroutines over Firebase Authentication. Login and
 * LinkAccount look up the provider's credential request by type, race it against a timeout, hand
 * the credential to Firebase, fill in a missing display name and then raise a success or failure
 * event. The provider functions turn callbacks of the sign-in libraries into a credential or none.
 * The last credential, the linking flag, the reported address and the events live in one shared
 * State, which an application reset replaces.
 */
#include "online/Authenticate.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "core/config/GlobalConfig.h"
#include "online/FBManager.h"
#include "online/SignInWithAppleHelper.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/signin/GameCenter.h"
#include "platform/signin/GoogleSignIn.h"
#include "platform/signin/PlayGamesPlatform.h"

namespace zelko {

namespace fb = platform::firebase;
namespace signin = platform::signin;
using platform::Task;
using platform::TaskCompletionSource;

namespace {

struct State {
  std::optional<fb::Credential> credential;
  bool linking = false;
  std::string linkingEmail;
  AuthenicateEvent authenticateSuccess;
  platform::Event<AuthError> authenticateFailed;
  AuthenicateEvent linkAccountSuccess;
  AuthenicateEvent linkAccountFailed;
};

// Created on first use and never freed. A reset assigns a fresh State into the same object, so
// references handed out by the accessors stay valid while the values behind them start over.
State& S() {
  static auto* state = [] {
    auto* s = new State();
    platform::Application::AddResetHook([s] { *s = State(); });
    return s;
  }();
  return *state;
}

using CredentialRequest = std::function<Task<std::optional<fb::Credential>>()>;

// Anonymous has no entry because it needs no credential: LoginRoutine handles it before the lookup
// and LinkRoutine rejects it. A provider missing here is logged as not available by both.
const std::map<AuthType, CredentialRequest>& CredentialCreators() {
  static const std::map<AuthType, CredentialRequest> creators = {
      {AuthType::GameCenter, [] { return Authenticate::GetGameCenterCredential(); }},
      {AuthType::Apple, [] { return Authenticate::GetAppleCredential(); }},
      {AuthType::PlayGames, [] { return Authenticate::GetPlayGamesCredential(); }},
      {AuthType::Google, [] { return Authenticate::GetGoogleCredential(); }},
      {AuthType::Facebook, [] { return Authenticate::GetFacebookCredential(); }},
  };
  return creators;
}

// Used when a link is refused, so the provider does not stay signed in to the account that could
// not be linked. Types without an entry are left as they are.
const std::map<AuthType, std::function<void()>>& AuthTypeLogouts() {
  static const std::map<AuthType, std::function<void()>> logouts = {
      {AuthType::Apple, [] { Authenticate::AppleAccountLogout(); }},
      {AuthType::Google, [] { Authenticate::GoogleAccountLogout(); }},
  };
  return logouts;
}

void LogNotAvailable(AuthType type) { platform::Log::Error("Credential of " + ToString(type) + " is not avaiable"); }

// Rethrows the stored exception to find its type, so the pointer must not be null.
AuthError CodeOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const fb::FirebaseAuthException& e) {
    return e.ErrorCode();
  } catch (...) {
    return AuthError::None;
  }
}

// The user as Firebase keeps it now (after a profile update), when it is still the current one.
FirebaseUser Fresh(const FirebaseUser& user) {
  auto current = fb::FirebaseAuth::CurrentUser();
  return current && current->UserId == user.UserId ? *current : user;
}

// Passes the request's result or exception to the shared completion source. When Expire has
// completed it first, the Try calls drop the late answer. The request is taken by value so that it
// lives in this coroutine's frame across the wait.
Task<void> Deliver(TaskCompletionSource<std::optional<fb::Credential>> done, CredentialRequest request) {
  try {
    done.TrySetResult(co_await request());
  } catch (...) {
    done.TrySetException(std::current_exception());
  }
}

// Sleeps for the full timeout even when the provider answered early; TrySetResult then returns
// false and nothing is logged.
Task<void> Expire(TaskCompletionSource<std::optional<fb::Credential>> done, AuthType type) {
  co_await platform::DelayRealtime(Authenticate::kCredentialTimeout);
  if (done.TrySetResult(std::nullopt))
    platform::Log::Error("Credential of " + ToString(type) + " did not come in time");
}

// The kind's credential request, which yields none when the provider does not answer in time. A
// failing request fails this one.
Task<std::optional<fb::Credential>> RequestCredential(AuthType type, CredentialRequest request) {
  return signin::CallbackTask<std::optional<fb::Credential>>(
      [&](TaskCompletionSource<std::optional<fb::Credential>> done) {
        // Both work on the same source, and the first to complete it decides. An answer after 30 s
        // wins and the timer has no effect at 120 s; with no answer by then the result is nullopt,
        // the same as from a provider that gave no credential.
        Deliver(done, std::move(request)).Forget();
        Expire(done, type).Forget();
      });
}

// Clears Linking however the link ends, also when its wait is dropped.
struct LinkingGuard {
  LinkingGuard() { S().linking = true; }
  ~LinkingGuard() { S().linking = false; }
  LinkingGuard(const LinkingGuard&) = delete;
  LinkingGuard& operator=(const LinkingGuard&) = delete;
};

// The events are raised after the try block, so an exception from a success handler is not taken
// for a failed sign-in. An anonymous sign-in leaves the stored credential as it was.
Task<void> LoginRoutine(AuthType type) {
  std::optional<FirebaseUser> signedIn;
  std::exception_ptr failure;
  try {
    if (type == AuthType::Anonymous) {
      signedIn = co_await fb::FirebaseAuth::SignInAnonymouslyAsync();
    } else {
      S().credential.reset();
      const auto it = CredentialCreators().find(type);
      if (it == CredentialCreators().end()) {
        LogNotAvailable(type);
        co_return;
      }
      auto credential = co_await RequestCredential(type, it->second);
      S().credential = credential;
      if (credential) {
        const FirebaseUser user = co_await fb::FirebaseAuth::SignInWithCredentialAsync(*credential);
        // UpdateUserProfile works on its own copy of the user, so Fresh has to follow it for
        // listeners to get the new name and photo.
        co_await Authenticate::UpdateUserProfile(user);
        signedIn = Fresh(user);
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (signedIn) {
    S().authenticateSuccess.Invoke(*signedIn);
    co_return;
  }
  // With no exception the provider gave no credential, or not in time, and listeners get None. A
  // Firebase exception passes on its own code.
  const AuthError code = failure ? CodeOf(failure) : AuthError::None;
  platform::Log::Warning("Sign-in with " + ToString(type) + " failed (" + fb::ToString(code) + ")");
  S().authenticateFailed.Invoke(code);
}

// There is no try block: a missing credential or a Firebase error ends the forgotten task, and
// neither event is raised. The stored Credential is not touched.
Task<void> LoginWithCredentialRoutine(std::optional<fb::Credential> credential) {
  if (!credential) throw std::invalid_argument("Credential is null");
  const FirebaseUser user = co_await fb::FirebaseAuth::SignInWithCredentialAsync(*credential);
  co_await Authenticate::UpdateUserProfile(user);
  S().authenticateSuccess.Invoke(Fresh(user));
}

Task<void> LoginWithEmailRoutine(std::string email, std::string password) {
  std::optional<FirebaseUser> signedIn;
  AuthError code = AuthError::None;
  try {
    const FirebaseUser user = co_await fb::FirebaseAuth::SignInWithEmailAndPasswordAsync(std::move(email), std::move(password));
    if (user.IsEmailVerified) {
      co_await Authenticate::UpdateUserProfile(user);
      signedIn = Fresh(user);
    } else {
      // The sign-in failed, so it does not stay signed in.
      fb::FirebaseAuth::SignOut();
      code = AuthError::UnverifiedEmail;
    }
  } catch (...) {
    code = CodeOf(std::current_exception());
  }
  if (signedIn) {
    S().authenticateSuccess.Invoke(*signedIn);
    co_return;
  }
  platform::Log::Warning("Sign-in by e-mail failed (" + fb::ToString(code) + ")");
  S().authenticateFailed.Invoke(code);
}

Task<void> LinkRoutine(AuthType type) {
  // These checks run before LinkingGuard exists, so a rejected call neither sets nor clears the
  // flag of a link already running.
  if (S().linking) co_return;
  if (type == AuthType::Anonymous) throw std::invalid_argument("Can not link account with Anonymous type");
  const auto current = fb::FirebaseAuth::CurrentUser();
  if (!current) throw std::logic_error("Can not link account with non-auth user");
  // Copied now because the failure event reports the user the link began with, whoever is current
  // by then.
  const FirebaseUser remembered = *current;
  std::optional<FirebaseUser> linked;
  {
    LinkingGuard linking;
    S().credential.reset();
    const auto it = CredentialCreators().find(type);
    if (it == CredentialCreators().end()) {
      LogNotAvailable(type);
    } else {
      std::optional<fb::Credential> credential;
      try {
        // A standard exception from the request is logged and treated as no credential, so the
        // link still ends in linkAccountFailed. The provider logout below is not run then.
        credential = co_await RequestCredential(type, it->second);
      } catch (const std::exception& e) {
        platform::Log::Warning("Credential of " + ToString(type) + " failed: " + e.what());
      }
      S().credential = credential;
      if (credential) {
        std::exception_ptr refused;
        try {
          const FirebaseUser user = co_await fb::FirebaseAuth::LinkWithCredentialAsync(remembered, *credential);
          co_await Authenticate::UpdateUserProfile(user);
          linked = Fresh(user);
        } catch (...) {
          refused = std::current_exception();
        }
        if (refused) {
          if (const auto logout = AuthTypeLogouts().find(type); logout != AuthTypeLogouts().end()) logout->second();
          platform::Log::Error(platform::detail::DescribeException(refused));
        }
      }
    }
  }
  // The guard's scope has closed, so Linking() is false while handlers run and a handler can start
  // another link at once.
  if (linked) S().linkAccountSuccess.Invoke(*linked);
  else S().linkAccountFailed.Invoke(remembered);
}

Task<std::vector<std::string>> UnlinkRoutine() {
  std::vector<std::string> providers;
  const auto user = fb::FirebaseAuth::CurrentUser();
  if (!user || user->IsAnonymous || !user->IsEmailVerified) co_return providers;
  providers = co_await fb::FirebaseAuth::FetchProvidersForEmailAsync(user->Email);
  platform::Log::Info("UnlinkAccount: " + std::to_string(providers.size()) + " sign-in providers");
  co_return providers;
}

}  // namespace

// A value outside the enum, such as 9, comes out as its digits.
std::string ToString(AuthType type) {
  switch (type) {
    case AuthType::Anonymous: return "Anonymous";
    case AuthType::Google: return "Google";
    case AuthType::PlayGames: return "PlayGames";
    case AuthType::Facebook: return "Facebook";
    case AuthType::Apple: return "Apple";
    case AuthType::GameCenter: return "GameCenter";
  }
  return std::to_string(static_cast<int32_t>(type));
}

AuthenicateEvent& Authenticate::authenticateSuccess() { return S().authenticateSuccess; }
platform::Event<AuthError>& Authenticate::authenticateFailed() { return S().authenticateFailed; }
AuthenicateEvent& Authenticate::linkAccountSuccess() { return S().linkAccountSuccess; }
AuthenicateEvent& Authenticate::linkAccountFailed() { return S().linkAccountFailed; }

const std::optional<fb::Credential>& Authenticate::Credential() { return S().credential; }
void Authenticate::set_Credential(std::optional<fb::Credential> credential) { S().credential = std::move(credential); }
bool Authenticate::Linking() { return S().linking; }
const std::string& Authenticate::LinkingEmail() { return S().linkingEmail; }

void Authenticate::Login(AuthType type) { LoginRoutine(type).Forget(); }

void Authenticate::LoginWithCredential(std::optional<fb::Credential> credential) {
  LoginWithCredentialRoutine(std::move(credential)).Forget();
}

// The routine's parameters are copies, so the caller's strings need not outlive this call.
void Authenticate::LoginWithEmail(const std::string& email, const std::string& password) {
  LoginWithEmailRoutine(email, password).Forget();
}

void Authenticate::LinkAccount(AuthType type) { LinkRoutine(type).Forget(); }

// The account exists before the mail is sent, so a failed task does not prove that no account was
// created.
Task<FirebaseUser> Authenticate::CreateUserWithEmailAndPassword(std::string email, std::string password) {
  const FirebaseUser user =
      co_await fb::FirebaseAuth::CreateUserWithEmailAndPasswordAsync(std::move(email), std::move(password));
  co_await fb::FirebaseAuth::SendEmailVerificationAsync(user);
  co_return user;
}

Task<void> Authenticate::ReauthenticateWithPassword(std::string password) {
  const auto user = fb::FirebaseAuth::CurrentUser();
  if (!user) throw fb::FirebaseAuthException(AuthError::NoSignedInUser, "No user is signed in.");
  co_await fb::FirebaseAuth::ReauthenticateAsync(*user, fb::EmailAuthProvider::GetCredential(user->Email, std::move(password)));
}

// A missing user is thrown inside the try to take the same path as Firebase's errors: a code with
// the value 17 becomes "17", and an exception without a code becomes "Unknown error".
Task<UpdatePasswordResult> Authenticate::UpdatePasswordAsync(std::string password) {
  std::exception_ptr failure;
  try {
    const auto user = fb::FirebaseAuth::CurrentUser();
    if (!user) throw fb::FirebaseAuthException(AuthError::NoSignedInUser, "No user is signed in.");
    co_await fb::FirebaseAuth::UpdatePasswordAsync(*user, std::move(password));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return UpdatePasswordResult(true, "");
  try {
    std::rethrow_exception(failure);
  } catch (const fb::FirebaseAuthException& e) {
    co_return UpdatePasswordResult(false, std::to_string(static_cast<int>(e.ErrorCode())));
  } catch (...) {
  }
  co_return UpdatePasswordResult(false, "Unknown error");
}

Task<void> Authenticate::SendPasswordResetEmail(std::string email) {
  return fb::FirebaseAuth::SendPasswordResetEmailAsync(std::move(email));
}

void Authenticate::Logout() {
  if (signin::GoogleSignIn::DefaultInstanceExists()) signin::GoogleSignIn::SignOut();
  fb::FirebaseAuth::SignOut();
}

Task<bool> Authenticate::DeleteAccount() {
  // The await makes this a coroutine, so the exception is kept in the task and reaches whoever
  // awaits it.
  co_await platform::DelayRealtime(1.0);
  throw std::runtime_error("DeleteAccount Not support this platform");
}

Task<std::vector<std::string>> Authenticate::UnlinkAccount() { return UnlinkRoutine(); }

Task<void> Authenticate::UpdateUserProfile(FirebaseUser user) {
  // A user who already has a name keeps the photo too. The test for empty provider data guards the
  // front() calls below.
  if (!user.DisplayName.empty() || user.ProviderData.empty()) co_return;
  // Built apart from the call: GCC destroys an aggregate made inside a co_await expression twice.
  fb::UserProfile profile;
  profile.DisplayName = user.ProviderData.front().DisplayName;
  profile.PhotoUrl = user.ProviderData.front().PhotoUrl;
  co_await fb::FirebaseAuth::UpdateUserProfileAsync(user, std::move(profile));
}

Task<std::optional<fb::Credential>> Authenticate::GetGoogleCredential() {
  using signin::GoogleSignIn;
  const auto* config = GlobalConfig::Ins();
  // Configured on the first request and reused later. The ID token is what the Firebase credential
  // is built from and the e-mail fills LinkingEmail, so both must be requested.
  if (!GoogleSignIn::Configuration()) {
    signin::GoogleSignInConfiguration configuration;
    configuration.RequestIdToken = true;
    configuration.RequestProfile = true;
    configuration.RequestEmail = true;
    configuration.ForceTokenRefresh = true;
    configuration.WebClientId = config ? config->googleWebClientId : "";
    GoogleSignIn::set_Configuration(configuration);
  }
  GoogleSignIn::EnableDebugLogging(config && config->DebugLog());
  std::optional<signin::GoogleSignInUser> account;
  try {
    account = co_await GoogleSignIn::SignIn();
  } catch (const signin::GoogleSignInException& e) {
    platform::Log::Error("GetGoogleCredential - " + signin::ToString(e.Status()) + " - " + e.what());
  }
  // A Google sign-in error ends here as no credential, and LinkingEmail keeps the address of an
  // earlier request.
  if (!account) co_return std::nullopt;
  S().linkingEmail = account->Email;
  co_return fb::GoogleAuthProvider::GetCredential(account->IdToken, "");
}

Task<std::optional<fb::Credential>> Authenticate::GetPlayGamesCredential() {
  using signin::PlayGamesPlatform;
  const auto* config = GlobalConfig::Ins();
  PlayGamesPlatform::set_WebClientId(config ? config->googleWebClientId : "");
  PlayGamesPlatform::Activate();
  // Two callbacks are awaited in turn: the player's sign-in, then the server access code the
  // credential is built from. Neither wait has its own limit; the timeout in RequestCredential
  // covers both together.
  const auto status = co_await signin::CallbackTask<signin::SignInStatus>([](auto authenticated) {
    PlayGamesPlatform::Authenticate([authenticated](signin::SignInStatus s) mutable { authenticated.TrySetResult(s); });
  });
  if (status != signin::SignInStatus::Success) co_return std::nullopt;
  const std::string code = co_await signin::CallbackTask<std::string>([](auto access) {
    PlayGamesPlatform::RequestServerSideAccess(true, [access](std::string c) mutable { access.TrySetResult(std::move(c)); });
  });
  co_return fb::PlayGamesAuthProvider::GetCredential(code);
}

Task<std::optional<fb::Credential>> Authenticate::GetFacebookCredential() {
  // A request made before the Facebook manager is ready waits for its event. The connection is
  // held outside the callback so that it lasts through the wait.
  if (!FBManager::Initialized()) {
    platform::Connection waiting;
    co_await signin::CallbackTask<void>([&](TaskCompletionSource<> ready) {
      waiting = FBManager::OnInitialized().Connect([ready]() mutable { ready.TrySetResult(); });
    });
  }
  auto* facebook = FBManager::Ins();
  if (!facebook) co_return std::nullopt;
  // The manager can be gone when the login returns, so it is held by a Ref and tested again before
  // its token is read.
  platform::Ref<FBManager> manager(facebook);
  if (!co_await facebook->Login() || !manager) co_return std::nullopt;
  const auto token = manager->CurrentAccessToken();
  if (!token) co_return std::nullopt;
  co_return fb::FacebookAuthProvider::GetCredential(token->TokenString);
}

Task<std::optional<fb::Credential>> Authenticate::GetAppleCredential() {
  auto credential = co_await SignInWithAppleHelper::GetCredential();
  // Set even when no credential came, unlike in the Google request.
  S().linkingEmail = SignInWithAppleHelper::Email();
  co_return credential;
}

// The local player is authenticated first, and Firebase is asked for a credential only after that
// succeeds.
Task<std::optional<fb::Credential>> Authenticate::GetGameCenterCredential() {
  const bool authenticated = co_await signin::CallbackTask<bool>([](auto done) {
    signin::GameCenter::AuthenticateLocalPlayer([done](bool ok) mutable { done.TrySetResult(ok); });
  });
  if (!authenticated) co_return std::nullopt;
  std::optional<fb::Credential> credential;
  try {
    credential = co_await fb::GameCenterAuthProvider::GetCredentialAsync();
  } catch (const std::exception& e) {
    // The player was accepted but no credential came: the sign-in ends as one without a credential.
    platform::Log::Warning(std::string("GetGameCenterCredential - ") + e.what());
  }
  co_return credential;
}

void Authenticate::AppleAccountLogout() { SignInWithAppleHelper::SignOut(); }

// LinkRoutine gets here only after a Google credential was obtained, so the sign-in is already
// configured; Logout tests for an instance itself.
void Authenticate::GoogleAccountLogout() { signin::GoogleSignIn::SignOut(); }

}  // namespace zelko
