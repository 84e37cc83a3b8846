/*
 * Asks Apple for credentials through callbacks, makes the answers awaitable and converts them to
 * Firebase credentials. GetCredential leads the flow: a stored user id is checked, then the quick
 * sign-in is tried, and the full sign-in follows when either step throws. The requests share one
 * State with the manager, the updater and the last address. GetCredential and GetAuthorizationCode
 * set up the updater before they ask; the single steps do not, so when called on their own they
 * need something else to be calling Update.
 */
#include "online/SignInWithAppleHelper.h"

#include <stdexcept>
#include <variant>

#include "online/AppleAuthUpdater.h"
#include "platform/Application.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace zelko {

namespace fb = platform::firebase;
namespace signin = platform::signin;

namespace {

// managerMade is kept apart from appleAuth because the flag set with a null manager means that the
// platform was asked and has no support, so Manager does not ask again.
struct State {
  bool managerMade = false;
  std::shared_ptr<signin::AppleAuthManager> appleAuth;
  platform::Ref<AppleAuthUpdater> appleAuthUpdater;
  std::string email;
};

State& S() {
  static auto* state = [] {
    auto* s = new State();
    // Assigning a fresh State in place drops the manager and the updater reference, while the
    // object that S returns stays the same one.
    platform::Application::AddResetHook([s] { *s = State(); });
    return s;
  }();
  return *state;
}

// Made at first use, only where the platform has Sign in with Apple.
std::shared_ptr<signin::AppleAuthManager> Manager() {
  auto& s = S();
  if (!s.managerMade) {
    s.managerMade = true;
    if (signin::AppleAuthManager::IsCurrentPlatformSupported()) s.appleAuth = std::make_shared<signin::AppleAuthManager>();
  }
  return s.appleAuth;
}

std::shared_ptr<signin::AppleAuthManager> RequireManager() {
  auto manager = Manager();
  if (!manager) throw std::runtime_error("Sign in with Apple is not available on this platform");
  return manager;
}

void EnsureUpdater() {
  auto& s = S();
  if (s.appleAuthUpdater) return;
  auto* object = platform::GameObject::Create(AppleAuthUpdater::kObjectName);
  s.appleAuthUpdater = platform::Ref<AppleAuthUpdater>(object->AddComponent<AppleAuthUpdater>());
  platform::DontDestroyOnLoad(object);
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string Describe(const signin::AppleError& error) {
  return signin::ToString(error.code) + " " + error.description;
}

// What a sign-in answered: a credential or Apple's error.
using Answer = std::variant<signin::AppleCredential, signin::AppleError>;

// Apple's answer to a sign-in that `start` asks for with these two callbacks. Only the callbacks hold
// the completion, so a manager that goes with them unanswered ends the wait.
template <class Start>
platform::Task<Answer> Ask(Start&& start) {
  return signin::CallbackTask<Answer>([&](platform::TaskCompletionSource<Answer> done) {
    // Each callback holds its own copy of done. TrySetResult takes the first answer and ignores a
    // later one, so a second report does not throw.
    start([done](const signin::AppleCredential& c) mutable { done.TrySetResult(Answer{c}); },
          [done](const signin::AppleError& e) mutable { done.TrySetResult(Answer{e}); });
  });
}

constexpr int kLoginOptions = signin::IncludeFullName | signin::IncludeEmail;

// The Firebase credential of an Apple ID credential; the address and the user id are kept.
fb::Credential Accept(const signin::AppleIdCredential& appleId, const std::string& rawNonce) {
  // Built before anything is kept: if this throws, the stored id and the address stay as they
  // were.
  auto credential = fb::OAuthProvider::GetCredential(fb::OAuthProvider::AppleProviderId, Text(appleId.IdentityToken),
                                                     rawNonce, Text(appleId.AuthorizationCode));
  S().email = appleId.Email;
  platform::PlayerPrefs::SetString(SignInWithAppleHelper::AppleUserIdKey, appleId.User);
  return credential;
}

}  // namespace

std::string SignInWithAppleHelper::GenerateRandomString(int length) {
  if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
  const std::string alphabet = charset;
  std::string result;
  while (static_cast<int>(result.size()) < length) {
    // Bytes are drawn sixteen at a time and only those below the alphabet's size count. With the
    // 64 characters of charset about one byte in four is used, so a nonce of 32 takes about eight
    // rounds; byte 10 gives A and byte 200 is dropped. Dropping the rest gives each character the
    // same chance.
    for (const uint8_t byte : platform::Crypto::RandomBytes(16)) {
      if (static_cast<int>(result.size()) >= length) break;
      if (byte < alphabet.size()) result += alphabet[byte];
    }
  }
  return result;
}

std::string SignInWithAppleHelper::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
  const auto digest =
      platform::Crypto::Sha256(std::span(reinterpret_cast<const uint8_t*>(rawNonce.data()), rawNonce.size()));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const uint8_t byte : digest) {
    // High half first: 0xA7 becomes a7, and a byte below 16 keeps its leading zero, which holds
    // the text at 64 digits.
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

bool SignInWithAppleHelper::IsCurrentPlatformSupported() { return Manager() != nullptr; }
const std::string& SignInWithAppleHelper::Email() { return S().email; }
void SignInWithAppleHelper::set_Email(std::string email) { S().email = std::move(email); }

void SignInWithAppleHelper::Update() {
  // Held while it delivers: an answer may replace the manager.
  if (auto manager = S().appleAuth) manager->Update();
}

void SignInWithAppleHelper::Log(const std::string& message) {
  platform::Log::Info("[SignInWithAppleHelper] " + message);
}

platform::Task<std::optional<fb::Credential>> SignInWithAppleHelper::LoginWithAppleId() {
  auto manager = RequireManager();
  const std::string rawNonce = GenerateRandomString(kNonceLength);
  const std::string hashedNonce = GenerateSHA256NonceFromRawNonce(rawNonce);
  const Answer answer = co_await Ask([&](auto success, auto error) {
    manager->LoginWithAppleId(kLoginOptions, hashedNonce, "", std::move(success), std::move(error));
    // Gives up this coroutine's own reference once the request is placed. The manager then lives
    // on through State, so a reset or a replacement there releases it together with its callbacks
    // and the wait can end; a reference kept here would hold both.
    manager.reset();
  });
  if (const auto* error = std::get_if<signin::AppleError>(&answer)) {
    Log("Sign in with Apple failed " + Describe(*error));
    co_return std::nullopt;
  }
  const auto& credential = std::get<signin::AppleCredential>(answer);
  if (!credential.AppleId) {
    Log("Sign in with Apple gave no Apple ID credential");
    co_return std::nullopt;
  }
  co_return Accept(*credential.AppleId, rawNonce);
}

platform::Task<fb::Credential> SignInWithAppleHelper::AttemptQuickLogin() {
  auto manager = RequireManager();
  const std::string rawNonce = GenerateRandomString(kNonceLength);
  const std::string hashedNonce = GenerateSHA256NonceFromRawNonce(rawNonce);
  const Answer answer = co_await Ask([&](auto success, auto error) {
    manager->QuickLogin(hashedNonce, "", std::move(success), std::move(error));
    manager.reset();
  });
  if (const auto* error = std::get_if<signin::AppleError>(&answer)) {
    Log("Quick Login Failed  " + Describe(*error));
    // The return type has no empty case, so failure has to be an exception; GetCredential catches
    // it and goes on to the full sign-in.
    throw std::runtime_error(signin::ToString(error->code));
  }
  const auto& credential = std::get<signin::AppleCredential>(answer);
  // Another kind of credential (a saved password's) can not sign in to Firebase: the full sign-in follows.
  if (!credential.AppleId) {
    Log("Quick Login appleIdCredential is null");
    throw std::runtime_error("Quick Login appleIdCredential is null");
  }
  co_return Accept(*credential.AppleId, rawNonce);
}

platform::Task<signin::CredentialState> SignInWithAppleHelper::CheckCredentialStatusForUserId(std::string appleUserId) {
  auto manager = RequireManager();
  using StateAnswer = std::variant<signin::CredentialState, signin::AppleError>;
  const StateAnswer answer = co_await signin::CallbackTask<StateAnswer>([&](platform::TaskCompletionSource<StateAnswer> done) {
    manager->GetCredentialState(
        std::move(appleUserId), [done](signin::CredentialState state) mutable { done.TrySetResult(StateAnswer{state}); },
        [done](const signin::AppleError& error) mutable { done.TrySetResult(StateAnswer{error}); });
    manager.reset();
  });
  if (const auto* error = std::get_if<signin::AppleError>(&answer)) {
    Log("Error while trying to get credential state " + Describe(*error));
    throw std::runtime_error(signin::ToString(error->code));
  }
  const auto state = std::get<signin::CredentialState>(answer);
  Log("GetCredentialState " + signin::ToString(state));
  // Other states leave the stored id in place. The caller gets the state in either case, since a
  // revoked credential is an answer and not an error.
  if (state == CredentialState::Revoked || state == CredentialState::NotFound)
    platform::PlayerPrefs::DeleteKey(AppleUserIdKey);
  co_return state;
}

platform::Task<std::optional<fb::Credential>> SignInWithAppleHelper::GetCredential() {
  EnsureUpdater();
  // Throws before any wait when the platform has no Sign in with Apple, so no sign-in step is
  // started then.
  RequireManager()->SetCredentialsRevokedCallback([](const std::string& report) {
    Log("Received revoked callback " + report);
    platform::PlayerPrefs::DeleteKey(AppleUserIdKey);
  });
  const std::string stored = platform::PlayerPrefs::GetString(AppleUserIdKey);
  if (!stored.empty()) {
    // Carries the failure out of the handler, since co_await is not allowed inside a catch block.
    // A failed check goes straight to the full sign-in and skips the quick one; the returned state
    // itself is not used here.
    bool checked = false;
    try {
      // Authorized or Transferred: the device holds the credential and the quick sign-in gives it.
      // Revoked or NotFound: the id is forgotten and the player signs in as the first time.
      (void)co_await CheckCredentialStatusForUserId(stored);
      checked = true;
    } catch (const std::exception&) {
    }
    if (!checked) co_return co_await LoginWithAppleId();
  }
  std::optional<fb::Credential> credential;
  try {
    credential = co_await AttemptQuickLogin();
  } catch (const std::exception&) {
  }
  if (!credential) co_return co_await LoginWithAppleId();
  co_return credential;
}

platform::Task<std::optional<std::string>> SignInWithAppleHelper::GetAuthorizationCode() {
  EnsureUpdater();
  // The raw nonce is not kept, because no Firebase credential is made here. Accept is not called
  // either, so the stored user id and the address stay unchanged.
  const std::string hashedNonce = GenerateSHA256NonceFromRawNonce(GenerateRandomString(kNonceLength));
  // Unlike the sign-in methods above, this one answers none instead of throwing when there is no
  // support.
  if (!signin::AppleAuthManager::IsCurrentPlatformSupported()) {
    platform::Log::Warning("Sign in with Apple failed: not available on this platform");
    co_return std::nullopt;
  }
  auto manager = std::make_shared<signin::AppleAuthManager>();
  // Set together with the manager, or the next call of Manager could make another one and replace
  // this one while its answer is pending.
  S().managerMade = true;
  S().appleAuth = manager;
  const Answer answer = co_await Ask([&](auto success, auto error) {
    manager->LoginWithAppleId(kLoginOptions, hashedNonce, "", std::move(success), std::move(error));
    manager.reset();
  });
  if (const auto* error = std::get_if<signin::AppleError>(&answer)) {
    platform::Log::Warning("Sign in with Apple failed " + Describe(*error));
    co_return std::nullopt;
  }
  const auto& credential = std::get<signin::AppleCredential>(answer);
  if (!credential.AppleId) co_return std::nullopt;
  co_return Text(credential.AppleId->AuthorizationCode);
}

}  // namespace zelko
