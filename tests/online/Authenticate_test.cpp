// The sign-in service against the local Firebase and providers: each provider's sign-in and link,
// the events in their order, cancelled, failed and silent providers, the e-mail flows with their
// error codes, re-authentication, password change and reset, sign-out and the unsupported deletion,
// and that no token, nonce, password, provider id or permission reaches the log.
#include <gtest/gtest.h>

#include <functional>

#include "online/Authenticate.h"
#include "online/FBManager.h"
#include "online/SignInWithAppleHelper.h"
#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"
#include "platform/analytics/FacebookSdk.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/firebase/Firestore.h"
#include "platform/signin/AppleAuthManager.h"
#include "platform/signin/GameCenter.h"
#include "platform/signin/GoogleSignIn.h"
#include "platform/signin/PlayGamesPlatform.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/TaskAwait.h"

namespace online_test {
namespace {

using test_support::Await;
using test_support::AuthRefusal;
namespace fb = platform::firebase;
namespace signin = platform::signin;
using platform::analytics::FacebookSdk;
using signin::ProviderAnswer;
using zelko::AuthError;
using zelko::Authenticate;
using zelko::AuthType;
using zelko::FirebaseUser;

// One row for the tests that run through the providers. An empty email skips the LinkingEmail
// check for that row.
struct Provider {
  AuthType type;
  std::string providerId;
  std::string name;   // of the provider's account on the device
  std::string email;  // reported to LinkingEmail (Google and Apple only)
};

// The names and addresses must match the device accounts set in SetUp, since the tests compare
// them with what the signed-in user reports.
const std::vector<Provider>& Providers() {
  static const std::vector<Provider> all = {
      {AuthType::Google, "google.com", "Gina", "gina@example.com"},
      {AuthType::PlayGames, "playgames.google.com", "Pat", ""},
      {AuthType::Facebook, "facebook.com", "Fay", ""},
      {AuthType::Apple, "apple.com", "Al", "al@example.com"},
      {AuthType::GameCenter, "gc.apple.com", "Gil", ""},
  };
  return all;
}

// The service answers through signals, not return values. The fixture turns each signal into a
// line of text in events_, and a test starts a request, waits with NextEvent and compares the
// lines, so both the kind and the order of events are checked.
class AuthenticateTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Listen();
    signin::GoogleSignIn::SetAccount({"google-1", "Gina", "gina@example.com", "http://127.0.0.1/gina.png"});
    signin::PlayGamesPlatform::SetPlayer({"pg-1", "Pat", "", ""});
    FacebookSdk::SetUser({"fb-1", "Fay", "fay@example.com", ""});
    signin::AppleAuthManager::SetAppleId({"apple-1", "Al", "al@example.com", ""});
    signin::GameCenter::SetLocalPlayer({"gc-1", "Gil", "", ""});
  }

  // A new run: the engine and the service start over, the device's files stay.
  void Restart() {
    // The reset comes first and Listen connects afterwards, so the handlers belong to the new run.
    // Listen also empties users_, so a test that needs a user id after a restart must copy it
    // beforehand.
    platform::Application::Reset();
    Listen();
  }
  void Listen() {
    Clear();
    users_.clear();
    connections_.clear();
    connections_.push_back(Authenticate::authenticateSuccess().Connect([this](const FirebaseUser& user) {
      // Only the two success signals add to users_. After a failure users_.back() is still the
      // user of the last success, not the one the failure was about.
      events_.push_back("success " + user.UserId);
      users_.push_back(user);
    }));
    connections_.push_back(Authenticate::authenticateFailed().Connect(
        [this](AuthError code) { events_.push_back("failed " + std::to_string(static_cast<int>(code))); }));
    connections_.push_back(Authenticate::linkAccountSuccess().Connect([this](const FirebaseUser& user) {
      events_.push_back("linked " + user.UserId);
      users_.push_back(user);
    }));
    connections_.push_back(Authenticate::linkAccountFailed().Connect(
        [this](const FirebaseUser& user) { events_.push_back("link failed " + user.UserId); }));
  }
  // The platform offers the provider (Apple's and Game Center's are off by default, as on Android).
  void Offer(AuthType type) {
    // Google and Play Games need no preparation. Facebook needs its manager started before a login
    // can get an answer; without that the sign-in would wait for its timeout.
    if (type == AuthType::Apple) signin::AppleAuthManager::SetPlatformSupported(true);
    if (type == AuthType::GameCenter) signin::GameCenter::SetPlatformSupported(true);
    if (type == AuthType::Facebook) zelko::FBManager::Ins()->Init();
  }
  // Both must be reset together. If two events had been seen and only the list were emptied, the
  // next event would make the size 1, which is not above 2, and NextEvent would miss it. users_ is
  // kept, so users_.back() still works after a Clear.
  void Clear() {
    events_.clear();
    seen_ = 0;
  }
  // Steps until an event not looked at yet has come (it may have come already); true when it did.
  bool NextEvent() {
    const bool came = test_support::StepUntil([&] { return events_.size() > seen_; });
    // Everything that has arrived counts as seen, not just one event. If two came during the wait,
    // the next call waits for a third.
    seen_ = events_.size();
    return came;
  }
  FirebaseUser SignInAsGuest() {
    // Signing out goes straight to Firebase, so the provider's own sign-in on the device is not
    // touched by this helper.
    fb::FirebaseAuth::SignOut();
    Authenticate::Login(AuthType::Anonymous);
    // An EXPECT is used because ASSERT macros only compile in functions that return void. The
    // guest's own "success" line stays in events_, so tests that compare the whole list either
    // call Clear afterwards or count it in.
    EXPECT_TRUE(NextEvent());
    return users_.back();
  }
  std::string MailCode(fb::FirebaseAuth::Mail::Kind kind) {
    std::string code;
    // The loop does not stop at the first match, so the newest mail of the kind wins. With no such
    // mail the code is empty.
    for (const auto& mail : fb::FirebaseAuth::SentMails())
      if (mail.kind == kind) code = mail.code;
    return code;
  }

  // Lines are "success", "linked" or "link failed" followed by the user id, or "failed" followed
  // by the numeric error code.
  std::vector<std::string> events_;
  // How many entries of events_ a test has already waited for; it must not exceed the size of
  // events_.
  size_t seen_ = 0;
  std::vector<FirebaseUser> users_;
  std::vector<platform::Connection> connections_;
};

TEST_F(AuthenticateTest, EachProviderSignsInWithItsCredential) {
  for (const auto& p : Providers()) {
    SCOPED_TRACE(zelko::ToString(p.type));
    // Each provider starts with nobody signed in, so its sign-in makes a user with exactly one
    // provider entry instead of adding to the previous round's user.
    fb::FirebaseAuth::SignOut();
    Clear();
    Offer(p.type);
    Authenticate::Login(p.type);
    ASSERT_TRUE(NextEvent());
    ASSERT_EQ(events_.size(), 1u);
    // Finding the prefix at position 0 is a starts-with test; the id after it is not known in
    // advance.
    ASSERT_EQ(events_[0].rfind("success ", 0), 0u) << events_[0];
    const FirebaseUser& user = users_.back();
    EXPECT_FALSE(user.IsAnonymous);
    ASSERT_EQ(user.ProviderData.size(), 1u);
    EXPECT_EQ(user.ProviderData[0].ProviderId, p.providerId);
    EXPECT_EQ(user.DisplayName, p.name);
    EXPECT_EQ(fb::FirebaseAuth::CurrentUser()->UserId, user.UserId);
    ASSERT_TRUE(Authenticate::Credential());
    EXPECT_EQ(Authenticate::Credential()->Provider(), p.providerId);
    // LinkingEmail is not checked for the other providers, as it is only reported for Google and
    // Apple.
    if (!p.email.empty()) {
      EXPECT_EQ(Authenticate::LinkingEmail(), p.email);
    }
  }
}

TEST_F(AuthenticateTest, AnonymousSignInSendsNoProfileUpdateAndAProviderUserGetsItsProvidersName) {
  Authenticate::Login(AuthType::Anonymous);
  ASSERT_TRUE(NextEvent());
  EXPECT_TRUE(users_.back().IsAnonymous);
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::ProfileUpdate), 0);

  // An account of this Google identity that has no display name of its own.
  fb::FirebaseAuth::SetCurrentUser(
      {"uid-g", "", "", false, false, {{"google.com", "google-1", "Gina", "gina@example.com", "http://127.0.0.1/gina.png"}}});
  // The account made above stays known after the sign-out, so the Google login finds it by its
  // identity and returns uid-g rather than a new user.
  fb::FirebaseAuth::SignOut();
  Authenticate::Login(AuthType::Google);
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(events_.back(), "success uid-g");
  EXPECT_EQ(users_.back().DisplayName, "Gina") << "the event carries the updated user";
  EXPECT_EQ(users_.back().PhotoUrl, "http://127.0.0.1/gina.png");
  // The counter adds up over the test. It is 0 after the guest, 1 after the first Google login,
  // and still 1 after the second, which proves that the second sent no update.
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::ProfileUpdate), 1);
  Authenticate::Login(AuthType::Google);
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(fb::FirebaseFaults::Calls(fb::FirebaseOperation::ProfileUpdate), 1) << "a user with a name is left alone";
}

TEST_F(AuthenticateTest, EachProviderLinksToTheSignedInGuest) {
  for (const auto& p : Providers()) {
    SCOPED_TRACE(zelko::ToString(p.type));
    // A new guest for each round keeps the providers apart: the entry at index 0 is then the one
    // linked in this round.
    const FirebaseUser guest = SignInAsGuest();
    Clear();
    Offer(p.type);
    Authenticate::LinkAccount(p.type);
    // The flag is already set when LinkAccount returns, before any step. It has to be checked
    // before NextEvent, because the end of the link clears it.
    EXPECT_TRUE(Authenticate::Linking());
    ASSERT_TRUE(NextEvent());
    EXPECT_EQ(events_, std::vector<std::string>{"linked " + guest.UserId});
    EXPECT_FALSE(Authenticate::Linking());
    const FirebaseUser& linked = users_.back();
    EXPECT_FALSE(linked.IsAnonymous);
    EXPECT_EQ(linked.ProviderData.at(0).ProviderId, p.providerId);
    EXPECT_EQ(linked.DisplayName, p.name) << "the guest took its first provider's name";
  }
}

TEST_F(AuthenticateTest, AGuestsLinksAndARefusedLinkComeInOrderAndLeaveTheAccountAsItWas) {
  const FirebaseUser guest = SignInAsGuest();
  Authenticate::LinkAccount(AuthType::Google);
  ASSERT_TRUE(NextEvent());
  // The same provider again: Firebase refuses, Google signs out, the account stays.
  Authenticate::LinkAccount(AuthType::Google);
  // Clear is not called in this part, so the comparison below sees the whole history: guest
  // sign-in, Google linked, Google refused, Facebook linked.
  ASSERT_TRUE(NextEvent());
  EXPECT_FALSE(signin::GoogleSignIn::SignedIn());
  EXPECT_TRUE(log_.Contains("already been linked"));
  Offer(AuthType::Facebook);
  Authenticate::LinkAccount(AuthType::Facebook);
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(events_, (std::vector<std::string>{"success " + guest.UserId, "linked " + guest.UserId,
                                               "link failed " + guest.UserId, "linked " + guest.UserId}));
  const auto user = fb::FirebaseAuth::CurrentUser();
  // Two entries after three link requests: the refused one added nothing, and the first Google
  // link was not removed by it.
  ASSERT_EQ(user->ProviderData.size(), 2u);
  EXPECT_EQ(user->ProviderData[1].ProviderId, "facebook.com");

  // Unlinking reads the providers of the verified address and unlinks nothing.
  const auto providers = Await(Authenticate::UnlinkAccount());
  // The providers come in the order in which they were linked.
  EXPECT_EQ(providers, (std::vector<std::string>{"google.com", "facebook.com"}));
  EXPECT_TRUE(log_.Contains("UnlinkAccount: 2 sign-in providers"));
  EXPECT_EQ(fb::FirebaseAuth::CurrentUser()->ProviderData.size(), 2u);
  SignInAsGuest();
  EXPECT_TRUE(Await(Authenticate::UnlinkAccount()).empty()) << "a guest has nothing to read";
}

TEST_F(AuthenticateTest, AProviderAccountOfAnotherUserIsNotLinkedAndALaterLinkStillStarts) {
  Authenticate::Login(AuthType::Google);
  ASSERT_TRUE(NextEvent());
  // This first login ties the Google identity to its own user. The guest below then asks for the
  // same identity, which is what makes Firebase refuse.
  const std::string owner = users_.back().UserId;
  const FirebaseUser guest = SignInAsGuest();
  Clear();
  Authenticate::LinkAccount(AuthType::Google);
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(events_, std::vector<std::string>{"link failed " + guest.UserId});
  EXPECT_FALSE(Authenticate::Linking());
  EXPECT_FALSE(signin::GoogleSignIn::SignedIn());
  EXPECT_TRUE(log_.Contains("already associated with a different user account"));
  // The refusal must not switch the session to the owner of the Google account; the guest stays
  // signed in and stays a guest.
  EXPECT_EQ(fb::FirebaseAuth::CurrentUser()->UserId, guest.UserId);
  EXPECT_TRUE(fb::FirebaseAuth::CurrentUser()->IsAnonymous);
  EXPECT_NE(owner, guest.UserId);

  // A link with a different provider shows that the failure released the linking state; if it were
  // still held, this request would not start.
  Offer(AuthType::Facebook);
  Authenticate::LinkAccount(AuthType::Facebook);
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(events_.back(), "linked " + guest.UserId);
}

TEST_F(AuthenticateTest, OneLinkAtATimeAndNoneForAGuestKindOrWithoutAUser) {
  Authenticate::LinkAccount(AuthType::Google);
  // These refusals raise no event, so the test takes a plain step and looks at the log instead of
  // waiting with NextEvent.
  Step();
  EXPECT_TRUE(log_.Contains("Can not link account with non-auth user"));
  EXPECT_FALSE(Authenticate::Linking());
  const FirebaseUser guest = SignInAsGuest();
  Clear();
  Authenticate::LinkAccount(AuthType::Anonymous);
  Step();
  EXPECT_TRUE(log_.Contains("Can not link account with Anonymous type"));
  EXPECT_FALSE(Authenticate::Linking());
  // A kind without a credential request: a sign-in raises nothing, a link fails.
  const auto unknown = static_cast<AuthType>(9);
  // The value lies outside the named kinds, so the log shows the number 9 instead of a name.
  // Sign-in and link differ here: the sign-in only logs, while the link also raises its failure
  // event.
  Authenticate::Login(unknown);
  Step();
  EXPECT_TRUE(log_.Contains("Credential of 9 is not avaiable"));
  EXPECT_TRUE(events_.empty());
  Authenticate::LinkAccount(unknown);
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(events_, std::vector<std::string>{"link failed " + guest.UserId});
  Clear();

  // A provider that never answers holds the link until its time runs out; another waits its turn.
  signin::GoogleSignIn::SetAnswer(ProviderAnswer::Never);
  Authenticate::LinkAccount(AuthType::Google);
  Authenticate::LinkAccount(AuthType::Facebook);
  // Stops 1 short of the limit, where nothing may have happened yet. The 2 added below end 1 past
  // it, so the timeout must fall inside that short window.
  Advance(Authenticate::kCredentialTimeout - 1, 1.0);
  EXPECT_TRUE(Authenticate::Linking());
  EXPECT_TRUE(events_.empty());
  Advance(2, 1.0);
  // Exactly one line: the Facebook request made during the pending Google link left no event of
  // its own.
  EXPECT_EQ(events_, std::vector<std::string>{"link failed " + guest.UserId});
  EXPECT_FALSE(Authenticate::Linking());
  EXPECT_TRUE(log_.Contains("Credential of Google did not come in time"));
}

TEST_F(AuthenticateTest, CancelledFailedAndSilentProvidersEndTheSignInWithAFailure) {
  // One way for a sign-in to fail. arrange sets up the fault, timesOut tells whether the failure
  // comes only when the credential limit runs out, and an empty logged means that the log is not
  // checked.
  struct Case {
    const char* what;
    AuthType type;
    std::function<void()> arrange;
    AuthError code;
    bool timesOut;
    std::string logged;
  };
  using PG = signin::PlayGamesPlatform;
  using GC = signin::GameCenter;
  using Apple = signin::AppleAuthManager;
  const Case cases[] = {
      {"Google cancelled", AuthType::Google, [] { signin::GoogleSignIn::SetAnswer(ProviderAnswer::Refuse); }, AuthError::None,
       false, "GetGoogleCredential - Canceled - "},
      {"Google refused", AuthType::Google, [] { signin::GoogleSignIn::SetAnswer(ProviderAnswer::Fail); }, AuthError::None, false,
       "GetGoogleCredential - Error - "},
      {"Google silent", AuthType::Google, [] { signin::GoogleSignIn::SetAnswer(ProviderAnswer::Never); }, AuthError::None, true,
       "Credential of Google did not come in time"},
      {"Play Games refused", AuthType::PlayGames, [] { PG::SetAnswer(PG::Operation::Authenticate, ProviderAnswer::Refuse); },
       AuthError::None, false, ""},
      {"Play Games without a server code", AuthType::PlayGames,
       [] { PG::SetAnswer(PG::Operation::ServerSideAccess, ProviderAnswer::Fail); }, AuthError::InvalidCredential, false, ""},
      {"Play Games silent", AuthType::PlayGames, [] { PG::SetAnswer(PG::Operation::ServerSideAccess, ProviderAnswer::Never); },
       AuthError::None, true, ""},
      {"Facebook cancelled", AuthType::Facebook,
       [] {
         // The answer is set before the manager starts. This test does not call Offer, so each
         // Facebook case has to start the manager itself.
         FacebookSdk::SetAnswer(FacebookSdk::Operation::Login, ProviderAnswer::Refuse);
         zelko::FBManager::Ins()->Init();
       },
       AuthError::None, false, "Login: Cancelled"},
      {"Facebook never starts", AuthType::Facebook,
       [] {
         FacebookSdk::SetInitFails(true);
         zelko::FBManager::Ins()->Init();
       },
       AuthError::None, true, "Failed to Initialize the Facebook SDK"},
      {"Game Center on Android", AuthType::GameCenter, [] {}, AuthError::None, false, ""},
      {"Game Center gives no credential", AuthType::GameCenter,
       [] {
         // Support has to be switched on first. Otherwise the provider would be refused as on
         // Android, and the case would not reach the credential request.
         GC::SetPlatformSupported(true);
         GC::SetAnswer(GC::Operation::Credential, ProviderAnswer::Fail);
       },
       AuthError::None, false, "GetGameCenterCredential - "},
      {"Game Center credential silent", AuthType::GameCenter,
       [] {
         GC::SetPlatformSupported(true);
         GC::SetAnswer(GC::Operation::Credential, ProviderAnswer::Never);
       },
       AuthError::None, true, ""},
      {"Apple on Android", AuthType::Apple, [] {}, AuthError::None, false, ""},
      {"Apple sheet cancelled", AuthType::Apple,
       [] {
         Apple::SetPlatformSupported(true);
         Apple::SetAnswer(Apple::Operation::Login, ProviderAnswer::Refuse);
       },
       AuthError::None, false, "Sign in with Apple failed Canceled"},
      {"Apple silent", AuthType::Apple,
       [] {
         Apple::SetPlatformSupported(true);
         // Leaving only the quick login unanswered is enough to run into the limit, so that
         // request is under the same time limit as the rest of the sign-in.
         Apple::SetAnswer(Apple::Operation::QuickLogin, ProviderAnswer::Never);
       },
       AuthError::None, true, ""},
      {"Firebase unavailable", AuthType::Google,
       [] { fb::FirebaseFaults::Fail(fb::FirebaseOperation::SignIn, "unavailable"); }, AuthError::None, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The restart must come before arrange, because it brings back the normal answers. "Google
    // silent" stops Google from answering, yet the last case needs a Google credential to get as
    // far as Firebase.
    Restart();
    // Without this a message from an earlier case could satisfy the log check of a later one.
    log_.Clear();
    c.arrange();
    Authenticate::Login(c.type);
    if (c.timesOut) {
      Advance(Authenticate::kCredentialTimeout - 1, 1.0);
      EXPECT_TRUE(events_.empty());
      Advance(2, 1.0);
    } else {
      ASSERT_TRUE(NextEvent());
      // A little more time after the event lets a second, late failure show up; the comparison
      // below accepts exactly one line.
      Advance(1);
    }
    EXPECT_EQ(events_, std::vector<std::string>{"failed " + std::to_string(static_cast<int>(c.code))});
    EXPECT_FALSE(fb::FirebaseAuth::CurrentUser());
    // Two cases are left out: the one with InvalidCredential, and the one where Firebase is
    // unavailable after Google has answered. In the others the provider gave nothing, so no
    // credential may be held.
    if (c.code == AuthError::None && c.what != std::string("Firebase unavailable")) {
      EXPECT_FALSE(Authenticate::Credential());
    }
    if (!c.logged.empty()) {
      EXPECT_TRUE(log_.Contains(c.logged));
    }
  }
}

TEST_F(AuthenticateTest, LoginWithCredentialSignsInAGivenCredentialAndOnlyLogsWhatFails) {
  Authenticate::LoginWithCredential(std::nullopt);
  Step();
  EXPECT_TRUE(log_.Contains("Credential is null"));
  // Unlike Login, a failure here raises no "failed" event; the log is the only trace, which is why
  // events_ must still be empty after both bad calls.
  Authenticate::LoginWithCredential(fb::GoogleAuthProvider::GetCredential("not-a-token", ""));
  Step();
  EXPECT_TRUE(log_.Contains("malformed"));
  EXPECT_TRUE(events_.empty());

  signin::GoogleSignInConfiguration configuration;
  // The test needs a genuine token, so it signs in with Google directly. The token must be
  // requested in the configuration before SignIn is called.
  configuration.RequestIdToken = true;
  signin::GoogleSignIn::set_Configuration(configuration);
  const auto account = Await(signin::GoogleSignIn::SignIn());
  Authenticate::LoginWithCredential(fb::GoogleAuthProvider::GetCredential(account.IdToken, ""));
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(users_.back().ProviderData.at(0).UserId, "google-1");
}

TEST_F(AuthenticateTest, EmailAccountsSignInOnceVerifiedAndAnUnverifiedSignInLeavesNobodySignedIn) {
  const auto created = Await(Authenticate::CreateUserWithEmailAndPassword("ann@example.com", "secret1"));
  EXPECT_TRUE(events_.empty()) << "creating raises no sign-in event";
  EXPECT_EQ(fb::FirebaseAuth::CurrentUser()->UserId, created.UserId);
  // Taken now and used only further down, so that the sign-in can first be tried with the address
  // still unverified.
  const std::string code = MailCode(fb::FirebaseAuth::Mail::Kind::VerifyEmail);
  ASSERT_FALSE(code.empty()) << "the verification e-mail went out";
  EXPECT_EQ(AuthRefusal(Authenticate::CreateUserWithEmailAndPassword("ann@example.com", "other12")), AuthError::EmailAlreadyInUse);

  Authenticate::LoginWithEmail("ann@example.com", "secret1");
  ASSERT_TRUE(NextEvent());
  // The password is right, but the address is not verified. The service answers with code 74 and
  // also signs out the user whom the account creation had left signed in.
  EXPECT_EQ(events_, std::vector<std::string>{"failed 74"});
  EXPECT_FALSE(fb::FirebaseAuth::CurrentUser()) << "the failed sign-in does not stay signed in";

  Await(fb::FirebaseAuth::ApplyActionCodeAsync(code));
  struct Case {
    std::string email, password, event;
  };
  // The rows run in order against the now verified account: a wrong password gives 12, an address
  // without an @ gives 11, an address with no account gives 14, and the correct pair succeeds with
  // the id from the creation.
  for (const Case& c : {Case{"ann@example.com", "wrong12", "failed 12"}, Case{"ann-example.com", "secret1", "failed 11"},
                        Case{"bob@example.com", "secret1", "failed 14"},
                        Case{"ann@example.com", "secret1", "success " + created.UserId}}) {
    Authenticate::LoginWithEmail(c.email, c.password);
    ASSERT_TRUE(NextEvent()) << c.email;
    EXPECT_EQ(events_.back(), c.event) << c.email;
  }
  EXPECT_TRUE(users_.back().IsEmailVerified);
}

TEST_F(AuthenticateTest, ReauthenticationGuardsThePasswordChangeWhichNeverFails) {
  // The calendar is made virtual before the account exists, so that advancing the test's time
  // later can age the sign-in.
  platform::Application::UseVirtualCalendar(platform::DateTime(2024, 5, 1, 8, 0, 0, platform::DateTimeKind::Utc));
  EXPECT_EQ(AuthRefusal(Authenticate::ReauthenticateWithPassword("secret1")), AuthError::NoSignedInUser);
  // UpdatePasswordAsync reports a failure in its result instead of throwing: success is false and
  // error holds the code as text. That is why these calls use Await and not AuthRefusal.
  const auto none = Await(Authenticate::UpdatePasswordAsync("newpass1"));
  EXPECT_FALSE(none.success);
  EXPECT_EQ(none.error, "24");

  Await(Authenticate::CreateUserWithEmailAndPassword("ann@example.com", "secret1"));
  EXPECT_EQ(AuthRefusal(Authenticate::ReauthenticateWithPassword("wrong12")), AuthError::WrongPassword);
  const auto weak = Await(Authenticate::UpdatePasswordAsync("12345"));
  EXPECT_FALSE(weak.success);
  EXPECT_EQ(weak.error, "23");
  // After this the sign-in is too old for a password change, which gives code 9. Signing in again
  // with the current password renews it, and the same change then goes through.
  Advance(360, 1.0);
  EXPECT_EQ(Await(Authenticate::UpdatePasswordAsync("newpass1")).error, "9") << "a stale sign-in";
  Await(Authenticate::ReauthenticateWithPassword("secret1"));
  const auto changed = Await(Authenticate::UpdatePasswordAsync("newpass1"));
  EXPECT_TRUE(changed.success);
  EXPECT_EQ(changed.error, "");
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::PasswordUpdate, "unavailable", 1);
  const auto broken = Await(Authenticate::UpdatePasswordAsync("newpass2"));
  EXPECT_FALSE(broken.success);
  // A failure that is not an authentication error has no code to report, so a fixed text takes its
  // place.
  EXPECT_EQ(broken.error, "Unknown error");
  // The old password is refused and "newpass1" works, so the broken change to "newpass2" left no
  // mark. Firebase is called directly because LoginWithEmail would turn away this unverified
  // address.
  EXPECT_EQ(AuthRefusal(fb::FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.com", "secret1")), AuthError::WrongPassword);
  Await(fb::FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.com", "newpass1"));
}

TEST_F(AuthenticateTest, APasswordResetMailLetsThePlayerChooseANewPassword) {
  EXPECT_EQ(AuthRefusal(Authenticate::SendPasswordResetEmail("nobody@example.com")), AuthError::UserNotFound);
  EXPECT_EQ(AuthRefusal(Authenticate::SendPasswordResetEmail("nobody")), AuthError::InvalidEmail);
  const auto created = Await(Authenticate::CreateUserWithEmailAndPassword("ann@example.com", "forgotten"));
  // Creating the account signed the user in; after this the reset and the login start with nobody
  // signed in.
  Authenticate::Logout();
  Await(Authenticate::SendPasswordResetEmail("ann@example.com"));
  Await(fb::FirebaseAuth::ConfirmPasswordResetAsync(MailCode(fb::FirebaseAuth::Mail::Kind::PasswordReset), "remembered"));
  Authenticate::LoginWithEmail("ann@example.com", "remembered");
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(events_.back(), "success " + created.UserId) << "following the link also proved the address";
}

TEST_F(AuthenticateTest, SignOutAndTheUnsupportedDeletionLeaveTheCloudDocumentAndTheLocalDataAlone) {
  Offer(AuthType::Facebook);
  Step();
  Authenticate::Login(AuthType::Google);
  ASSERT_TRUE(NextEvent());
  // Copied because Restart empties users_, and the id is needed again to compare with the second
  // sign-in.
  const std::string uid = users_.back().UserId;
  auto document = fb::FirebaseFirestore::Collection("Users").Document(uid);
  Await(document.SetAsync({{"ProfileId", "P1"}}));
  platform::PlayerPrefs::SetString(zelko::SignInWithAppleHelper::AppleUserIdKey, "apple-1");
  platform::PlayerPrefs::SetInt("qxw-first-auth", 0);
  // This login goes through the manager alone and not through Authenticate, so the Facebook
  // session exists beside the Firebase user and can be checked after the logout.
  ASSERT_TRUE(Await(zelko::FBManager::Ins()->Login()));

  Authenticate::Logout();
  EXPECT_FALSE(fb::FirebaseAuth::CurrentUser());
  EXPECT_FALSE(signin::GoogleSignIn::SignedIn());
  EXPECT_TRUE(FacebookSdk::IsLoggedIn()) << "the Facebook login stays";
  EXPECT_EQ(platform::PlayerPrefs::GetString(zelko::SignInWithAppleHelper::AppleUserIdKey), "apple-1");
  // The default of 1 differs from the stored 0, so a deleted key would read as 1 and fail the
  // check.
  EXPECT_EQ(platform::PlayerPrefs::GetInt("qxw-first-auth", 1), 0);
  EXPECT_TRUE(Await(document.GetSnapshotAsync()).exists);
  Restart();
  EXPECT_FALSE(fb::FirebaseAuth::CurrentUser()) << "nobody is signed in on the next start";

  Authenticate::Login(AuthType::Google);
  ASSERT_TRUE(NextEvent());
  EXPECT_EQ(users_.back().UserId, uid);
  auto deletion = Authenticate::DeleteAccount();
  // The refusal comes after a delay of about one second: still open at 0.9, done at 1.1.
  Advance(0.9);
  EXPECT_FALSE(deletion.IsCompleted());
  Advance(0.2);
  ASSERT_TRUE(deletion.IsFaulted());
  try {
    // Reading the result of a faulted task rethrows its exception. The assertion before it
    // matters, since the try block would pass silently if nothing were thrown.
    deletion.Result();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "DeleteAccount Not support this platform");
  }
  EXPECT_EQ(fb::FirebaseAuth::CurrentUser()->UserId, uid) << "nothing is deleted";
  EXPECT_EQ(Await(document.GetSnapshotAsync()).data, (nlohmann::json{{"ProfileId", "P1"}}));
  EXPECT_EQ(platform::PlayerPrefs::GetInt("qxw-first-auth", 1), 0);
}

TEST_F(AuthenticateTest, NoTokenNoncePasswordProviderIdOrPermissionIsLogged) {
  signin::AppleAuthManager::SetPlatformSupported(true);
  Offer(AuthType::Facebook);
  // The fixed values are known from the start; tokens and the nonce are added as they appear. None
  // may be empty, because an empty string is found in every line and would fail the check.
  std::vector<std::string> secrets = {"secret-password-1", "fb-1", "apple-1", "google-1", "public_profile",
                                      "user_friends", "gaming_user_picture"};
  Authenticate::Login(AuthType::Google);
  ASSERT_TRUE(NextEvent());
  // Each credential is read before the next link starts, since Credential() then gives the newer
  // one.
  secrets.push_back(Authenticate::Credential()->IdToken());
  Authenticate::LinkAccount(AuthType::Facebook);
  ASSERT_TRUE(NextEvent());
  secrets.push_back(Authenticate::Credential()->AccessToken());
  Authenticate::LinkAccount(AuthType::Apple);
  ASSERT_TRUE(NextEvent());
  secrets.push_back(Authenticate::Credential()->IdToken());
  secrets.push_back(Authenticate::Credential()->RawNonce());
  secrets.push_back(Authenticate::Credential()->AccessToken());
  Authenticate::LinkAccount(AuthType::Apple);  // refused: the message of the refusal is logged
  ASSERT_TRUE(NextEvent());
  Await(Authenticate::CreateUserWithEmailAndPassword("ann@example.com", "secret-password-1"));
  Authenticate::LoginWithEmail("ann@example.com", "secret-password-1");
  ASSERT_TRUE(NextEvent());
  // The wrong password contains the right one, so logging either would be caught. Nobody is signed
  // in here, because the unverified e-mail login before it ended in a sign-out.
  EXPECT_EQ(AuthRefusal(Authenticate::ReauthenticateWithPassword("secret-password-1x")), AuthError::NoSignedInUser);
  EXPECT_FALSE(Await(Authenticate::UpdatePasswordAsync("secret-password-1")).success);
  // Google success, Facebook linked, Apple linked, Apple refused and the failed e-mail login make
  // five; creating the account adds none. The count proves that every path that might log was
  // really taken.
  EXPECT_EQ(events_.size(), 5u);
  // An empty log would let the search below pass without checking anything.
  ASSERT_FALSE(log_.lines().empty());
  for (const auto& line : log_.lines())
    for (const auto& secret : secrets) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

}  // namespace
}  // namespace online_test
