// Sign in with Apple: the nonce pair, the quick sign-in before the full one, a returning player's
// credential states (each ends the request), revocation, the authorization code, and the platform
// without Sign in with Apple.
#include <gtest/gtest.h>

#include <set>

#include "online/AppleAuthUpdater.h"
#include "online/Authenticate.h"
#include "online/SignInWithAppleHelper.h"
#include "platform/PlayerPrefs.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/signin/AppleAuthManager.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

namespace online_test {
namespace {

namespace fb = platform::firebase;
namespace signin = platform::signin;
using Apple = signin::AppleAuthManager;
using signin::CredentialState;
using signin::ProviderAnswer;
using zelko::SignInWithAppleHelper;

// Runs the helper against a simulated Apple account and the local Firebase. The helper's state
// persists within a test, so a second request acts as the returning player of the first.
class SignInWithAppleTest : public test_support::EngineTest {
 protected:
  // Support is switched on after the base set-up; a reset turns it off again, which the last test
  // uses.
  void SetUp() override {
    EngineTest::SetUp();
    Apple::SetPlatformSupported(true);
    Apple::SetAppleId({"apple-9", "Al", "al@privaterelay.example", ""});
  }
  // Takes and returns a reference, so the task must be a named variable: a temporary does not
  // bind, and the result cannot outlive its task.
  template <class T>
  platform::Task<T>& Wait(platform::Task<T>& task) {
    EXPECT_TRUE(test_support::StepUntil([&] { return task.IsCompleted(); }));
    return task;
  }
  // Empty when the player declines. When the request itself fails, Result() throws instead.
  std::optional<fb::Credential> Credential() {
    auto task = SignInWithAppleHelper::GetCredential();
    return Wait(task).Result();
  }
  // Gives an empty string when no user is stored, which is how the tests recognise a forgotten id.
  std::string StoredId() { return platform::PlayerPrefs::GetString(SignInWithAppleHelper::AppleUserIdKey); }
  // Signs the credential in to Firebase: the nonce it carries must be the one Apple got hashed.
  fb::FirebaseUser SignIn(const fb::Credential& credential) {
    auto task = fb::FirebaseAuth::SignInWithCredentialAsync(credential);
    return Wait(task).Result();
  }
};

TEST_F(SignInWithAppleTest, TheNoncePairIs32CharactersOfTheAlphabetAndTheirSha256) {
  const std::string alphabet = SignInWithAppleHelper::charset;
  // The parts checked below add up to this size: 10 digits, 25 capitals, 26 small letters and 3
  // signs make 64. The capitals lack W, so the alphabet is not simply every letter and digit.
  ASSERT_EQ(alphabet.size(), 64u);
  EXPECT_EQ(alphabet.substr(0, 10), "0123456789");
  EXPECT_EQ(alphabet.find('W'), std::string::npos);
  EXPECT_EQ(alphabet.substr(10, 25), "ABCDEFGHIJKLMNOPQRSTUVXYZ");
  EXPECT_EQ(alphabet.substr(35, 26), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(alphabet.substr(61), "-._");

  for (int bad : {0, -3}) {
    try {
      SignInWithAppleHelper::GenerateRandomString(bad);
      // A recorded failure does not throw, so the handler below cannot swallow it.
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Expected nonce to have positive length");
    }
  }
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string raw = SignInWithAppleHelper::GenerateRandomString(32);
    EXPECT_EQ(raw.size(), 32u);
    EXPECT_EQ(raw.find_first_not_of(alphabet), std::string::npos) << raw;
    seen.insert(raw);
  }
  // With 64 possible characters in each of 32 places, a repeat among twenty strings would mean
  // that the generator starts over from the same state.
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(SignInWithAppleHelper::GenerateRandomString(1).size(), 1u);

  // The standard digests of "abc" and of nothing.
  EXPECT_EQ(SignInWithAppleHelper::GenerateSHA256NonceFromRawNonce("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(SignInWithAppleHelper::GenerateSHA256NonceFromRawNonce(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(SignInWithAppleTest, AFirstSignInFallsBackFromTheQuickToTheFullSignInAndRemembersTheUser) {
  // Nobody has authorised the app yet, so the quick sign-in has nothing to offer and the request
  // moves on to the full one within the same call.
  const auto credential = Credential();
  ASSERT_TRUE(credential);
  EXPECT_TRUE(log_.Contains("[SignInWithAppleHelper] Quick Login Failed  Canceled"));
  EXPECT_EQ(StoredId(), "apple-9");
  EXPECT_EQ(SignInWithAppleHelper::Email(), "al@privaterelay.example");
  EXPECT_EQ(credential->Provider(), "apple.com");
  EXPECT_EQ(credential->RawNonce().size(), 32u);
  EXPECT_FALSE(credential->AccessToken().empty()) << "the authorization code";
  // This also checks the nonce pair: the sign-in would fail if the raw nonce in the credential did
  // not hash to the one given to Apple.
  EXPECT_EQ(SignIn(*credential).ProviderData.at(0).UserId, "apple-9");

  // One pump only, on its own object.
  Credential();
  // The second request must reuse the first updater; a new one per request would pile up objects.
  const auto updaters = platform::FindObjectsOfType<zelko::AppleAuthUpdater>();
  ASSERT_EQ(updaters.size(), 1u);
  EXPECT_EQ(updaters[0]->gameObject()->name(), "Apple Auth Updater");
}

TEST_F(SignInWithAppleTest, AReturningPlayersCredentialStateNeverLeavesTheRequestUnfinished) {
  // Pairs each state with whether the stored id outlives the check. Authorized and Transferred
  // keep it; Revoked and NotFound drop it.
  struct Case {
    CredentialState state;
    bool keepsId;  // until the sign-in that follows stores it again
  } cases[] = {{CredentialState::Authorized, true},
               {CredentialState::Transferred, true},
               {CredentialState::Revoked, false},
               {CredentialState::NotFound, false}};
  ASSERT_TRUE(Credential());  // the app is authorised; the id is stored
  // This second request already finds a stored id. The Firebase user it leads to is the one that
  // each state below must reach again.
  const auto first = SignIn(*Credential());
  for (const auto& c : cases) {
    SCOPED_TRACE(signin::ToString(c.state));
    Apple::SetCredentialState("apple-9", c.state);
    log_.Clear();
    // The full sign-in is refused, so a credential can only come from the state check's path.
    Apple::SetAnswer(Apple::Operation::Login, c.keepsId ? ProviderAnswer::Refuse : ProviderAnswer::Normal);
    const auto credential = Credential();
    EXPECT_TRUE(log_.Contains("GetCredentialState " + signin::ToString(c.state)));
    ASSERT_TRUE(credential) << "every state ends with a credential";
    EXPECT_EQ(SignIn(*credential).UserId, first.UserId);
    // Holds for both kinds of state: either the id was never dropped, or the full sign-in stored
    // it again.
    EXPECT_EQ(StoredId(), "apple-9");
    // Undoes the refusal so that the next case and the checks after the loop start from a normal
    // answer.
    Apple::SetAnswer(Apple::Operation::Login, ProviderAnswer::Normal);
  }

  // A state check that fails goes to the full sign-in; a cancelled one yields none.
  Apple::SetAnswer(Apple::Operation::CredentialState, ProviderAnswer::Fail);
  Apple::SetAnswer(Apple::Operation::QuickLogin, ProviderAnswer::Fail);
  log_.Clear();
  EXPECT_TRUE(Credential());
  EXPECT_TRUE(log_.Contains("Error while trying to get credential state Failed"));
  // With the state unknown, the quick sign-in is not even tried, so its prepared failure never
  // shows in the log.
  EXPECT_FALSE(log_.Contains("Quick Login"));
  Apple::SetAnswer(Apple::Operation::Login, ProviderAnswer::Refuse);
  // Declining gives an empty result and a log line, not a faulted task.
  EXPECT_FALSE(Credential());
  EXPECT_TRUE(log_.Contains("Sign in with Apple failed Canceled"));
}

TEST_F(SignInWithAppleTest, AQuickSignInWithoutAnAppleIdCredentialFallsBackToTheFullSignIn) {
  ASSERT_TRUE(Credential());
  // Without the stored id the next request starts with the quick sign-in. The app stays
  // authorised, so that sign-in succeeds, but it brings a password credential, which is no use
  // here.
  platform::PlayerPrefs::DeleteKey(SignInWithAppleHelper::AppleUserIdKey);
  Apple::SetQuickLoginGivesPassword(true);
  log_.Clear();
  const auto credential = Credential();
  EXPECT_TRUE(log_.Contains("Quick Login appleIdCredential is null"));
  ASSERT_TRUE(credential);
  // The credential of the fallback must carry a matching nonce too; Result() inside throws if
  // Firebase turns it down.
  SignIn(*credential);
}

TEST_F(SignInWithAppleTest, ARevocationForgetsTheStoredUser) {
  ASSERT_TRUE(Credential());
  Apple::RevokeCredentials();
  // The revocation is delivered on an engine step, so without this one the stored id would still
  // be there.
  Step();
  EXPECT_TRUE(log_.Contains("[SignInWithAppleHelper] Received revoked callback"));
  EXPECT_EQ(StoredId(), "");
  // Signing in again asks the player afresh.
  log_.Clear();
  ASSERT_TRUE(Credential());
  EXPECT_TRUE(log_.Contains("Quick Login Failed"));
  EXPECT_EQ(StoredId(), "apple-9");
}

TEST_F(SignInWithAppleTest, TheAuthorizationCodeComesFromANewFullSignIn) {
  auto code = SignInWithAppleHelper::GetAuthorizationCode();
  // The task gives an optional text, so this asserts that there is a code and the next line that
  // it is not empty.
  ASSERT_TRUE(Wait(code).Result());
  EXPECT_FALSE(code.Result()->empty());
  Apple::SetAnswer(Apple::Operation::Login, ProviderAnswer::Refuse);
  auto refused = SignInWithAppleHelper::GetAuthorizationCode();
  // A refusal gives an empty result here as well, and the task still ends normally.
  EXPECT_FALSE(Wait(refused).Result());
  EXPECT_TRUE(log_.Contains("Sign in with Apple failed Canceled"));
}

TEST_F(SignInWithAppleTest, WithoutSignInWithAppleOnThePlatformTheSignInFails) {
  platform::Application::Reset();  // Android: the manager is never made
  EXPECT_FALSE(SignInWithAppleHelper::IsCurrentPlatformSupported());
  auto task = SignInWithAppleHelper::GetCredential();
  // Lack of support is an error and faults the task, unlike a player who declines.
  EXPECT_TRUE(Wait(task).IsFaulted());
  std::vector<int> failures;
  // The connection is kept in a variable for as long as the test listens. It is declared after the
  // list it fills and so is destroyed first.
  auto failed = zelko::Authenticate::authenticateFailed().Connect(
      [&](zelko::AuthError code) { failures.push_back(static_cast<int>(code)); });
  zelko::Authenticate::Login(zelko::AuthType::Apple);
  ASSERT_TRUE(test_support::StepUntil([&] { return !failures.empty(); }));
  // The fault reaches the listeners of Authenticate as one report with code 0.
  EXPECT_EQ(failures, std::vector<int>{0});
}

}  // namespace
}  // namespace online_test
