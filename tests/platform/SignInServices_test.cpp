// The local authentication service and sign-in providers: e-mail accounts with their verification
// and reset links and the service's error codes, passwords kept only as salted hashes, provider
// credentials proven by the providers' own tokens (Apple's bound to the SHA-256 of the raw nonce),
// linking, re-authentication, password changes, deletion, everything kept across runs; Apple's
// answers only through the manager's update; the Facebook SDK's Graph answered from its table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/Crypto.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/analytics/FacebookSdk.h"
#include "platform/firebase/AccountStore.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/signin/AppleAuthManager.h"
#include "platform/signin/GoogleSignIn.h"
#include "platform/signin/PlayGamesPlatform.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/TaskAwait.h"

namespace platform_test {
namespace {

using test_support::Await;
using test_support::AuthRefusal;
namespace fb = platform::firebase;
namespace signin = platform::signin;
using fb::AuthError;
using fb::FirebaseAuth;

// The helpers go through the same public calls the tests check. They change the shared sign-in
// state, so the order in which a test calls them matters.
class SignInServicesTest : public test_support::EngineTest {
 protected:
  // Besides returning the user, this signs the new account in, replacing whoever was the current
  // user.
  fb::FirebaseUser Create(const std::string& email, const std::string& password) {
    return Await(FirebaseAuth::CreateUserWithEmailAndPasswordAsync(email, password));
  }
  // Walks all mails without stopping early, so a later mail of the same kind wins. With no such
  // mail the code is empty.
  std::string LastMailCode(fb::FirebaseAuth::Mail::Kind kind) {
    std::string code;
    for (const auto& mail : FirebaseAuth::SentMails())
      if (mail.kind == kind) code = mail.code;
    return code;
  }
  // A Google ID token for the account, as Google Sign-In hands it out.
  std::string GoogleToken(const signin::ProviderAccount& account) {
    // Sets the account and configuration first, because SignIn answers from them. Both are static
    // and stay in force after this returns.
    signin::GoogleSignIn::SetAccount(account);
    signin::GoogleSignInConfiguration configuration;
    // Asks for the ID token, which is what the callers pass on as the credential.
    configuration.RequestIdToken = true;
    signin::GoogleSignIn::set_Configuration(configuration);
    return Await(signin::GoogleSignIn::SignIn()).IdToken;
  }
  std::string FileBytes() {
    std::string all;
    // SQLite in write-ahead mode may hold recent changes in the -wal file until a checkpoint, so
    // reading the main file alone could miss them. A file that does not exist adds nothing.
    for (const char* name : {"firestore.db", "firestore.db-wal"}) {
      std::ifstream in(platform::Files::PersistentDataPath() / name, std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
  }
};

TEST_F(SignInServicesTest, EmailAccountsAreVerifiedThroughTheirLinkAndRefusalsCarryTheServicesCodes) {
  // The mixed case matters: the address is mailed as it was typed, yet other spellings of it have
  // to match the same account further down.
  const auto user = Create("Ann@Example.com", "secret1");
  EXPECT_FALSE(user.IsAnonymous);
  EXPECT_FALSE(user.IsEmailVerified);
  ASSERT_EQ(user.ProviderData.size(), 1u);
  EXPECT_EQ(user.ProviderData[0].ProviderId, "password");
  ASSERT_TRUE(FirebaseAuth::CurrentUser());
  EXPECT_EQ(FirebaseAuth::CurrentUser()->UserId, user.UserId) << "a new account is signed in";

  Await(FirebaseAuth::SendEmailVerificationAsync(user));
  const std::string code = LastMailCode(FirebaseAuth::Mail::Kind::VerifyEmail);
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(FirebaseAuth::SentMails().back().email, "Ann@Example.com");
  // The verification shows on CurrentUser and not on the user object from before, which is a copy
  // taken at creation.
  Await(FirebaseAuth::ApplyActionCodeAsync(code));
  EXPECT_TRUE(FirebaseAuth::CurrentUser()->IsEmailVerified);
  EXPECT_EQ(AuthRefusal(FirebaseAuth::ApplyActionCodeAsync(code)), AuthError::InvalidActionCode) << "a link works once";

  struct Case {
    std::string email, password;
    AuthError code;
  };
  // Each sign-in case has one thing wrong. An empty address and a malformed one have different
  // codes, as do an unknown account and a wrong password.
  for (const Case& c : {Case{"", "secret1", AuthError::MissingEmail}, Case{"ann.example.com", "secret1", AuthError::InvalidEmail},
                        Case{"ann@example.com", "", AuthError::MissingPassword},
                        Case{"bob@example.com", "secret1", AuthError::UserNotFound},
                        Case{"ann@example.com", "secret2", AuthError::WrongPassword}})
    EXPECT_EQ(AuthRefusal(FirebaseAuth::SignInWithEmailAndPasswordAsync(c.email, c.password)), c.code) << c.email;
  // For new accounts the taken address is found in spite of its capitals, and the five-character
  // password is too weak, while the six-character ones used elsewhere are accepted.
  for (const Case& c : {Case{"ANN@example.com", "secret1", AuthError::EmailAlreadyInUse},
                        Case{"carl@example.com", "12345", AuthError::WeakPassword},
                        Case{"carl@", "secret1", AuthError::InvalidEmail}})
    EXPECT_EQ(AuthRefusal(FirebaseAuth::CreateUserWithEmailAndPasswordAsync(c.email, c.password)), c.code) << c.email;

  // The address is matched whatever its case; an unverified account signs in as the service allows.
  FirebaseAuth::SignOut();
  EXPECT_EQ(Await(FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.COM", "secret1")).UserId, user.UserId);
  // This leaves Dan signed in rather than Ann, which is why the run after the reset starts with
  // his address.
  Create("dan@example.com", "secret1");
  EXPECT_FALSE(Await(FirebaseAuth::SignInWithEmailAndPasswordAsync("dan@example.com", "secret1")).IsEmailVerified);

  platform::Application::Reset();  // a new run on the same device
  ASSERT_TRUE(FirebaseAuth::CurrentUser());
  EXPECT_EQ(FirebaseAuth::CurrentUser()->Email, "dan@example.com");
  EXPECT_EQ(Await(FirebaseAuth::FetchProvidersForEmailAsync("ann@example.com")), std::vector<std::string>{"password"});
  // An unknown address is answered with an empty list, not with a refusal.
  EXPECT_TRUE(Await(FirebaseAuth::FetchProvidersForEmailAsync("eve@example.com")).empty());
}

TEST_F(SignInServicesTest, PasswordsAreKeptOnlyAsSaltedHashes) {
  const auto a = Create("a@example.com", "correct horse");
  const auto b = Create("b@example.com", "correct horse");
  // Reads the stored account record directly by user id. value() throws when there is no such
  // record, so a wrong key fails the test instead of comparing nothing.
  const auto stored = [](const std::string& uid) { return fb::AccountStore::Get("auth.account", uid).value()["password"]; };
  EXPECT_EQ(stored(a.UserId)["salt"].get<std::string>().size(), 32u);
  // Both accounts use one password, so equal salts would also give equal hashes and reveal that
  // the passwords match.
  EXPECT_NE(stored(a.UserId)["salt"], stored(b.UserId)["salt"]);
  EXPECT_NE(stored(a.UserId)["hash"], stored(b.UserId)["hash"]) << "one password, two salts, two hashes";
  // Looks through the raw database bytes, which also covers places other than the account record
  // read above.
  EXPECT_EQ(FileBytes().find("correct horse"), std::string::npos);
  EXPECT_NE(FileBytes().find("a@example.com"), std::string::npos) << "the file is the one read";
}

TEST_F(SignInServicesTest, ResetLinksReauthenticationAndRecentSignInGuardPasswordChanges) {
  // Puts the calendar under the test's control, so that the sign-in can grow old without real
  // waiting.
  platform::Application::UseVirtualCalendar(platform::DateTime(2024, 5, 1, 8, 0, 0, platform::DateTimeKind::Utc));
  const auto user = Create("ann@example.com", "first1");
  EXPECT_EQ(AuthRefusal(FirebaseAuth::SendPasswordResetEmailAsync("nobody@example.com")), AuthError::UserNotFound);
  Await(FirebaseAuth::SendPasswordResetEmailAsync("ann@example.com"));
  const std::string code = LastMailCode(FirebaseAuth::Mail::Kind::PasswordReset);
  // A refused password must not use up the code: the same one succeeds in the next call and is
  // spent only then.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::ConfirmPasswordResetAsync(code, "short")), AuthError::WeakPassword);
  Await(FirebaseAuth::ConfirmPasswordResetAsync(code, "second2"));
  EXPECT_EQ(AuthRefusal(FirebaseAuth::ConfirmPasswordResetAsync(code, "third33")), AuthError::InvalidActionCode);
  // The reset replaced the password, so the first one is now as wrong as any other.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.com", "first1")), AuthError::WrongPassword);
  // This sign-in starts the period that the time step below lets run out.
  Await(FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.com", "second2"));

  // A change needs a sign-in of the last five minutes; re-authenticating renews it.
  Advance(301, 1.0);
  // 301 seconds have passed since the sign-in, one more than the 300 allowed. The new password is
  // strong enough, so only the age can be the reason.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::UpdatePasswordAsync(user, "third33")), AuthError::RequiresRecentLogin);
  // A failed attempt must not renew the sign-in.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::ReauthenticateAsync(user, fb::EmailAuthProvider::GetCredential("ann@example.com", "nope"))),
            AuthError::WrongPassword);
  // Bob has to exist with this password, or the credential would fail for that reason instead of
  // belonging to someone else. He also becomes the current user, while the calls below still act
  // on the user passed to them.
  Create("bob@example.com", "bobpass");
  EXPECT_EQ(AuthRefusal(FirebaseAuth::ReauthenticateAsync(user, fb::EmailAuthProvider::GetCredential("bob@example.com", "bobpass"))),
            AuthError::UserMismatch);
  Await(FirebaseAuth::ReauthenticateAsync(user, fb::EmailAuthProvider::GetCredential("ann@example.com", "second2")));
  // Now the answer is WeakPassword and no longer RequiresRecentLogin, which shows that
  // re-authenticating has renewed the sign-in.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::UpdatePasswordAsync(user, "tiny")), AuthError::WeakPassword);
  Await(FirebaseAuth::UpdatePasswordAsync(user, "third33"));
  EXPECT_EQ(Await(FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.com", "third33")).UserId, user.UserId);
}

TEST_F(SignInServicesTest, ProviderCredentialsSignInTheAccountTheirTokenProves) {
  const signin::ProviderAccount gina{"g-1", "Gina", "gina@example.com", "http://127.0.0.1/gina.png"};
  // The profile of the new account is filled from what the token says, not from anything passed
  // along with it.
  const auto first = Await(FirebaseAuth::SignInWithCredentialAsync(fb::GoogleAuthProvider::GetCredential(GoogleToken(gina), "")));
  EXPECT_FALSE(first.IsAnonymous);
  EXPECT_EQ(first.DisplayName, "Gina");
  EXPECT_EQ(first.Email, "gina@example.com");
  ASSERT_EQ(first.ProviderData.size(), 1u);
  EXPECT_EQ(first.ProviderData[0].ProviderId, "google.com");
  EXPECT_EQ(first.ProviderData[0].UserId, "g-1");
  EXPECT_EQ(first.ProviderData[0].PhotoUrl, "http://127.0.0.1/gina.png");
  // The same Google account later: the same user.
  FirebaseAuth::SignOut();
  // Fetches a fresh token for the same provider id; the id inside decides which user is signed in.
  EXPECT_EQ(Await(FirebaseAuth::SignInWithCredentialAsync(fb::GoogleAuthProvider::GetCredential(GoogleToken(gina), ""))).UserId,
            first.UserId);

  // Tokens nobody issued, or issued by another provider, prove nothing.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::SignInWithCredentialAsync(fb::GoogleAuthProvider::GetCredential("made-up", ""))),
            AuthError::InvalidCredential);
  // The token is genuine but was issued for Google, so presenting it as a Facebook credential has
  // to fail.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::SignInWithCredentialAsync(fb::FacebookAuthProvider::GetCredential(GoogleToken(gina)))),
            AuthError::InvalidCredential);

  // Apple's identity token carries the SHA-256 of the raw nonce: only the raw nonce opens it.
  const std::string raw = "raw-nonce-of-this-request";
  const auto digest = platform::Crypto::Sha256(std::span(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()));
  std::string hashed = platform::Crypto::ToHexUpper(digest);
  // ToHexUpper gives capitals, but the nonce in the token is compared as lower-case hex. Without
  // this loop even the raw nonce would be refused.
  for (auto& c : hashed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Issues the token directly, without an Apple login, so the test decides which nonce it carries.
  const std::string appleToken = signin::ProviderAccounts::IssueToken("apple.com", {"a-1", "Al", "", ""}, hashed);
  EXPECT_EQ(AuthRefusal(FirebaseAuth::SignInWithCredentialAsync(fb::OAuthProvider::GetCredential("apple.com", appleToken, "other", ""))),
            AuthError::InvalidCredential);
  // The service hashes what it is given, so the hashed nonce would be hashed a second time and no
  // longer match the token.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::SignInWithCredentialAsync(fb::OAuthProvider::GetCredential("apple.com", appleToken, hashed, ""))),
            AuthError::InvalidCredential)
      << "the hashed nonce is not the raw one";
  // The same token is accepted here after two refusals: a failed attempt does not use it up.
  EXPECT_EQ(Await(FirebaseAuth::SignInWithCredentialAsync(fb::OAuthProvider::GetCredential("apple.com", appleToken, raw, "")))
                .ProviderData[0]
                .ProviderId,
            "apple.com");

  // A Play Games server auth code is good for one sign-in.
  signin::PlayGamesPlatform::Activate();
  bool authenticated = false;
  signin::PlayGamesPlatform::Authenticate([&](signin::SignInStatus s) { authenticated = s == signin::SignInStatus::Success; });
  // The answer arrives in a later step, so the test keeps stepping until the callback has run.
  // Server access is requested only after that.
  ASSERT_TRUE(test_support::StepUntil([&] { return authenticated; }));
  std::string code;
  signin::PlayGamesPlatform::RequestServerSideAccess(true, [&](std::string c) { code = std::move(c); });
  ASSERT_TRUE(test_support::StepUntil([&] { return !code.empty(); }));
  // The first use spends the code, so the identical call after it is refused.
  Await(FirebaseAuth::SignInWithCredentialAsync(fb::PlayGamesAuthProvider::GetCredential(code)));
  EXPECT_EQ(AuthRefusal(FirebaseAuth::SignInWithCredentialAsync(fb::PlayGamesAuthProvider::GetCredential(code))),
            AuthError::InvalidCredential);
}

TEST_F(SignInServicesTest, LinkingAddsProvidersOnceAndNeverTakesAnotherAccountsIdentity) {
  const auto guest = Await(FirebaseAuth::SignInAnonymouslyAsync());
  const signin::ProviderAccount gina{"g-1", "Gina", "gina@example.com", ""};
  // Linking upgrades the guest in place: the user id stays the same, so whatever is stored under
  // it still belongs to the player.
  const auto linked =
      Await(FirebaseAuth::LinkWithCredentialAsync(guest, fb::GoogleAuthProvider::GetCredential(GoogleToken(gina), "")));
  EXPECT_EQ(linked.UserId, guest.UserId);
  EXPECT_FALSE(linked.IsAnonymous);
  EXPECT_EQ(linked.DisplayName, "") << "a link leaves the user's own profile to its owner";
  EXPECT_EQ(linked.ProviderData.at(0).DisplayName, "Gina");
  EXPECT_EQ(AuthRefusal(FirebaseAuth::LinkWithCredentialAsync(linked, fb::GoogleAuthProvider::GetCredential(GoogleToken(gina), ""))),
            AuthError::ProviderAlreadyLinked);

  // Creating this account also makes it the current user; the refusals below must leave it so.
  const auto other = Create("ann@example.com", "secret1");
  // Gina's identity already belongs to the former guest, so a second account cannot have it.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::LinkWithCredentialAsync(other, fb::GoogleAuthProvider::GetCredential(GoogleToken(gina), ""))),
            AuthError::CredentialAlreadyInUse);
  // The address is taken by the other account, and that decides the answer: the code is
  // EmailAlreadyInUse although the password given is wrong too.
  EXPECT_EQ(AuthRefusal(FirebaseAuth::LinkWithCredentialAsync(linked, fb::EmailAuthProvider::GetCredential("ann@example.com", "secret9"))),
            AuthError::EmailAlreadyInUse);
  EXPECT_EQ(FirebaseAuth::CurrentUser()->UserId, other.UserId) << "a refused link changes no one";

  // Deleting needs a recent sign-in, removes the account and frees its identities.
  Await(FirebaseAuth::DeleteAsync(other));
  // The deleted account was the current one, so nobody is signed in afterwards.
  EXPECT_FALSE(FirebaseAuth::CurrentUser());
  EXPECT_EQ(AuthRefusal(FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.com", "secret1")), AuthError::UserNotFound);
  // Works on the user passed in, although that user is not the one signed in.
  Await(FirebaseAuth::DeleteAsync(linked));
  // With the old account gone, the same Google identity creates a new user under a new id.
  EXPECT_NE(Await(FirebaseAuth::SignInWithCredentialAsync(fb::GoogleAuthProvider::GetCredential(GoogleToken(gina), ""))).UserId,
            guest.UserId);
}

TEST_F(SignInServicesTest, AppleAnswersOnlyThroughUpdateAndKeepsItsStatesAcrossRuns) {
  // Support has to be switched on again after each reset, as the second half of the test does.
  signin::AppleAuthManager::SetPlatformSupported(true);
  signin::AppleAuthManager::SetAppleId({"apple-7", "Al", "al@privaterelay.example", ""});
  signin::AppleAuthManager manager;
  std::vector<std::string> answers;
  // Shared by all requests: it records the error's name in the same list as the successes, so the
  // list also shows the order of the answers.
  const auto onError = [&](const signin::AppleError& e) { answers.push_back(signin::ToString(e.code)); };
  // Quick login needs an earlier authorisation. There is none yet, so it ends in Canceled through
  // onError, and the state request answers NotFound.
  manager.QuickLogin("n", "", [&](const signin::AppleCredential&) { answers.push_back("quick"); }, onError);
  manager.GetCredentialState("apple-7", [&](signin::CredentialState s) { answers.push_back(signin::ToString(s)); }, onError);
  Advance(0.5);
  EXPECT_TRUE(answers.empty()) << "nothing arrives without the manager's update";
  manager.Update();
  EXPECT_EQ(answers, (std::vector<std::string>{"Canceled", "NotFound"})) << "the app was never authorised";

  answers.clear();
  std::optional<signin::AppleCredential> full;
  // The full login grants the authorisation that the next run relies on. Its result goes to its
  // own variable, so the answers list stays empty.
  manager.LoginWithAppleId(signin::IncludeEmail | signin::IncludeFullName, "hashed", "",
                           [&](const signin::AppleCredential& c) { full = c; }, onError);
  manager.Update();
  ASSERT_TRUE(full && full->AppleId);
  EXPECT_EQ(full->AppleId->User, "apple-7");
  EXPECT_EQ(full->AppleId->Email, "al@privaterelay.example");
  const std::string token(full->AppleId->IdentityToken.begin(), full->AppleId->IdentityToken.end());
  // The manager puts the nonce into the token exactly as given; hashing it beforehand is up to the
  // caller.
  EXPECT_EQ(signin::ProviderAccounts::Redeem(token)->nonce, "hashed");

  platform::Application::Reset();
  signin::AppleAuthManager::SetPlatformSupported(true);
  // A new manager, as a new run would make one. The Apple ID is not set again, so both answers
  // below rest on what was kept.
  signin::AppleAuthManager next;
  std::string revoked;
  next.SetCredentialsRevokedCallback([&](std::string report) { revoked = std::move(report); });
  next.QuickLogin("n", "", [&](const signin::AppleCredential&) { answers.push_back("quick"); }, onError);
  next.GetCredentialState("apple-7", [&](signin::CredentialState s) { answers.push_back(signin::ToString(s)); }, onError);
  next.Update();
  EXPECT_EQ(answers, (std::vector<std::string>{"quick", "Authorized"}));
  // The report is delivered like any other answer, by the manager's next update, to the callback
  // registered above.
  signin::AppleAuthManager::RevokeCredentials();
  next.Update();
  EXPECT_FALSE(revoked.empty());
}

TEST_F(SignInServicesTest, FacebookLoginKeepsItsTokenAndTheGraphAnswersFromItsTable) {
  using platform::analytics::FacebookSdk;
  std::optional<FacebookSdk::Result> answer;
  const auto keep = [&](const FacebookSdk::Result& r) { answer = r; };
  FacebookSdk::API("/me?fields=id,name", keep);
  // Even the refusal comes through the callback in a later step, not from the call itself.
  ASSERT_TRUE(test_support::StepUntil([&] { return answer.has_value(); }));
  EXPECT_FALSE(answer->Error.empty()) << "nothing answers before initialisation";

  // Initialisation finishes in a step of its own, so one step is taken before the SDK is used.
  FacebookSdk::Init({});
  Step();
  FacebookSdk::SetUser({"100", "Fay", "fay@example.com", "http://127.0.0.1/fay.png"});
  FacebookSdk::AddGraphUser({"200", "Gus", "", ""});
  // Friends are listed by id; the name in the Graph's answer comes from the user added just
  // before.
  FacebookSdk::SetFriends("100", {"200"});
  // Clears the earlier answer. Otherwise the wait below would end at once and the test would look
  // at the old result.
  answer.reset();
  FacebookSdk::LogInWithReadPermissions({"public_profile", "email"}, keep);
  ASSERT_TRUE(test_support::StepUntil([&] { return answer.has_value(); }));
  ASSERT_TRUE(FacebookSdk::IsLoggedIn());
  EXPECT_EQ(FacebookSdk::CurrentAccessToken()->UserId, "100");
  EXPECT_EQ(FacebookSdk::CurrentAccessToken()->Permissions, (std::vector<std::string>{"public_profile", "email"}));

  // Fay has a photo, so her picture has an address and is no silhouette. Gus has none, so his is a
  // silhouette without an address. An unknown user or field is an error. Paths work with or
  // without the leading slash.
  struct Case {
    std::string query;
    nlohmann::json expected;  // null: an error
  } cases[] = {
      {"/me?fields=id,name,picture.width(128).height(128)",
       {{"id", "100"}, {"name", "Fay"},
        {"picture", {{"data", {{"height", 128}, {"width", 128}, {"is_silhouette", false}, {"url", "http://127.0.0.1/fay.png"}}}}}}},
      {"me/friends", {{"data", {{{"id", "200"}, {"name", "Gus"}}}}, {"summary", {{"total_count", 1}}}}},
      {"200/picture?g&width=64&height=32&redirect=false", {{"data", {{"height", 32}, {"width", 64}, {"is_silhouette", true}}}}},
      {"999/picture?g&width=64&height=32&redirect=false", nullptr},
      {"me/secrets", nullptr},
  };
  for (const auto& c : cases) {
    answer.reset();
    FacebookSdk::API(c.query, keep);
    ASSERT_TRUE(test_support::StepUntil([&] { return answer.has_value(); })) << c.query;
    // For an error the content of the message is left open; it only has to be there.
    if (c.expected.is_null()) {
      EXPECT_FALSE(answer->Error.empty()) << c.query;
    } else {
      EXPECT_TRUE(answer->Error.empty()) << c.query;
      EXPECT_EQ(answer->ResultDictionary, c.expected) << c.query;
    }
  }

  // The login outlives the run; the SDK starts uninitialised again.
  platform::Application::Reset();
  // The kept token becomes visible only after Init and a step, so this is false here and true
  // below.
  EXPECT_FALSE(FacebookSdk::IsLoggedIn());
  FacebookSdk::Init({});
  Step();
  EXPECT_TRUE(FacebookSdk::IsLoggedIn());
  // From here on Graph requests get no answer at all, not even an error, as when a connection
  // hangs.
  FacebookSdk::SetAnswer(FacebookSdk::Operation::Graph, signin::ProviderAnswer::Never);
  answer.reset();
  FacebookSdk::API("me/friends", keep);
  // Lets five seconds pass, so that a late answer would have had time to arrive.
  Advance(5, 0.5);
  EXPECT_FALSE(answer.has_value());
}

}  // namespace
}  // namespace platform_test
