// The accounts screen: the signed-in player, the sign-in panel with its e-mail popups, the popup
// that changes the password, and the local stand-in's mailbox, whose links a click follows as the
// player's click in the e-mail would.
#include <string>

#include "content/AccountContent.h"
#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "content/screens/ScreenKit.h"
#include "online/Authenticate.h"
#include "platform/PlayerPrefs.h"
#include "platform/Task.h"
#include "platform/firebase/FirebaseAuth.h"
#include "ui/accounts/AccountPopup.h"
#include "ui/accounts/AuthenticateNode.h"
#include "ui/accounts/ChangePasswordPopup.h"

namespace content {
namespace {

namespace fb = platform::firebase;
using platform::Ref;

// The password a reset link sets on this screen.
constexpr const char* kResetPassword = "newpass1";

// Joins the provider ids with commas and adds the e-mail's state only when there is an address: a
// user named "Ann" with the single provider "password" and a verified address reads "Ann
// (password, verified)".
std::string Describe(const std::optional<fb::FirebaseUser>& user) {
  if (!user) return "Nobody is signed in";
  if (user->IsAnonymous) return "A guest (anonymous)";
  std::string kind;
  for (const auto& info : user->ProviderData) kind += (kind.empty() ? "" : ", ") + info.ProviderId;
  if (!user->Email.empty()) kind += user->IsEmailVerified ? ", verified" : ", not verified";
  return (user->DisplayName.empty() ? std::string("A player") : user->DisplayName) + " (" + kind + ")";
}

// Keeps the labels of the screen up to date and follows the mailbox's links.
class AccountsBoard : public platform::Component {
 public:
  Ref<platform::Text> user, userId, mail, firstRun;
  Ref<platform::Button> follow;

  // Polls the sign-in state, the mailbox and the stored preference instead of listening for
  // changes, so the buttons on this screen need not refresh the labels themselves.
  void Update() override {
    const auto current = fb::FirebaseAuth::CurrentUser();
    Set(user, Describe(current));
    Set(userId, current ? "Id " + current->UserId : "");
    const auto mails = fb::FirebaseAuth::SentMails();
    if (mails.empty()) {
      Set(mail, "No e-mail sent yet");
    } else {
      const auto& last = mails.back();
      Set(mail, std::string(last.kind == fb::FirebaseAuth::Mail::Kind::VerifyEmail ? "Verify your address"
                                                                                    : "Reset your password") +
                    " (" + std::to_string(mails.size()) + " sent)");
    }
    // The button is usable only while there is a mail to follow; FollowLastLink checks again for
    // itself.
    if (auto* b = follow.get()) b->set_interactable(!mails.empty());
    // HasKey is asked first so that a missing key reads differently from a stored 0.
    Set(firstRun, std::string(zelko::AuthenticateNode::kFirstAuth) + " = " +
                      (platform::PlayerPrefs::HasKey(zelko::AuthenticateNode::kFirstAuth)
                           ? std::to_string(platform::PlayerPrefs::GetInt(zelko::AuthenticateNode::kFirstAuth))
                           : std::string("not set (first run)")));
  }

  // Applies the code of the last mail in the list, the same one Update describes. The mail's kind
  // decides the call: one confirms the address, the other sets the fixed password kResetPassword.
  void FollowLastLink() {
    const auto mails = fb::FirebaseAuth::SentMails();
    if (mails.empty()) return;
    // Copied because the list is local to this call, while the coroutine still needs the kind and
    // code after it has returned.
    const auto last = mails.back();
    StartCoroutine([this, last]() -> platform::Task<void> {
      std::string outcome;
      // A failure of either call arrives as an exception and becomes a message, so the note below
      // is written on success and failure alike.
      try {
        if (last.kind == fb::FirebaseAuth::Mail::Kind::VerifyEmail) {
          co_await fb::FirebaseAuth::ApplyActionCodeAsync(last.code);
          outcome = "The address is verified: sign in now";
        } else {
          co_await fb::FirebaseAuth::ConfirmPasswordResetAsync(last.code, kResetPassword);
          outcome = std::string("The password is now \"") + kResetPassword + "\"";
        }
      } catch (const std::exception&) {
        outcome = "That link is used or no longer valid";
      }
      // Update does not touch the note, so the outcome stays on screen until another link is
      // followed.
      Set(note, outcome);
    });
  }

  Ref<platform::Text> note;

 private:
  // Skips a label that is gone and writes only text that differs, since Update calls this several
  // times a frame and mostly with unchanged text.
  static void Set(const Ref<platform::Text>& label, const std::string& text) {
    if (auto* l = label.get(); l && l->text() != text) l->set_text(text);
  }
};

// The lambda runs when the scene is built, not at registration. It puts the board on the body
// first, then each card hands the board references to its labels.
const bool registered = ScreenList::Register("accounts", "Sign-in and e-mail accounts", [](platform::GameObject* body) {
  RegisterAccountPopups();
  auto* board = body->AddComponent<AccountsBoard>();

  auto* player = kit::Card("Player", body, 24, 300, "Signed-in player");
  // The caption starts empty because the board's Update fills it in, as it does the id, first-run
  // and mail captions.
  board->user = Ref<platform::Text>(kit::Caption("User", player, 28, 70, {616, 48}, "", 28));
  board->userId = Ref<platform::Text>(
      kit::Caption("UserId", player, 28, 120, {616, 40}, "", 22, platform::TextAnchor::MiddleLeft, kit::kMuted));
  kit::Pill("SignOut", player, 28, 186, {290, 76}, "Sign out", [] { zelko::Authenticate::Logout(); });
  kit::Pill("ChangePassword", player, 342, 186, {302, 76}, "Change password", [] { zelko::ChangePasswordPopup::Show(); });

  // The cards are 300 units tall with gaps of 24, so this one starts at 24 + 300 + 24 = 348 and
  // the next at 348 + 324 = 672. Changing one height means moving the cards below it.
  auto* panelCard = kit::Card("Panel", body, 348, 300, "Sign-in panel");
  kit::Caption("About", panelCard, 28, 66, {616, 80},
               "The panel of the boot: Google, Play Games, Facebook, e-mail or a guest.", 26,
               platform::TextAnchor::MiddleLeft, kit::kMuted);
  board->firstRun = Ref<platform::Text>(
      kit::Caption("FirstRun", panelCard, 28, 148, {616, 40}, "", 22, platform::TextAnchor::MiddleLeft, kit::kMuted));

  auto* mailbox = kit::Card("Mailbox", body, 672, 300, "Mailbox of the local stand-in");
  board->mail = Ref<platform::Text>(kit::Caption("LastMail", mailbox, 28, 70, {616, 48}, "", 28));
  board->follow = Ref<platform::Button>(kit::Pill("Follow", mailbox, 28, 130, {330, 76}, "Follow its link"));
  board->note = Ref<platform::Text>(
      kit::Caption("Note", mailbox, 28, 220, {616, 48}, "", 24, platform::TextAnchor::MiddleLeft, kit::kGold));
  // The handler holds a Ref and checks it on each click rather than keeping the raw pointer, which
  // could outlast the component.
  const Ref<AccountsBoard> self(board);
  board->follow->onClick.Add([self] {
    if (auto* b = self.get()) b->FollowLastLink();
  });

  // The panel itself, over the whole screen when open; it closes once a sign-in succeeds.
  zelko::AuthenticateNode* node = BuildSignInPanel(body);
  const Ref<zelko::AuthenticateNode> panel(node);
  kit::Pill("OpenPanel", panelCard, 28, 198, {300, 76}, "Open the panel", [panel] {
    if (auto* p = panel.get()) p->Show();
  });
  // Only the stored key is deleted; the board's next Update then shows "not set (first run)".
  kit::Pill("ForgetFirstRun", panelCard, 350, 198, {294, 76}, "Forget first run",
            [] { platform::PlayerPrefs::DeleteKey(zelko::AuthenticateNode::kFirstAuth); });
  // The button is a child of the panel's own object, so it disappears together with the panel it
  // closes.
  kit::Pill("ClosePanel", node->gameObject(), 560, 24, {136, 64}, "Close", [panel] {
    if (auto* p = panel.get())
      if (auto* o = p->gameObject()) o->SetActive(false);
  });
  // Success hides the panel just as Close does. The object is deactivated, not destroyed, so the
  // "Open the panel" button still has a live panel to show.
  node->authSuccess.AddPersistentListener([panel] {
    if (auto* p = panel.get())
      if (auto* o = p->gameObject()) o->SetActive(false);
  });
});

}  // namespace
}  // namespace content
