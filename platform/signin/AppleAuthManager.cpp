/*
 * Apple ID requests are answered locally, with outcomes set in advance. A request reads its
 * outcome at once and queues a closure, and callbacks run only inside Update, so the owner has to
 * keep calling it. Credential states are stored per user ID, while a separate flag records that
 * the app is authorised: a login sets it, a quick login needs it and a revocation clears it.
 * Settings and the revocation count are shared by the managers; queued answers belong to one
 * manager.
 */
#include "platform/signin/AppleAuthManager.h"

#include <nlohmann/json.hpp>

#include "platform/firebase/AccountStore.h"

namespace platform::signin {
namespace {

// The account store's kind for these rows: the key is a user ID and the data is {"state": number}.
constexpr const char* kStates = "apple.state";
constexpr const char* kAuthorized = "appAuthorized";

struct State {
  bool supported = false;
  bool quickGivesPassword = false;
  ProviderAnswers<AppleAuthManager::Operation> answers;
  int revocations = 0;  // in this run; each manager reports those after its creation
};
State& S() { return RunState<State>(); }

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The enum is saved as its number, so renumbering CredentialState would change what existing rows
// mean.
void StoreState(const std::string& userId, CredentialState state) {
  ProviderAccounts::Keep(
      [&] { firebase::AccountStore::Put(kStates, userId, nlohmann::json{{"state", static_cast<int>(state)}}); });
}

// `options` is a bit mask: email and name are filled only when their bits are set and otherwise
// keep their defaults. The token and the authorization code are issued by separate calls for the
// same account and nonce.
AppleCredential MakeCredential(int options, const std::string& nonce, const std::string& state) {
  const ProviderAccount appleId = AppleAuthManager::AppleId();
  AppleIdCredential credential;
  credential.User = appleId.Id;
  credential.IdentityToken = Bytes(ProviderAccounts::IssueToken(AppleAuthManager::kProvider, appleId, nonce));
  credential.AuthorizationCode =
      Bytes(ProviderAccounts::IssueToken(AppleAuthManager::kProvider, appleId, nonce, true));
  if (options & IncludeEmail) credential.Email = appleId.Email;
  if (options & IncludeFullName) credential.FullName = appleId.DisplayName;
  credential.State = state;
  return AppleCredential{appleId.Id, credential};
}

}  // namespace

std::string ToString(CredentialState state) {
  switch (state) {
    case CredentialState::Revoked: return "Revoked";
    case CredentialState::Authorized: return "Authorized";
    case CredentialState::NotFound: return "NotFound";
    case CredentialState::Transferred: return "Transferred";
  }
  // Reached for a number without an enumerator, which can happen because GetCredentialState casts
  // whatever integer was stored.
  return std::to_string(static_cast<int>(state));
}

std::string ToString(AuthorizationErrorCode code) {
  switch (code) {
    case AuthorizationErrorCode::Unknown: return "Unknown";
    case AuthorizationErrorCode::Canceled: return "Canceled";
    case AuthorizationErrorCode::InvalidResponse: return "InvalidResponse";
    case AuthorizationErrorCode::NotHandled: return "NotHandled";
    case AuthorizationErrorCode::Failed: return "Failed";
    case AuthorizationErrorCode::NotInteractive: return "NotInteractive";
  }
  return std::to_string(static_cast<int>(code));
}

bool AppleAuthManager::IsCurrentPlatformSupported() { return S().supported; }

// Starting from the current count keeps revocations made before this manager existed from being
// reported to it.
AppleAuthManager::AppleAuthManager() : revocationsSeen_(S().revocations) {}

void AppleAuthManager::LoginWithAppleId(int options, std::string nonce, std::string state, OnCredential success,
                                        OnError error) {
  // Read at the request, not at delivery: a later SetAnswer leaves requests already queued as they
  // were.
  const auto answer = S().answers.Of(Operation::Login);
  // Nothing is queued, so Update calls neither callback for this request; copies of both go to
  // Hold inside a closure that does nothing.
  if (answer == ProviderAnswer::Never) return ProviderAccounts::Hold([success, error] {});
  due_.push_back([answer, options, nonce = std::move(nonce), state = std::move(state), success = std::move(success),
                  error = std::move(error)] {
    if (answer == ProviderAnswer::Refuse) return error(AppleError{AuthorizationErrorCode::Canceled, "The user canceled"});
    if (answer == ProviderAnswer::Fail) return error(AppleError{AuthorizationErrorCode::Failed, "The authorization failed"});
    // The player authorises the app for the device's Apple ID.
    StoreState(AppleId().Id, CredentialState::Authorized);
    // The state and the flag are both written before success runs, so a callback that starts a
    // quick login or asks for the state builds on them.
    ProviderAccounts::SetFlag(kProvider, kAuthorized, true);
    success(MakeCredential(options, nonce, state));
  });
}

void AppleAuthManager::QuickLogin(std::string nonce, std::string state, OnCredential success, OnError error) {
  const auto answer = S().answers.Of(Operation::QuickLogin);
  if (answer == ProviderAnswer::Never) return ProviderAccounts::Hold([success, error] {});
  due_.push_back([answer, nonce = std::move(nonce), state = std::move(state), success = std::move(success),
                  error = std::move(error)] {
    if (answer == ProviderAnswer::Fail) return error(AppleError{AuthorizationErrorCode::Failed, "The authorization failed"});
    // The flag is read when Update delivers, not at the request. A login queued ahead of this in
    // the same pass has already set it, so the quick login succeeds; with no login before it, the
    // result is Canceled.
    if (answer == ProviderAnswer::Refuse || !ProviderAccounts::Flag(kProvider, kAuthorized))
      return error(AppleError{AuthorizationErrorCode::Canceled, "No credentials are available"});
    // A password answer carries the user ID alone, and the absent Apple credential is what tells
    // it apart.
    if (S().quickGivesPassword) return success(AppleCredential{AppleId().Id, std::nullopt});
    success(MakeCredential(IncludeEmail | IncludeFullName, nonce, state));
  });
}

void AppleAuthManager::GetCredentialState(std::string userId, std::function<void(CredentialState)> success,
                                          OnError error) {
  const auto answer = S().answers.Of(Operation::CredentialState);
  if (answer == ProviderAnswer::Never) return ProviderAccounts::Hold([success, error] {});
  due_.push_back([answer, userId = std::move(userId), success = std::move(success), error = std::move(error)] {
    // Refuse and Fail end in the same error here, unlike in a login.
    if (answer != ProviderAnswer::Normal)
      return error(AppleError{AuthorizationErrorCode::Failed, "The credential state could not be read"});
    const auto stored = firebase::AccountStore::Get(kStates, userId);
    // The fallback 2 covers a user with no row, a row that is not an object and an object without
    // "state".
    const int state = stored && stored->is_object() ? stored->value("state", 2) : 2;
    success(static_cast<CredentialState>(state));
  });
}

void AppleAuthManager::SetCredentialsRevokedCallback(std::function<void(std::string result)> callback) {
  revoked_ = std::move(callback);
}

void AppleAuthManager::Update() {
  // The queue is moved out first because a callback may make a new request. That one lands in the
  // emptied due_ and waits for the next Update, instead of growing the vector under this loop.
  auto due = std::move(due_);
  due_.clear();
  for (auto& answer : due) answer();
  // Checked after the queued answers, so a revocation made by one of their callbacks is reported
  // in the same pass. Several since the last Update give one call: going from 1 to 3 reports once.
  // They count as seen even with no callback set, so one set later is not told of them.
  if (revocationsSeen_ < S().revocations) {
    revocationsSeen_ = S().revocations;
    if (revoked_) revoked_("Credentials revoked");
  }
}

void AppleAuthManager::SetPlatformSupported(bool supported) { S().supported = supported; }
void AppleAuthManager::SetAnswer(Operation operation, ProviderAnswer answer) { S().answers.Set(operation, answer); }
void AppleAuthManager::SetQuickLoginGivesPassword(bool password) { S().quickGivesPassword = password; }
void AppleAuthManager::SetAppleId(const ProviderAccount& appleId) { ProviderAccounts::SetDevice(kProvider, appleId); }
ProviderAccount AppleAuthManager::AppleId() { return ProviderAccounts::Device(kProvider); }
// Changes the stored state only: the authorised flag stays, so quick login is unaffected, and no
// revocation is reported.
void AppleAuthManager::SetCredentialState(const std::string& userId, CredentialState state) { StoreState(userId, state); }

// Acts on the device's current Apple ID. Managers learn of it from the raised count at their next
// Update, when the state and the flag are already changed.
void AppleAuthManager::RevokeCredentials() {
  StoreState(AppleId().Id, CredentialState::Revoked);
  ProviderAccounts::SetFlag(kProvider, kAuthorized, false);
  ++S().revocations;
}

}  // namespace platform::signin
