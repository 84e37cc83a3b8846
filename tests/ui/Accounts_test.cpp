// The sign-in panel and the e-mail account popups as the game builds them, against the local
// Firebase: the first-run guest sign-in, the buttons, the panel's scene events, each popup's checks,
// its 3 s error line, its messages (the neutral ones too), and typing into the fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/AccountContent.h"
#include "content/SceneBuild.h"
#include "online/Authenticate.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/PlayerPrefs.h"
#include "platform/firebase/FirebaseAuth.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/signin/PlayGamesPlatform.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/InputField.h"
#include "support/EngineFixture.h"
#include "support/TaskAwait.h"
#include "ui/accounts/AccountPopup.h"
#include "ui/accounts/AuthenticateNode.h"
#include "ui/accounts/ChangePasswordPopup.h"
#include "ui/accounts/CreateAccountPopup.h"
#include "ui/accounts/ForgotPasswordPopup.h"
#include "ui/accounts/SignInByEmailPopup.h"

namespace accounts_test {
namespace {

namespace fb = platform::firebase;
using platform::Ref;
using platform::UIPopupManager;
using zelko::AccountPopup;
using zelko::AuthenticateNode;

// Handed to Advance as the step with each span of game time. The spans below are several steps
// long, so a request, a popup's movement and the error line's timer run over a number of frames,
// as in play.
constexpr double kFrame = 0.05;

// The panel is built afresh for each test and three listeners write its scene events into events_
// by name. Comparing the whole vector therefore checks which events came, their order and that
// none came twice.
class AccountsTest : public test_support::EngineTest {
 protected:
  // The order matters: the base fixture first, then the language and the registered popups, and
  // the panel last, as its e-mail button opens popups by name.
  void SetUp() override {
    EngineTest::SetUp();
    platform::Localization::Initialize();
    // Fixed to one language, so that messages have a translation whatever language the machine
    // running the tests uses.
    platform::Localization::SetCurrentLanguage("English");
    content::RegisterAccountPopups();
    auto* canvas = content::MakeCanvas("SignInCanvas", 5, {720, 1280});
    panel_ = content::BuildSignInPanel(canvas);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use panel_ without
    // checking it again.
    ASSERT_NE(panel_, nullptr);
    panel_->doAuth.AddPersistentListener([this] { events_.push_back("doAuth"); });
    panel_->authFailed.AddPersistentListener([this] { events_.push_back("authFailed"); });
    panel_->authSuccess.AddPersistentListener([this] { events_.push_back("authSuccess"); });
  }

  void Frames(double seconds) { Advance(seconds, kFrame); }
  bool MethodsShown() { return panel_->signInMethodsNode->activeSelf(); }
  static bool Shown(const Ref<platform::Button>& button) { return button->gameObject()->activeSelf(); }
  // Expected texts come from the popups' own lookup, so a test names a term and not an English
  // sentence. That comparison alone would hold for an untranslated term too, which is why two
  // tests also check that the result isn't the raw term.
  static std::string Term(const std::string& term) { return AccountPopup::Localized(term); }

  // Gives null both when no popup of that name is visible and when it lacks a T. The tests use it
  // in both directions: ASSERT_NE before reading a popup, and a comparison with nullptr to show
  // that one has closed.
  template <class T>
  static T* Visible(const char* name) {
    auto* popup = UIPopupManager::GetVisiblePopup(name);
    return popup ? popup->GetComponent<T>() : nullptr;
  }
  // With no message up it returns a marker text in place of failing on a null popup, so a missing
  // message shows as a readable mismatch.
  static std::string InfoText() {
    auto* info = Visible<zelko::InfoPopup>(zelko::InfoPopup::kName);
    return info ? info->infoText->text() : std::string("(no info)");
  }
  // Does nothing when no message is up. Callers run some frames afterwards, because the effects on
  // the popup behind are checked only once the message has had time to go.
  static void CloseInfo() {
    if (auto* info = Visible<zelko::InfoPopup>(zelko::InfoPopup::kName)) info->Hide();
  }
  // Types into the field as the player does: the field gets the keyboard, the characters come in.
  void Type(const Ref<platform::Text>& field, const std::string& text) {
    // The popups refer to the Text that shows the characters, while the keyboard belongs to an
    // InputField on the same object or above it. If there is none, the assertion leaves Type but
    // not the calling test.
    auto* input = field->gameObject()->GetComponentInParent<platform::InputField>();
    ASSERT_NE(input, nullptr);
    // Typed characters are added to what the field holds, so a second round in the same popup
    // would otherwise end up with both texts run together.
    input->set_text("");
    input->ActivateInputField();
    platform::Input::ReportText(text);
    // The characters are reported to the input layer first and picked up as frames run. Letting
    // the keyboard go before these frames would leave the field without them.
    Frames(0.15);
    input->DeactivateInputField();
    // This holds for passwords as well: their Text keeps the plain characters, and the dots are
    // drawn by a separate node.
    EXPECT_EQ(field->text(), text);
  }
  // An account with a verified address, signed out.
  void VerifiedAccount(const std::string& email, const std::string& password) {
    test_support::Await(zelko::Authenticate::CreateUserWithEmailAndPassword(email, password));
    // The list may hold mails of other kinds, so only the verification codes are applied. It isn't
    // limited to this address, which does no harm here because a test calls this helper at most
    // once.
    for (const auto& mail : fb::FirebaseAuth::SentMails())
      if (mail.kind == fb::FirebaseAuth::Mail::Kind::VerifyEmail) test_support::Await(fb::FirebaseAuth::ApplyActionCodeAsync(mail.code));
    // Tests that need a signed-in user sign in themselves, so the others begin from the same state
    // as a player who has just opened the game.
    fb::FirebaseAuth::SignOut();
  }

  // Points at the panel from SetUp, until the test of the switches replaces it with one panel per
  // case. The fixture doesn't delete it.
  AuthenticateNode* panel_ = nullptr;
  // Cleared by the tests between phases, so that an expectation lists just the events since the
  // last step.
  std::vector<std::string> events_;
  // A member, and so constructed before SetUp runs. The e-mail sign-in test searches its lines for
  // the typed address and password.
  test_support::LogCapture log_;
};

TEST_F(AccountsTest, AFreshInstallSignsInAsAGuestOnceEvenWhenThatFails) {
  // The final 1 limits the fault to one call: the guest button further down signs in successfully
  // without the fault being cleared.
  fb::FirebaseFaults::Fail(fb::FirebaseOperation::SignIn, "unavailable", 1);
  EXPECT_FALSE(platform::PlayerPrefs::HasKey(AuthenticateNode::kFirstAuth));
  panel_->Show();
  // The default of 1 differs from the expected 0, so the value must really have been stored. It is
  // read before a frame has run: Show itself records the first sign-in, ahead of its result, and
  // that is why a failure isn't retried at the next opening.
  EXPECT_EQ(platform::PlayerPrefs::GetInt(AuthenticateNode::kFirstAuth, 1), 0);
  Frames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"doAuth", "authFailed"}));
  EXPECT_TRUE(MethodsShown()) << "the player picks again";

  // The next opening waits for a tap; the guest button signs in.
  events_.clear();
  // Switching the object off and showing it again stands for the next opening. The stored 0 now
  // keeps Show from starting a guest sign-in, so events_ stays empty.
  panel_->gameObject()->SetActive(false);
  panel_->Show();
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(MethodsShown());
  ASSERT_TRUE(Shown(panel_->anonymousButton));
  // The delay of 0.5 s keeps the request open after the tap, so the state in between can be
  // checked: doAuth raised, no result yet, the methods hidden. The following second of frames is
  // long enough for the answer.
  fb::FirebaseFaults::Slow(fb::FirebaseOperation::SignIn, 0.5);
  ASSERT_TRUE(panel_->anonymousButton->Click());
  EXPECT_EQ(events_, (std::vector<std::string>{"doAuth"}));
  EXPECT_FALSE(MethodsShown()) << "hidden while signing in";
  Frames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"doAuth", "authSuccess"}));
  EXPECT_FALSE(MethodsShown());
  // Stops the test here if nobody is signed in, as the next line reads through the user.
  ASSERT_TRUE(fb::FirebaseAuth::CurrentUser());
  EXPECT_TRUE(fb::FirebaseAuth::CurrentUser()->IsAnonymous);
}

TEST_F(AccountsTest, TheSwitchesDecideWhatTheOpeningDoesAndWhichButtonsShow) {
  struct Case {
    const char* name;
    bool onDevice, autoAnonymous, autoPlayGames, disable;
    bool guestShown, signsIn;
    int firstAuth;  // the preference afterwards; -1 for unset
  };
  // Worked through for "then Play Games decides": the guest isn't allowed on the device, so
  // autoAnonymous has no effect, and autoPlayGames signs in instead. That gives one doAuth, a user
  // who isn't anonymous and no stored preference. In "the guest rule" both switches are on and the
  // guest comes first: an anonymous user and a stored 0.
  for (const Case& c : {Case{"guest not on this device", false, true, false, false, false, false, -1},
                        Case{"then Play Games decides", false, true, true, false, false, true, -1},
                        Case{"auto guest switched off", true, true, false, true, true, false, -1},
                        Case{"switched off, Play Games on", true, true, true, true, true, true, -1},
                        Case{"the guest rule", true, true, true, false, true, true, 0}}) {
    SCOPED_TRACE(c.name);
    // A user or preference left from the case before would change what Show does, so each case
    // starts over. The popups, the canvas and the panel are made again after it; the panel from
    // SetUp is not used any more.
    platform::Application::Reset();
    events_.clear();
    // Set for every case, including those that expect no sign-in. There it is the switches that
    // hold the sign-in back, not a missing player.
    platform::signin::PlayGamesPlatform::SetPlayer({"pg-1", "Pat", "", ""});
    content::RegisterAccountPopups();
    auto* canvas = content::MakeCanvas("SignInCanvas", 5, {720, 1280});
    // The switches as a scene sets them, before the panel wakes.
    auto* holder = platform::GameObject::Create("Holder", canvas);
    // Keeps the panel asleep while its switches and listener are set. Under an active parent it
    // would wake inside BuildSignInPanel, with the switches still at their defaults.
    holder->SetActive(false);
    panel_ = content::BuildSignInPanel(holder);
    panel_->anonymousOnDevice = c.onDevice;
    panel_->autoLoginAnonymous = c.autoAnonymous;
    panel_->autoLoginPlayGames = c.autoPlayGames;
    // No other event is recorded in this test, so the size of events_ is the number of sign-ins
    // started.
    panel_->doAuth.AddPersistentListener([this] { events_.push_back("doAuth"); });
    holder->SetActive(true);
    // Called on the awake panel but before Show, which is where the automatic sign-in is decided.
    // It turns off just that step: the guest button still shows in both cases that use it, and
    // Play Games may still sign in.
    if (c.disable) panel_->DisableAutoAnonymousLogin();
    panel_->Show();
    Frames(1);
    EXPECT_EQ(Shown(panel_->anonymousButton), c.guestShown);
    EXPECT_FALSE(Shown(panel_->signInAppleButton)) << "never on this platform";
    EXPECT_FALSE(Shown(panel_->gameCenterButton)) << "never on this platform";
    EXPECT_TRUE(Shown(panel_->googleButton));
    EXPECT_TRUE(Shown(panel_->playGamesButton));
    EXPECT_TRUE(Shown(panel_->signInByEmailButton));
    EXPECT_EQ(events_.size(), c.signsIn ? 1u : 0u);
    if (c.signsIn) {
      ASSERT_TRUE(fb::FirebaseAuth::CurrentUser());
      // A firstAuth of 0 marks the case where the guest rule signed in, so the user must be
      // anonymous there and in no other case.
      EXPECT_EQ(fb::FirebaseAuth::CurrentUser()->IsAnonymous, c.firstAuth == 0);
    }
    // The preference belongs to the guest path. Two of the cases sign in through Play Games and
    // still leave it unset.
    if (c.firstAuth < 0)
      EXPECT_FALSE(platform::PlayerPrefs::HasKey(AuthenticateNode::kFirstAuth));
    else
      EXPECT_EQ(platform::PlayerPrefs::GetInt(AuthenticateNode::kFirstAuth, 1), c.firstAuth);
  }
}

TEST_F(AccountsTest, TheEmailPopupHidesTheMethodsAndBringsThemBackUnlessASignInSucceeded) {
  VerifiedAccount("ann@example.com", "secret1");
  // On a fresh install Show would sign in as a guest, which would hide the methods and add events
  // of its own. Turning this off leaves the panel waiting for a tap.
  panel_->DisableAutoAnonymousLogin();
  panel_->Show();
  ASSERT_TRUE(panel_->signInByEmailButton->Click());
  Frames(0.5);
  EXPECT_FALSE(MethodsShown());
  auto* popup = Visible<zelko::SignInByEmailPopup>(zelko::SignInByEmailPopup::kName);
  ASSERT_NE(popup, nullptr);
  popup->Hide();
  Frames(0.5);
  EXPECT_TRUE(MethodsShown()) << "backing out brings the methods back";
  EXPECT_TRUE(events_.empty());

  ASSERT_TRUE(panel_->signInByEmailButton->Click());
  Frames(0.5);
  // Looked up again after the second opening, since the earlier pointer need not be the popup that
  // is visible now.
  popup = Visible<zelko::SignInByEmailPopup>(zelko::SignInByEmailPopup::kName);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->emailField->text().empty()) << "cleared when opened again";
  Type(popup->emailField, "ann@example.com");
  Type(popup->passwordField, "secret1");
  ASSERT_TRUE(popup->signInButton->Click());
  Frames(1);
  // Unlike the guest button, the e-mail path raises no doAuth, so authSuccess stands alone.
  EXPECT_EQ(events_, (std::vector<std::string>{"authSuccess"}));
  EXPECT_FALSE(MethodsShown());
  EXPECT_EQ(Visible<zelko::SignInByEmailPopup>(zelko::SignInByEmailPopup::kName), nullptr);
  // Nothing typed reached the log.
  for (const auto& line : log_.lines()) {
    // The search is for a part of the line, so an address or password inside a longer message is
    // found too.
    EXPECT_EQ(line.text.find("ann@example.com"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("secret1"), std::string::npos) << line.text;
  }
}

TEST_F(AccountsTest, AnUnverifiedOrRefusedSignInShowsItsMessageAndTheMethodsComeBackBehind) {
  // The verification mail is left unanswered. The right password therefore leads to the unverified
  // message, and a wrong one to the plain failure.
  test_support::Await(zelko::Authenticate::CreateUserWithEmailAndPassword("bea@example.com", "secret1"));
  fb::FirebaseAuth::SignOut();
  panel_->DisableAutoAnonymousLogin();
  panel_->Show();
  panel_->SignInByEmailClick();
  Frames(0.5);
  auto* popup = Visible<zelko::SignInByEmailPopup>(zelko::SignInByEmailPopup::kName);
  ASSERT_NE(popup, nullptr);
  struct Case {
    const char* password;
    std::string message;
  };
  // Both rounds use the same open popup. The second works because a refused sign-in leaves the
  // popup usable and Type empties the fields before it writes.
  for (const Case& c : {Case{"secret1", Term("TXT_EMAIL_UNVERIFIED")}, Case{"wrong12", Term("TXT_LOGIN_FAILED")}}) {
    SCOPED_TRACE(c.password);
    events_.clear();
    Type(popup->emailField, "bea@example.com");
    Type(popup->passwordField, c.password);
    ASSERT_TRUE(popup->signInButton->Click());
    Frames(1);
    EXPECT_EQ(InfoText(), c.message);
    EXPECT_EQ(events_, (std::vector<std::string>{"authFailed"}));
    EXPECT_TRUE(MethodsShown());
    EXPECT_NE(Visible<zelko::SignInByEmailPopup>(zelko::SignInByEmailPopup::kName), nullptr) << "stays open";
    // The message has to be gone before the next round, or InfoText could read the old one.
    CloseInfo();
    Frames(0.5);
  }
  EXPECT_NE(Term("TXT_EMAIL_UNVERIFIED"), "TXT_EMAIL_UNVERIFIED") << "the terms are translated";
}

// Each popup's checks, before anything is sent.
TEST_F(AccountsTest, InputFaultsShowInTheErrorLineAndSendNothing) {
  // The table expects the sum of calls to stay 0 throughout, so the test begins from a cleared
  // state.
  fb::FirebaseFaults::Clear();
  // Adds up the five operations these popups can send, so one number covers every case, whichever
  // popup it uses.
  const auto calls = [] {
    int n = 0;
    for (auto op : {fb::FirebaseOperation::SignIn, fb::FirebaseOperation::AccountCreate, fb::FirebaseOperation::PasswordReset,
                    fb::FirebaseOperation::Reauthenticate, fb::FirebaseOperation::PasswordUpdate})
      n += fb::FirebaseFaults::Calls(op);
    return n;
  };
  // The four popups stay open together for the whole table. Buttons are clicked through their
  // references and not by screen position, so it doesn't matter that one popup may lie over
  // another.
  auto* signIn = zelko::SignInByEmailPopup::Show();
  auto* create = zelko::CreateAccountPopup::Show();
  auto* forgot = zelko::ForgotPasswordPopup::Show();
  auto* change = zelko::ChangePasswordPopup::Show();
  Frames(0.5);
  ASSERT_TRUE(signIn && create && forgot && change);
  struct Case {
    const char* name;
    AccountPopup* popup;
    std::vector<std::pair<Ref<platform::Text>, std::string>> typed;
    Ref<platform::Button> send;
    std::string error;
  };
  // Built after the popups exist, because several expected terms are read from their fields. Each
  // case has one fault and is otherwise valid, so that the check in question is the one that
  // answers: the five characters of "abcde" are repeated in the second field, which rules out the
  // message about passwords that differ, while the seven of "secret1" pass the length check.
  const std::vector<Case> cases = {
      {"sign-in: no at sign", signIn, {{signIn->emailField, "ann.example.com"}, {signIn->passwordField, "secret1"}},
       signIn->signInButton, Term("TXT_EMAIL_INVALID")},
      {"sign-in: no password", signIn, {{signIn->emailField, "ann@example.com"}, {signIn->passwordField, ""}},
       signIn->signInButton, Term("TXT_PASSWORD_EMPTY")},
      {"create: no at sign", create,
       {{create->emailField, "ann"}, {create->passwordField, "secret1"}, {create->rePasswordField, "secret1"}},
       create->createButton, Term(create->invalidEmailTerm)},
      {"create: five characters", create,
       {{create->emailField, "ann@example.com"}, {create->passwordField, "abcde"}, {create->rePasswordField, "abcde"}},
       create->createButton, Term(create->passwordTooShortTerm)},
      {"create: not the same", create,
       {{create->emailField, "ann@example.com"}, {create->passwordField, "secret1"}, {create->rePasswordField, "secret2"}},
       create->createButton, Term(create->passwordNotMatchTerm)},
      {"reset: no at sign", forgot, {{forgot->emailField, "ann"}}, forgot->resetButton, Term(forgot->invalidEmailTerm)},
      {"change: old of five", change,
       {{change->oldPasswordField, "abcde"}, {change->newPasswordField, "secret2"}, {change->confirmPasswordField, "secret2"}},
       change->changeButton, Term(change->passwordTooShortTerm)},
      {"change: new of five", change,
       {{change->oldPasswordField, "secret1"}, {change->newPasswordField, "abcde"}, {change->confirmPasswordField, "abcde"}},
       change->changeButton, Term(change->passwordTooShortTerm)},
      {"change: not the same", change,
       {{change->oldPasswordField, "secret1"}, {change->newPasswordField, "secret2"}, {change->confirmPasswordField, "secret3"}},
       change->changeButton, Term(change->passwordNotMatchTerm)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written straight into the fields, without the keyboard. Each case sets every field of its
    // popup, because the values of the case before are still there.
    for (const auto& [field, text] : c.typed) field->set_text(text);
    ASSERT_TRUE(c.send->Click());
    Frames(0.5);
    // Read 0.5 s after the click, well inside the 3 s for which the line stays.
    EXPECT_EQ(c.popup->errorText->text(), c.error);
    // With a start position of 0, rfind looks at the beginning of the text only: it gives 0 for a
    // raw term and npos for a sentence.
    EXPECT_NE(c.error.rfind("TXT_", 0), 0u) << "translated";
    EXPECT_EQ(calls(), 0) << "nothing sent";
    EXPECT_EQ(UIPopupManager::GetVisiblePopup(zelko::InfoPopup::kName), nullptr);
    EXPECT_TRUE(c.send->interactable());
  }
}

// The second error comes at 2 s. If the first one's timer were still running it would empty the
// line at 3 s, so the check at 4.5 s fails unless the timer was replaced. At 5.2 s, 3.2 s after
// the second error, the line must be empty.
TEST_F(AccountsTest, ASecondErrorReplacesTheFirstAndKeepsItForAFull3Seconds) {
  auto* popup = zelko::CreateAccountPopup::Show();
  Frames(0.5);
  ASSERT_NE(popup, nullptr);
  popup->emailField->set_text("nobody");
  ASSERT_TRUE(popup->createButton->Click());
  EXPECT_EQ(popup->errorText->text(), Term(popup->invalidEmailTerm));
  Frames(2);
  popup->emailField->set_text("ann@example.com");
  // The repeated password is left unset and so differs from "abc". The message about the length
  // shows that this check comes before the comparison of the two.
  popup->passwordField->set_text("abc");
  ASSERT_TRUE(popup->createButton->Click());
  EXPECT_EQ(popup->errorText->text(), Term(popup->passwordTooShortTerm));
  Frames(2.5);
  EXPECT_EQ(popup->errorText->text(), Term(popup->passwordTooShortTerm)) << "4.5 s after the first, 2.5 after the second";
  Frames(0.7);
  EXPECT_TRUE(popup->errorText->text().empty());
  // Once the line is empty, no timer may be left that could clear a later message too early.
  EXPECT_FALSE(popup->errorDT().IsPending());
}

TEST_F(AccountsTest, ACreatedAccountsMessageClosesThePopupAndAFailedCreationTellsNothingAboutTheAddress) {
  VerifiedAccount("taken@example.com", "secret1");
  auto* signIn = zelko::SignInByEmailPopup::Show();
  Frames(0.3);
  // Opened through the sign-in popup's own handler, so that this popup lies behind; the end of the
  // test needs it there.
  signIn->CreateAccountClick();
  Frames(0.5);
  auto* create = Visible<zelko::CreateAccountPopup>(zelko::CreateAccountPopup::kName);
  ASSERT_NE(create, nullptr);

  // Taken, and refused by the service: one message, and the buttons work again.
  for (const bool fault : {false, true}) {
    SCOPED_TRACE(fault ? "the service fails" : "the address is taken");
    // The two rounds fail for different reasons. The taken address is answered after 0.3 s, which
    // leaves time to see the buttons switched off; the other request fails once with a service
    // error.
    if (fault)
      fb::FirebaseFaults::Fail(fb::FirebaseOperation::AccountCreate, "unavailable", 1);
    else
      fb::FirebaseFaults::Slow(fb::FirebaseOperation::AccountCreate, 0.3);
    Type(create->emailField, fault ? "new@example.com" : "taken@example.com");
    Type(create->passwordField, "secret9");
    Type(create->rePasswordField, "secret9");
    ASSERT_TRUE(create->createButton->Click());
    if (!fault) {
      EXPECT_FALSE(create->createButton->interactable()) << "off while the request runs";
      EXPECT_FALSE(create->backButton->interactable());
    }
    Frames(1);
    // Both rounds expect the same term. A player, or someone trying out addresses, can't tell from
    // it whether an account exists.
    EXPECT_EQ(InfoText(), Term(create->emailExistTerm));
    EXPECT_TRUE(create->createButton->interactable());
    EXPECT_TRUE(create->backButton->interactable());
    CloseInfo();
    Frames(0.5);
  }

  fb::FirebaseFaults::Clear();
  Type(create->emailField, "new@example.com");
  Type(create->passwordField, "secret9");
  Type(create->rePasswordField, "secret9");
  ASSERT_TRUE(create->createButton->Click());
  Frames(1);
  EXPECT_EQ(InfoText(), Term(create->createAccountTerm));
  CloseInfo();
  Frames(1);
  EXPECT_EQ(Visible<zelko::CreateAccountPopup>(zelko::CreateAccountPopup::kName), nullptr);
  EXPECT_NE(Visible<zelko::SignInByEmailPopup>(zelko::SignInByEmailPopup::kName), nullptr) << "the sign-in popup stays";
}

TEST_F(AccountsTest, AResetAnswersAlikeForAnyAddressAndOnlyAFailedSendSaysSo) {
  VerifiedAccount("ann@example.com", "secret1");
  struct Case {
    const char* email;
    bool fault;
  };
  // A known address and an unknown one must give the same answer; the third case repeats the known
  // one with a failing request, so the different message there comes from the failure and not from
  // the address.
  for (const Case& c : {Case{"ann@example.com", false}, Case{"nobody@example.com", false}, Case{"ann@example.com", true}}) {
    SCOPED_TRACE(c.email + std::string(c.fault ? " (fails)" : ""));
    if (c.fault) fb::FirebaseFaults::Fail(fb::FirebaseOperation::PasswordReset, "unavailable", 1);
    // Shown again in each round, because a successful round has closed the popup.
    auto* forgot = zelko::ForgotPasswordPopup::Show();
    Frames(0.5);
    ASSERT_NE(forgot, nullptr);
    Type(forgot->emailField, c.email);
    ASSERT_TRUE(forgot->resetButton->Click());
    Frames(1);
    EXPECT_EQ(InfoText(), Term(c.fault ? forgot->emailNotRegisterTerm : forgot->passwordResetTerm));
    CloseInfo();
    Frames(1);
    EXPECT_EQ(Visible<zelko::ForgotPasswordPopup>(zelko::ForgotPasswordPopup::kName) != nullptr, c.fault)
        << "the sent message closes the popup with it";
    // Only the failed round leaves the popup open, so only there is the pointer used again, to see
    // the button working and to close the popup.
    if (c.fault) {
      EXPECT_TRUE(forgot->resetButton->interactable());
      forgot->Hide();
      Frames(1);
    }
  }
  EXPECT_NE(Term("TXT_PASSWORD_RESET_SENT"), Term("TXT_PASSWORD_RESET_FAILED"));
}

TEST_F(AccountsTest, AWrongOldPasswordIsToldAndTheRightOneChangesIt) {
  VerifiedAccount("ann@example.com", "secret1");
  // The popup changes the password of the signed-in user, and VerifiedAccount has signed out.
  test_support::Await(fb::FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.com", "secret1"));
  auto* change = zelko::ChangePasswordPopup::Show();
  Frames(0.5);
  ASSERT_NE(change, nullptr);
  // Seven characters pass the popup's own length check, so the request is sent and the answer
  // comes as a message, not in the error line.
  Type(change->oldPasswordField, "wrong12");
  Type(change->newPasswordField, "better1");
  Type(change->confirmPasswordField, "better1");
  ASSERT_TRUE(change->changeButton->Click());
  Frames(1);
  EXPECT_EQ(InfoText(), Term(change->passwordNotCorrectTerm));
  EXPECT_TRUE(change->changeButton->interactable());
  EXPECT_TRUE(change->backButton->interactable());
  CloseInfo();
  Frames(0.5);

  // Only the old password is typed again. The other two fields still hold "better1", so the test
  // also relies on a refused attempt leaving them alone.
  Type(change->oldPasswordField, "secret1");
  // Read before the click, because success closes the popup and its fields shouldn't be read after
  // that.
  const std::string changed = Term(change->changePasswordSuccessTerm);
  ASSERT_TRUE(change->changeButton->Click());
  Frames(1);
  EXPECT_EQ(InfoText(), changed);
  // This popup is gone while the message is still up. The popups for creation and reset are
  // checked only after their message has been closed.
  EXPECT_EQ(Visible<zelko::ChangePasswordPopup>(zelko::ChangePasswordPopup::kName), nullptr);
  fb::FirebaseAuth::SignOut();
  // Signs in afresh with the new password, which tests the account itself and not just the message
  // shown.
  test_support::Await(fb::FirebaseAuth::SignInWithEmailAndPasswordAsync("ann@example.com", "better1"));
}

TEST_F(AccountsTest, AFieldTakesTypedTextOnlyWhileItHasTheKeyboard) {
  auto* popup = zelko::SignInByEmailPopup::Show();
  Frames(0.5);
  ASSERT_NE(popup, nullptr);
  auto* email = popup->emailField->gameObject()->GetComponentInParent<platform::InputField>();
  auto* password = popup->passwordField->gameObject()->GetComponentInParent<platform::InputField>();
  ASSERT_TRUE(email && password);
  // Text reported while no field has the keyboard must be dropped, not kept: otherwise "lost"
  // would turn up in front of the address typed next.
  platform::Input::ReportText("lost");
  Frames(0.1);
  EXPECT_TRUE(popup->emailField->text().empty()) << "no field had the keyboard";
  email->ActivateInputField();
  platform::Input::ReportText("an");
  platform::Input::ReportText("x");
  platform::Input::ReportKeyDown(platform::KeyCode::Backspace);
  platform::Input::ReportText("n@\xC3\xA9.fr");
  Frames(0.1);
  EXPECT_EQ(popup->emailField->text(), "ann@\xC3\xA9.fr");
  // The accented letter is two bytes in UTF-8. Four presses remove it together with ".fr", five
  // bytes in all, and leave "ann@", so Backspace takes whole characters and not bytes.
  for (int i = 0; i < 4; ++i) platform::Input::ReportKeyDown(platform::KeyCode::Backspace);
  platform::Input::ReportText("x.org");
  Frames(0.1);
  EXPECT_EQ(popup->emailField->text(), "ann@x.org");
  // The address field isn't released first. Activating the password field moves the keyboard
  // there, so "pw" must not reach the address.
  password->ActivateInputField();
  platform::Input::ReportText("pw");
  Frames(0.1);
  EXPECT_EQ(popup->passwordField->text(), "pw");
  EXPECT_EQ(popup->emailField->text(), "ann@x.org");
  // The password shows as dots.
  auto* dots = popup->passwordField->gameObject()->parent()->transform().Find("Dots");
  ASSERT_NE(dots, nullptr);
  // The bytes are two bullet characters, one for each letter of "pw".
  EXPECT_EQ(dots->gameObject()->GetComponent<platform::Text>()->text(), "\xE2\x80\xA2\xE2\x80\xA2");
  popup->Hide();
  Frames(0.5);
  // The password field still had the keyboard when the popup was hidden, so it is the hiding that
  // must release it.
  EXPECT_EQ(platform::InputField::focused(), nullptr) << "a hidden field lets the keyboard go";
}

}  // namespace
}  // namespace accounts_test
