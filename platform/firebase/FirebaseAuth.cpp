/*
 * Keeps user accounts as JSON records in AccountStore and implements sign-in, linking, password,
 * mail-code and deletion operations on them. An account is stored under its uid, and two index
 * kinds lead to that uid: one from a lower-cased address, one from a provider identity. Most
 * operations first await FirebaseFaults::Enter, then check their input and load the account,
 * change that copy and save it. Related writes are grouped in AccountStore::Atomically, because
 * account, index entries and current user have to agree. Refusals are thrown as
 * FirebaseAuthException, while SignOut and SetCurrentUser log their failures instead.
 */
#include "platform/firebase/FirebaseAuth.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/firebase/AccountStore.h"
#include "platform/signin/GameCenter.h"
#include "platform/signin/ProviderAccounts.h"

namespace platform::firebase {

using nlohmann::json;

namespace {

// Record kinds in AccountStore. The email and identity entries hold nothing but a uid, so code
// that creates or erases an account has to keep them in step with it.
constexpr const char* kAccount = "auth.account";
constexpr const char* kEmail = "auth.email";        // lower-case address -> uid
constexpr const char* kIdentity = "auth.identity";  // provider id + "\n" + provider's user id -> uid
constexpr const char* kMail = "auth.mail";          // link code -> what the link does
// Used for new hashes, and as the fallback for a stored hash that doesn't name its own rounds.
constexpr int kHashRounds = 10000;
constexpr size_t kMinPasswordLength = 6;
// How long a sign-in counts as recent for the operations that need one.
constexpr int64_t kRecentTicks = 5LL * 60 * 10'000'000;

[[noreturn]] void Refuse(AuthError code, const std::string& message) { throw FirebaseAuthException(code, message); }

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// One "@" with a name before it and a dotted domain after it, no blanks.
bool WellFormedEmail(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
  const std::string domain = email.substr(at + 1);
  const auto dot = domain.find('.');
  // An empty domain has no dot and returns at the first test, so domain.back() never runs on an
  // empty string.
  if (dot == std::string::npos || dot == 0 || domain.back() == '.') return false;
  return std::none_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c) || c < 0x20; });
}

// The empty case comes first so that it gives MissingEmail; WellFormedEmail would reject it too,
// but as InvalidEmail.
void CheckEmail(const std::string& email) {
  if (email.empty()) Refuse(AuthError::MissingEmail, "An email address must be provided.");
  if (!WellFormedEmail(email)) Refuse(AuthError::InvalidEmail, "The email address is badly formatted.");
}

void CheckNewPassword(const std::string& password) {
  if (password.empty()) Refuse(AuthError::MissingPassword, "A password must be provided.");
  // The message spells out the limit, so it has to change together with kMinPasswordLength.
  if (password.size() < kMinPasswordLength)
    Refuse(AuthError::WeakPassword, "The password must be 6 characters long or more.");
}

// Reads two digits per byte: "0AFF" gives 0x0A, 0xFF. A last unpaired digit is dropped, and text
// that std::stoi can't read throws, which PasswordMatches turns into a mismatch. Writing the bound
// as i + 1 < size also avoids the unsigned wrap that size() - 1 would have on an empty string.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A new random salt on each call gives equal passwords different hashes. The rounds are stored
// beside the hash, so raising kHashRounds later leaves existing passwords verifiable.
json HashPassword(const std::string& password) {
  const auto salt = Crypto::RandomBytes(16);
  const auto hash = Crypto::DeriveKey(password, salt, kHashRounds);
  return json{{"salt", Crypto::ToHexUpper(salt)}, {"hash", Crypto::ToHexUpper(hash)}, {"rounds", kHashRounds}};
}

// Derives a key from the given password with the stored salt and rounds, then compares it with the
// stored hash. An account without a password record, an empty password or an unreadable record all
// count as no match rather than as an error.
bool PasswordMatches(const json& account, const std::string& password) {
  const auto it = account.find("password");
  if (it == account.end() || !it->is_object() || password.empty()) return false;
  try {
    const auto salt = FromHex(it->value("salt", ""));
    const auto expected = FromHex(it->value("hash", ""));
    const auto hash = Crypto::DeriveKey(password, salt, it->value("rounds", kHashRounds));
    // The loop below indexes both arrays with one counter, so their lengths must be equal first.
    if (expected.size() != hash.size()) return false;
    // Differences are gathered with OR over the full length instead of stopping at the first one,
    // so the loop's running time doesn't depend on where the bytes differ.
    uint8_t diff = 0;
    for (size_t i = 0; i < hash.size(); ++i) diff |= static_cast<uint8_t>(hash[i] ^ expected[i]);
    return diff == 0;
  } catch (const std::exception&) {
    return false;
  }
}

int64_t NowTicks() { return Calendar::UtcNow().Ticks(); }

json ToJson(const UserInfo& info) {
  return json{{"providerId", info.ProviderId}, {"uid", info.UserId},     {"displayName", info.DisplayName},
              {"email", info.Email},           {"photoUrl", info.PhotoUrl}};
}

// Absent fields get defaults, so sparse records still load; a record without "anonymous" counts as
// anonymous. The password hash and lastSignIn are not carried into FirebaseUser.
FirebaseUser ToUser(const json& a) {
  FirebaseUser user;
  user.UserId = a.value("uid", "");
  user.DisplayName = a.value("displayName", "");
  user.Email = a.value("email", "");
  user.PhotoUrl = a.value("photoUrl", "");
  user.IsEmailVerified = a.value("emailVerified", false);
  user.IsAnonymous = a.value("anonymous", true);
  if (const auto it = a.find("providers"); it != a.end() && it->is_array())
    for (const auto& p : *it) {
      if (p.is_string()) {  // the form of older files: provider ids alone
        user.ProviderData.push_back({p.get<std::string>()});
      } else if (p.is_object()) {
        user.ProviderData.push_back({p.value("providerId", ""), p.value("uid", ""), p.value("displayName", ""),
                                     p.value("email", ""), p.value("photoUrl", "")});
      }
    }
  return user;
}

// Builds a whole new record, stamped as signed in now and without a password. Code that replaces
// an existing account with it must carry the password over itself, as SetCurrentUser does.
json ToAccount(const FirebaseUser& user) {
  json providers = json::array();
  for (const auto& p : user.ProviderData) providers.push_back(ToJson(p));
  return json{{"uid", user.UserId},          {"displayName", user.DisplayName},         {"email", user.Email},
              {"photoUrl", user.PhotoUrl},   {"emailVerified", user.IsEmailVerified}, {"anonymous", user.IsAnonymous},
              {"providers", providers},      {"lastSignIn", NowTicks()}};
}

// Accepts both stored forms of a provider entry, the object and the bare id string that ToUser
// also reads.
bool HasProvider(const json& account, const std::string& providerId) {
  const auto it = account.find("providers");
  if (it == account.end() || !it->is_array()) return false;
  return std::any_of(it->begin(), it->end(), [&](const json& p) {
    return (p.is_object() && p.value("providerId", "") == providerId) || (p.is_string() && p == providerId);
  });
}

// The line break keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise share
// the key "abc".
std::string IdentityKey(const std::string& provider, const std::string& subject) { return provider + "\n" + subject; }

// Looks up either index, chosen by kind. A malformed entry is treated like an absent one.
std::optional<std::string> UidOf(const char* kind, const std::string& key) {
  const auto entry = AccountStore::Get(kind, key);
  if (!entry || !entry->is_object() || !entry->contains("uid")) return std::nullopt;
  return entry->value("uid", "");
}

// The account of a uid; one kept only as the signed-in user of an older file is taken over.
std::optional<json> LoadAccount(const std::string& uid) {
  if (auto account = AccountStore::Get(kAccount, uid)) return account;
  const auto current = AccountStore::Current();
  // The round trip through ToUser and ToAccount turns old string-only providers into objects and
  // fills in missing fields. Nothing is written here; the record is stored once a caller saves it.
  if (current && current->is_object() && current->value("uid", "") == uid) return ToAccount(ToUser(*current));
  return std::nullopt;
}

json RequireAccount(const FirebaseUser& user) {
  auto account = LoadAccount(user.UserId);
  if (!account) Refuse(AuthError::UserNotFound, "There is no user record corresponding to this identifier.");
  return *account;
}

void SaveAccount(const json& account) { AccountStore::Put(kAccount, account.value("uid", ""), account); }

// Only the uid is stored, so CurrentUser reads the account itself and sees later changes to it.
void MakeCurrent(const json& account) { AccountStore::SetCurrent(json{{"uid", account.value("uid", "")}}); }

// The window is 3,000,000,000 ticks, its end included. An account without lastSignIn counts from
// tick 0 and so is not recent.
bool Recent(const json& account) { return NowTicks() - account.value("lastSignIn", int64_t{0}) <= kRecentTicks; }

void RequireRecent(const json& account) {
  if (!Recent(account))
    Refuse(AuthError::RequiresRecentLogin,
           "This operation is sensitive and requires recent authentication. Log in again before retrying.");
}

// Changes only the JSON in memory, so the caller must save it. It doesn't look for duplicates:
// callers either start from a new account or ask HasProvider first.
void AddProvider(json& account, const UserInfo& info) {
  if (!account["providers"].is_array()) account["providers"] = json::array();
  account["providers"].push_back(ToJson(info));
  account["anonymous"] = false;
}

// Whom a provider credential proves; InvalidCredential when its provider never issued it.
signin::ProviderAccounts::Claims Verify(const Credential& credential) {
  const std::string& provider = credential.Provider();
  // Facebook credentials are made with an access token alone; the others keep their proof in the
  // ID token field, including the server auth code of Play Games.
  const bool byAccessToken = provider == FacebookAuthProvider::ProviderId;
  const std::string& token = byAccessToken ? credential.AccessToken() : credential.IdToken();
  auto claims = signin::ProviderAccounts::Redeem(token);
  // The provider comparison stops a token issued for one provider from being presented under
  // another's id. The null test must stay first, as the rest dereferences claims.
  if (!claims || claims->provider != provider || claims->account.Id.empty())
    Refuse(AuthError::InvalidCredential, "The supplied auth credential is malformed or has expired.");
  if (provider == OAuthProvider::AppleProviderId) {
    // The token carries the SHA-256 of the raw nonce; only the holder of the raw nonce may use it.
    const std::string& raw = credential.RawNonce();
    const auto digest = Crypto::Sha256(std::span(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()));
    // Both digests are lower-cased because ToHexUpper writes capitals and the token may not. An
    // empty raw nonce is refused whatever the token carries.
    if (raw.empty() || Lower(Crypto::ToHexUpper(digest)) != Lower(claims->nonce))
      Refuse(AuthError::InvalidCredential, "The nonce of the credential does not match its identity token.");
  }
  return *claims;
}

UserInfo InfoOf(const std::string& provider, const signin::ProviderAccount& account) {
  return UserInfo{provider, account.Id, account.DisplayName, account.Email, account.PhotoUrl};
}

// The address becomes the account's when no other account has it.
void TakeEmail(json& account, const std::string& email, bool verified) {
  // An account that already has an address keeps it, along with its verified flag. If another
  // account owns the address, this returns quietly; callers that must report that case check UidOf
  // beforehand.
  if (email.empty() || !account.value("email", "").empty()) return;
  const std::string key = Lower(email);
  if (UidOf(kEmail, key)) return;
  account["email"] = email;
  account["emailVerified"] = verified;
  // The index entry is written at once but the changed account is not, so the caller has to save
  // it within the same Atomically block.
  AccountStore::Put(kEmail, key, json{{"uid", account.value("uid", "")}});
}

// Nothing leaves the machine: the mail is a record keyed by its random code. The kind strings must
// match those that TakeMail's callers and SentMails compare with.
std::string SendMail(FirebaseAuth::Mail::Kind kind, const json& account) {
  const std::string code = RandomId(32);
  AccountStore::Put(kMail, code,
                    json{{"kind", kind == FirebaseAuth::Mail::Kind::VerifyEmail ? "verifyEmail" : "resetPassword"},
                         {"uid", account.value("uid", "")},
                         {"email", account.value("email", "")}});
  return code;
}

// Only reads and checks the record. The caller erases it together with the account change, so an
// operation that is refused later leaves the code usable.
json TakeMail(const std::string& code, const char* kind) {
  const auto mail = AccountStore::Get(kMail, code);
  if (code.empty() || !mail || mail->value("kind", "") != kind)
    Refuse(AuthError::InvalidActionCode, "The action code is invalid. It may be malformed, expired or already used.");
  return *mail;
}

// A missing index entry and an entry whose account is gone give the same refusal.
json AccountOfEmail(const std::string& email) {
  const auto uid = UidOf(kEmail, Lower(email));
  auto account = uid ? LoadAccount(*uid) : std::nullopt;
  if (!account) Refuse(AuthError::UserNotFound, "There is no user record corresponding to this identifier.");
  return *account;
}

}  // namespace

std::string ToString(AuthError error) {
  // There is no default case, so compilers can warn when a new enumerator lacks its name. Unnamed
  // values fall through to their number.
  switch (error) {
    case AuthError::None: return "None";
    case AuthError::Failure: return "Failure";
    case AuthError::InvalidCredential: return "InvalidCredential";
    case AuthError::EmailAlreadyInUse: return "EmailAlreadyInUse";
    case AuthError::RequiresRecentLogin: return "RequiresRecentLogin";
    case AuthError::CredentialAlreadyInUse: return "CredentialAlreadyInUse";
    case AuthError::InvalidEmail: return "InvalidEmail";
    case AuthError::WrongPassword: return "WrongPassword";
    case AuthError::UserNotFound: return "UserNotFound";
    case AuthError::ProviderAlreadyLinked: return "ProviderAlreadyLinked";
    case AuthError::UserMismatch: return "UserMismatch";
    case AuthError::WeakPassword: return "WeakPassword";
    case AuthError::NoSignedInUser: return "NoSignedInUser";
    case AuthError::InvalidActionCode: return "InvalidActionCode";
    case AuthError::MissingEmail: return "MissingEmail";
    case AuthError::MissingPassword: return "MissingPassword";
    case AuthError::InvalidProviderId: return "InvalidProviderId";
    case AuthError::UnverifiedEmail: return "UnverifiedEmail";
  }
  return std::to_string(static_cast<int>(error));
}

// Tests only that the needed fields are filled; whether they prove anything is decided by Verify
// or PasswordMatches.
bool Credential::IsValid() const {
  if (provider_ == EmailAuthProvider::ProviderId) return !email_.empty() && !password_.empty();
  if (provider_ == FacebookAuthProvider::ProviderId) return !accessToken_.empty();
  return !provider_.empty() && !idToken_.empty();
}

Credential GoogleAuthProvider::GetCredential(std::string idToken, std::string accessToken) {
  Credential c;
  c.provider_ = ProviderId;
  c.idToken_ = std::move(idToken);
  c.accessToken_ = std::move(accessToken);
  return c;
}

Credential PlayGamesAuthProvider::GetCredential(std::string serverAuthCode) {
  Credential c;
  c.provider_ = ProviderId;
  // The code travels in the ID token field, where IsValid and Verify look for it.
  c.idToken_ = std::move(serverAuthCode);
  return c;
}

Credential FacebookAuthProvider::GetCredential(std::string accessToken) {
  Credential c;
  c.provider_ = ProviderId;
  c.accessToken_ = std::move(accessToken);
  return c;
}

Credential OAuthProvider::GetCredential(std::string providerId, std::string idToken, std::string rawNonce,
                                        std::string accessToken) {
  Credential c;
  c.provider_ = std::move(providerId);
  c.idToken_ = std::move(idToken);
  c.rawNonce_ = std::move(rawNonce);
  c.accessToken_ = std::move(accessToken);
  return c;
}

Credential EmailAuthProvider::GetCredential(std::string email, std::string password) {
  Credential c;
  c.provider_ = ProviderId;
  c.email_ = std::move(email);
  c.password_ = std::move(password);
  return c;
}

Task<Credential> GameCenterAuthProvider::GetCredentialAsync() {
  using signin::GameCenter;
  using signin::ProviderAnswer;
  const auto answer = GameCenter::Answer(GameCenter::Operation::Credential);
  // Suspends on an answer that never comes, so the code below is not reached in this case.
  if (answer == ProviderAnswer::Never) co_return co_await signin::NeverAnswered<Credential>();
  co_await NextFrame();
  // The sign-in state is read after the frame has passed, so a player who signs out in between is
  // refused.
  if (answer != ProviderAnswer::Normal || !GameCenter::IsAuthenticated())
    throw FirebaseException("Game Center: the local player is not authenticated");
  Credential c;
  c.provider_ = ProviderId;
  c.idToken_ = signin::ProviderAccounts::IssueToken(ProviderId, GameCenter::LocalPlayer(), "", true);
  co_return c;
}

// Prefers the stored account and falls back to the current-user record itself, which in older
// files holds the whole user.
std::optional<FirebaseUser> FirebaseAuth::CurrentUser() {
  const auto current = AccountStore::Current();
  if (!current || !current->is_object() || current->value("uid", "").empty()) return std::nullopt;
  if (auto account = AccountStore::Get(kAccount, current->value("uid", ""))) return ToUser(*account);
  return ToUser(*current);
}

Task<FirebaseUser> FirebaseAuth::SignInAnonymouslyAsync() {
  co_await FirebaseFaults::Enter(FirebaseOperation::SignIn);
  // Returning the existing anonymous user keeps repeated calls from leaving a trail of unused
  // accounts.
  if (auto current = CurrentUser(); current && current->IsAnonymous) co_return *current;
  FirebaseUser user;
  user.UserId = RandomId(28);
  AccountStore::Atomically([&] {
    const json account = ToAccount(user);
    SaveAccount(account);
    MakeCurrent(account);
  });
  co_return user;
}

Task<FirebaseUser> FirebaseAuth::SignInWithCredentialAsync(Credential credential) {
  co_await FirebaseFaults::Enter(FirebaseOperation::SignIn);
  if (credential.provider_ == EmailAuthProvider::ProviderId)
    co_return co_await SignInWithEmailAndPasswordAsync(credential.email_, credential.password_);
  // Runs before any write, so a refused credential leaves the store as it was.
  const auto claims = Verify(credential);
  json account;
  AccountStore::Atomically([&] {
    const std::string identity = IdentityKey(credential.provider_, claims.account.Id);
    std::optional<json> known;
    // An identity entry whose account no longer loads leaves known empty. The player then gets a
    // new account, and the Put below points the identity to it.
    if (const auto uid = UidOf(kIdentity, identity)) known = LoadAccount(*uid);
    if (known) {
      account = *known;
    } else {
      FirebaseUser user;
      user.UserId = RandomId(28);
      user.IsAnonymous = false;
      user.DisplayName = claims.account.DisplayName;
      user.PhotoUrl = claims.account.PhotoUrl;
      account = ToAccount(user);
      AddProvider(account, InfoOf(credential.provider_, claims.account));
      // An address vouched for by the provider counts as verified. If another account already has
      // it, the new account is still created, just without an address; the two are not merged.
      TakeEmail(account, claims.account.Email, true);
      AccountStore::Put(kIdentity, identity, json{{"uid", user.UserId}});
    }
    // Refreshed for known accounts too, as RequireRecent measures from this value. A known
    // account's name and photo are not updated from the claims.
    account["lastSignIn"] = NowTicks();
    SaveAccount(account);
    MakeCurrent(account);
  });
  co_return ToUser(account);
}

Task<FirebaseUser> FirebaseAuth::SignInWithEmailAndPasswordAsync(std::string email, std::string password) {
  co_await FirebaseFaults::Enter(FirebaseOperation::SignIn);
  CheckEmail(email);
  if (password.empty()) Refuse(AuthError::MissingPassword, "A password must be provided.");
  json account = AccountOfEmail(email);
  // An account that has only provider sign-ins holds no password and ends here as well.
  if (!PasswordMatches(account, password))
    Refuse(AuthError::WrongPassword, "The password is invalid or the user does not have a password.");
  account["lastSignIn"] = NowTicks();
  AccountStore::Atomically([&] {
    SaveAccount(account);
    MakeCurrent(account);
  });
  co_return ToUser(account);
}

Task<FirebaseUser> FirebaseAuth::CreateUserWithEmailAndPasswordAsync(std::string email, std::string password) {
  co_await FirebaseFaults::Enter(FirebaseOperation::AccountCreate);
  CheckEmail(email);
  CheckNewPassword(password);
  json account;
  AccountStore::Atomically([&] {
    // Checked here because TakeEmail would skip a taken address without an error and leave an
    // account that can't be found by it.
    if (UidOf(kEmail, Lower(email)))
      Refuse(AuthError::EmailAlreadyInUse, "The email address is already in use by another account.");
    FirebaseUser user;
    user.UserId = RandomId(28);
    user.IsAnonymous = false;
    account = ToAccount(user);
    account["password"] = HashPassword(password);
    // For the password provider the address serves as the provider's user id, so it fills both
    // fields.
    AddProvider(account, UserInfo{EmailAuthProvider::ProviderId, email, "", email, ""});
    TakeEmail(account, email, false);
    SaveAccount(account);
    MakeCurrent(account);
  });
  co_return ToUser(account);
}

Task<void> FirebaseAuth::SendPasswordResetEmailAsync(std::string email) {
  co_await FirebaseFaults::Enter(FirebaseOperation::PasswordReset);
  CheckEmail(email);
  SendMail(Mail::Kind::PasswordReset, AccountOfEmail(email));
}

Task<std::vector<std::string>> FirebaseAuth::FetchProvidersForEmailAsync(std::string email) {
  co_await FirebaseFaults::Enter(FirebaseOperation::ProvidersFetch);
  CheckEmail(email);
  std::vector<std::string> providers;
  const auto uid = UidOf(kEmail, Lower(email));
  // An unknown address gives an empty list, not a UserNotFound refusal.
  if (const auto account = uid ? LoadAccount(*uid) : std::nullopt)
    for (const auto& info : ToUser(*account).ProviderData) providers.push_back(info.ProviderId);
  co_return providers;
}

// Clears only the current-user record; the account stays and can be signed in to again. A storage
// failure is logged, so callers get no sign of it.
void FirebaseAuth::SignOut() {
  try {
    AccountStore::SetCurrent(std::nullopt);
  } catch (const std::exception& e) {
    Log::Error(std::string("Firebase (local): the sign-out could not be kept: ") + e.what());
  }
}

Task<std::string> FirebaseAuth::TokenAsync(bool forceRefresh) {
  co_await FirebaseFaults::Enter(FirebaseOperation::IdToken);
  const auto user = CurrentUser();
  if (!user) throw FirebaseException("no user is signed in");
  // Built anew on each call: uid "abc" at tick 5 gives "local.abc.5".
  co_return "local." + user->UserId + "." + std::to_string(Calendar::UtcNow().Ticks());
}

Task<FirebaseUser> FirebaseAuth::LinkWithCredentialAsync(FirebaseUser user, Credential credential) {
  co_await FirebaseFaults::Enter(FirebaseOperation::Link);
  json account = RequireAccount(user);
  // The reference stays valid across suspensions because credential is a by-value parameter kept
  // in the coroutine's frame.
  const std::string& provider = credential.provider_;
  if (HasProvider(account, provider))
    Refuse(AuthError::ProviderAlreadyLinked, "User has already been linked to the given provider.");
  if (provider == EmailAuthProvider::ProviderId) {
    CheckEmail(credential.email_);
    CheckNewPassword(credential.password_);
    AccountStore::Atomically([&] {
      // Three cases: an address with no owner is claimed below, one already owned by this user
      // keeps its entry, and one owned by someone else is refused.
      const auto owner = UidOf(kEmail, Lower(credential.email_));
      if (owner && *owner != user.UserId)
        Refuse(AuthError::EmailAlreadyInUse, "The email address is already in use by another account.");
      account["password"] = HashPassword(credential.password_);
      AddProvider(account, UserInfo{provider, credential.email_, "", credential.email_, ""});
      if (!owner) TakeEmail(account, credential.email_, false);
      SaveAccount(account);
    });
    co_return ToUser(account);
  }
  const auto claims = Verify(credential);
  AccountStore::Atomically([&] {
    const std::string identity = IdentityKey(provider, claims.account.Id);
    // Asked inside the block that writes the entry, before the account is touched, so an identity
    // is not moved from one account to another.
    if (UidOf(kIdentity, identity))
      Refuse(AuthError::CredentialAlreadyInUse, "This credential is already associated with a different user account.");
    AddProvider(account, InfoOf(provider, claims.account));
    // Linking succeeds even if the provider's address is taken or the account has one already; the
    // account's address then stays as it is.
    TakeEmail(account, claims.account.Email, true);
    AccountStore::Put(kIdentity, identity, json{{"uid", user.UserId}});
    SaveAccount(account);
  });
  co_return ToUser(account);
}

Task<void> FirebaseAuth::ReauthenticateAsync(FirebaseUser user, Credential credential) {
  co_await FirebaseFaults::Enter(FirebaseOperation::Reauthenticate);
  json account = RequireAccount(user);
  if (credential.provider_ == EmailAuthProvider::ProviderId) {
    CheckEmail(credential.email_);
    const auto owner = UidOf(kEmail, Lower(credential.email_));
    if (!owner) Refuse(AuthError::UserNotFound, "There is no user record corresponding to this identifier.");
    if (*owner != user.UserId)
      Refuse(AuthError::UserMismatch, "The supplied credentials do not correspond to the previously signed in user.");
    if (!PasswordMatches(account, credential.password_))
      Refuse(AuthError::WrongPassword, "The password is invalid or the user does not have a password.");
  } else {
    const auto claims = Verify(credential);
    // An unknown identity yields an empty optional, which is unequal to every uid, so it is
    // refused as UserMismatch too.
    if (UidOf(kIdentity, IdentityKey(credential.provider_, claims.account.Id)) != user.UserId)
      Refuse(AuthError::UserMismatch, "The supplied credentials do not correspond to the previously signed in user.");
  }
  // This stamp is what lets UpdatePasswordAsync and DeleteAsync pass RequireRecent afterwards.
  account["lastSignIn"] = NowTicks();
  SaveAccount(account);
}

Task<void> FirebaseAuth::UpdatePasswordAsync(FirebaseUser user, std::string password) {
  co_await FirebaseFaults::Enter(FirebaseOperation::PasswordUpdate);
  json account = RequireAccount(user);
  // Comes before the recency test, so a weak password is reported without first making the player
  // log in again.
  CheckNewPassword(password);
  RequireRecent(account);
  account["password"] = HashPassword(password);
  const std::string email = account.value("email", "");
  // Gives an account that came from another provider the password provider as well, since its
  // address can now be used to sign in. Without an address only the hash is stored.
  if (!email.empty() && !HasProvider(account, EmailAuthProvider::ProviderId))
    AddProvider(account, UserInfo{EmailAuthProvider::ProviderId, email, "", email, ""});
  SaveAccount(account);
}

Task<void> FirebaseAuth::UpdateUserProfileAsync(FirebaseUser user, UserProfile profile) {
  co_await FirebaseFaults::Enter(FirebaseOperation::ProfileUpdate);
  json account = RequireAccount(user);
  // An unset field leaves the stored value alone, while an empty string overwrites it.
  if (profile.DisplayName) account["displayName"] = *profile.DisplayName;
  if (profile.PhotoUrl) account["photoUrl"] = *profile.PhotoUrl;
  SaveAccount(account);
}

Task<void> FirebaseAuth::SendEmailVerificationAsync(FirebaseUser user) {
  co_await FirebaseFaults::Enter(FirebaseOperation::EmailVerification);
  const json account = RequireAccount(user);
  if (account.value("email", "").empty()) Refuse(AuthError::MissingEmail, "The user has no email address.");
  SendMail(Mail::Kind::VerifyEmail, account);
}

Task<void> FirebaseAuth::DeleteAsync(FirebaseUser user) {
  co_await FirebaseFaults::Enter(FirebaseOperation::AccountDelete);
  const json account = RequireAccount(user);
  RequireRecent(account);
  AccountStore::Atomically([&] {
    const std::string email = account.value("email", "");
    // The entry is erased only if it points to this user, because SetCurrentUser can store an
    // account whose address is indexed for another one.
    if (!email.empty() && UidOf(kEmail, Lower(email)) == user.UserId) AccountStore::Erase(kEmail, Lower(email));
    // The password provider is skipped because it has no identity entry; its address was handled
    // above.
    for (const auto& info : ToUser(account).ProviderData)
      if (info.ProviderId != EmailAuthProvider::ProviderId)
        AccountStore::Erase(kIdentity, IdentityKey(info.ProviderId, info.UserId));
    // Pending codes go with the account, so no link is left that names a deleted uid.
    for (const auto& [code, mail] : AccountStore::List(kMail))
      if (mail.value("uid", "") == user.UserId) AccountStore::Erase(kMail, code);
    AccountStore::Erase(kAccount, user.UserId);
    const auto current = AccountStore::Current();
    if (current && current->is_object() && current->value("uid", "") == user.UserId) AccountStore::SetCurrent(std::nullopt);
  });
}

// Lists what is still stored, so mails whose code was used are gone. A kind other than
// "verifyEmail" is shown as a password reset.
std::vector<FirebaseAuth::Mail> FirebaseAuth::SentMails() {
  std::vector<Mail> mails;
  for (const auto& [code, mail] : AccountStore::List(kMail))
    mails.push_back({mail.value("kind", "") == "verifyEmail" ? Mail::Kind::VerifyEmail : Mail::Kind::PasswordReset,
                     mail.value("email", ""), code});
  return mails;
}

Task<void> FirebaseAuth::ApplyActionCodeAsync(std::string code) {
  co_await FirebaseFaults::Enter(FirebaseOperation::EmailVerification);
  const json mail = TakeMail(code, "verifyEmail");
  auto account = LoadAccount(mail.value("uid", ""));
  if (!account) Refuse(AuthError::UserNotFound, "There is no user record corresponding to this identifier.");
  (*account)["emailVerified"] = true;
  // Erasing the code along with the save is what makes the link work once.
  AccountStore::Atomically([&] {
    SaveAccount(*account);
    AccountStore::Erase(kMail, code);
  });
}

Task<void> FirebaseAuth::ConfirmPasswordResetAsync(std::string code, std::string newPassword) {
  co_await FirebaseFaults::Enter(FirebaseOperation::PasswordReset);
  const json mail = TakeMail(code, "resetPassword");
  // A refusal here leaves the code in place, so the player can try again with a longer password.
  CheckNewPassword(newPassword);
  auto account = LoadAccount(mail.value("uid", ""));
  if (!account) Refuse(AuthError::UserNotFound, "There is no user record corresponding to this identifier.");
  (*account)["password"] = HashPassword(newPassword);
  // Following the link proves the address.
  (*account)["emailVerified"] = true;
  const std::string email = account->value("email", "");
  // An account created through another provider gains password sign-in by following a reset link.
  if (!HasProvider(*account, EmailAuthProvider::ProviderId))
    AddProvider(*account, UserInfo{EmailAuthProvider::ProviderId, email, "", email, ""});
  AccountStore::Atomically([&] {
    SaveAccount(*account);
    AccountStore::Erase(kMail, code);
  });
}

void FirebaseAuth::SetCurrentUser(const FirebaseUser& user) {
  try {
    AccountStore::Atomically([&] {
      json account = ToAccount(user);
      // ToAccount produces no password, so without this step replacing the account would lose it.
      if (const auto old = AccountStore::Get(kAccount, user.UserId); old && old->contains("password"))
        account["password"] = (*old)["password"];
      // An address already indexed keeps its owner, whereas the identity entries below are
      // overwritten to point to this user.
      if (!user.Email.empty() && !UidOf(kEmail, Lower(user.Email)))
        AccountStore::Put(kEmail, Lower(user.Email), json{{"uid", user.UserId}});
      // Entries without a user id, such as those read from the older string form, can't form an
      // identity key and are passed over.
      for (const auto& info : user.ProviderData)
        if (!info.UserId.empty() && info.ProviderId != EmailAuthProvider::ProviderId)
          AccountStore::Put(kIdentity, IdentityKey(info.ProviderId, info.UserId), json{{"uid", user.UserId}});
      SaveAccount(account);
      MakeCurrent(account);
    });
  } catch (const std::exception& e) {
    Log::Error(std::string("Firebase (local): the user could not be kept: ") + e.what());
  }
}

}  // namespace platform::firebase
