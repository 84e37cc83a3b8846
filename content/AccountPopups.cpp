// The e-mail account popups and the sign-in panel, in the look of the game's popups.
#include <string>

#include "content/AccountContent.h"
#include "content/SceneBuild.h"
#include "platform/ui/FlowPopup.h"
#include "platform/ui/InputField.h"
#include "ui/accounts/AccountInputField.h"
#include "ui/accounts/AuthenticateNode.h"
#include "ui/accounts/ChangePasswordPopup.h"
#include "ui/accounts/CreateAccountPopup.h"
#include "ui/accounts/ForgotPasswordPopup.h"
#include "ui/accounts/SignInByEmailPopup.h"

namespace content {
namespace {

using platform::Ref;

// Builds the account screens as object trees in code and wires their widgets into the components
// that run them. The popup builders share one pattern: Panel makes the dimmed full-screen root and
// the inner box, Field, Line and Action fill the box, and the results are stored as Refs in a
// popup component on the root. RegisterAccountPopups hands these builders to the popup manager by
// name. The sign-in panel takes another path: BuildSignInPanel builds it at once under a given
// parent and returns its node.
const platform::Color kInk{0.1f, 0.11f, 0.2f, 1};
const platform::Color kHint{0.55f, 0.58f, 0.66f, 1};
const platform::Color kError{0.78f, 0.12f, 0.1f, 1};
// A field centred in the panel leaves (640 - 560) / 2 = 40 units free on both sides.
constexpr float kPanelWidth = 640;
constexpr float kFieldWidth = 560;

// Hides the popup it sits in when its button is clicked (the scene's back and close controls).
class HidePopupButton : public platform::Cloneable<HidePopupButton> {
 public:
  // The handler holds a Ref, not a bare pointer, so a click after this component is gone does
  // nothing. The popup is looked up at the click, so a builder may add this component before the
  // popup's own, as BuildSignInByEmail does. Without a Button on the same object nothing is
  // connected.
  void Start() override {
    if (auto* button = GetComponent<platform::Button>())
      run_.click = button->onClick.Connect([self = Ref<HidePopupButton>(this)] {
        if (auto* me = self.get())
          if (auto* popup = me->GetComponentInParent<zelko::BasePopup>()) popup->Hide();
      });
  }

 private:
  // The connection belongs to one instance's button. It is kept in the NotCopied wrapper because a
  // clone has to connect to its own button in its own Start.
  struct Run {
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

// Stretches the root over its parent (anchors at opposite corners, no extra size) and returns the
// inner box. Callers place widgets on the returned box but add the popup component to the root.
platform::GameObject* Panel(platform::GameObject* root, const std::string& title, float height) {
  auto* rect = platform::RectTransform::Of(root);
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 1});
  rect->set_sizeDelta({0, 0});
  auto* popup = root->AddComponent<platform::UIPopup>();
  popup->showAnimation.duration = 0.2f;
  popup->hideAnimation.duration = 0.2f;
  // The dim layer takes raycasts, so a click beside the panel lands on it and not on the screen
  // behind.
  AddImage(root, "popupDim", {0, 0, 0, 0.6f})->raycastTarget = true;
  auto* panel = Rect("Panel", root, kCentre, {0, 0}, {kPanelWidth, height});
  AddImage(panel, "popupPanel", {0.95f, 0.95f, 1, 1});
  // Narrow enough to leave a close button in the corner clear.
  AddText(Rect("Title", panel, kTop, {0, -56}, {480, 64}), "<b>" + title + "</b>", 36, platform::TextAnchor::MiddleCenter,
          kInk);
  return panel;
}

// A line of text across the panel whose centre is `y` below the panel's top.
platform::Text* Line(const std::string& name, platform::GameObject* panel, float y, float height, const std::string& text,
                     int size, platform::Color colour = kInk) {
  // Offsets grow upwards from the top anchor, so the distance down is negated: y = 140 is placed
  // at -140.
  return AddText(Rect(name, panel, kTop, {0, -y}, {kFieldWidth, height}), text, size, platform::TextAnchor::MiddleCenter,
                 colour);
}

// A captioned input field whose box is centred `y` below the panel's top; the typed text's label.
platform::Text* Field(const std::string& name, platform::GameObject* panel, float y, const std::string& caption,
                      const std::string& hint, bool secret) {
  // The caption's centre is 62 above the box's. For y = 190 the caption covers 110 to 146 and the
  // box 152 to 228, which leaves a gap of 6. A field therefore needs about 80 units free above its
  // centre.
  AddText(Rect(name + "Caption", panel, kTop, {0, -(y - 62)}, {kFieldWidth, 36}), caption, 26,
          platform::TextAnchor::MiddleLeft, kInk);
  auto* box = Rect(name, panel, kTop, {0, -y}, {kFieldWidth, 76});
  auto* background = AddImage(box, "inputField");
  background->raycastTarget = true;
  // Moves the left and right edges in by 20, so text in a 560 wide box gets 520. Hint, typed text
  // and dots share this inset and so line up with one another.
  const auto inset = [](platform::GameObject* object) {
    auto* r = platform::RectTransform::Of(object);
    r->set_offsetMin({20, 0});
    r->set_offsetMax({-20, 0});
  };
  auto* hintObject = Stretch("Hint", box);
  inset(hintObject);
  AddText(hintObject, hint, 30, platform::TextAnchor::MiddleLeft, kHint);
  auto* textObject = Stretch("Text", box);
  inset(textObject);
  // A password's own text stays unseen; its dots show instead.
  auto* text = AddText(textObject, "", 32, platform::TextAnchor::MiddleLeft, secret ? platform::Color{0, 0, 0, 0} : kInk);
  // Typed characters such as "<b>" must appear as they are and not be taken as markup.
  text->supportRichText = false;
  // A click gives the box the keyboard; a gold line under it shows that it has it.
  auto* focus = Rect("Focus", box, {0.5f, 0}, {0, 3}, {kFieldWidth - 8, 6});
  AddImage(focus, "w_bar", {0.965f, 0.765f, 0.263f, 1});
  focus->SetActive(false);
  // Both components point at the same text label: InputField has it as its text component, and
  // AccountInputField gets it along with the hint and, for a secret field, the mask.
  auto* input = box->AddComponent<platform::InputField>();
  input->textComponent = Ref<platform::Text>(text);
  input->focusMark = Ref<platform::GameObject>(focus);
  input->characterLimit = 64;
  auto* look = box->AddComponent<zelko::AccountInputField>();
  look->field = Ref<platform::Text>(text);
  look->hint = Ref<platform::GameObject>(hintObject);
  // The dots are a second label, so the transparent one can go on holding the real password for
  // the popup. Other fields leave the mask unset.
  if (secret) {
    auto* dotsObject = Stretch("Dots", box);
    inset(dotsObject);
    auto* dots = AddText(dotsObject, "", 32, platform::TextAnchor::MiddleLeft, kInk);
    dots->supportRichText = false;
    look->mask = Ref<platform::Text>(dots);
  }
  return text;
}

// Starts empty and is 70 high, enough for about two lines at size 26.
platform::Text* ErrorLine(platform::GameObject* panel, float y) {
  return Line("Error", panel, y, 70, "", 26, kError);
}

// The button gets no click handler here; that is left to the popup component that stores it or to
// a HidePopupButton. x is measured from the panel's middle and fromBottom from its lower edge, so
// buttons keep their place at the bottom when a panel's height changes.
platform::Button* Action(const std::string& name, platform::GameObject* panel, float x, float fromBottom,
                         platform::Vector2 size, const std::string& label, const std::string& sprite) {
  auto* button = MakeButton(name, panel, kBottom, {x, fromBottom}, size, label, {}, sprite);
  if (auto* text = button->gameObject()->GetComponentInChildren<platform::Text>()) text->set_fontSize(30);
  return button;
}

// Closing comes from the HidePopupButton added here, so a builder needs no handler of its own for
// it. The button is still returned for the popup's backButton field.
platform::Button* BackButton(platform::GameObject* panel, float x, float fromBottom, platform::Vector2 size) {
  auto* button = Action("BackButton", panel, x, fromBottom, size, "BACK", "buttonNoDeal");
  button->gameObject()->AddComponent<HidePopupButton>();
  return button;
}

void BuildSignInByEmail(platform::GameObject* root) {
  auto* panel = Panel(root, "SIGN IN WITH E-MAIL", 760);
  // Centred 44 units in from the corner and 64 wide, the button covers x 564 to 628 of the 640
  // wide panel. The title, 480 wide, ends at 560, so 4 units stay between them.
  auto* close = MakeButton("CloseButton", panel, {1, 1}, {-44, -44}, {64, 64}, "X", {}, "buttonNoDeal");
  close->gameObject()->AddComponent<HidePopupButton>();
  auto* popup = root->AddComponent<zelko::SignInByEmailPopup>();
  popup->emailField = Ref<platform::Text>(Field("EmailField", panel, 190, "E-mail", "name@example.com", false));
  popup->passwordField = Ref<platform::Text>(Field("PasswordField", panel, 330, "Password", "Your password", true));
  // The password box ends at 330 + 38 = 368 and this line covers 377 to 447. The sign-in button
  // starts at 492, so a full error text touches neither.
  popup->errorText = Ref<platform::Text>(ErrorLine(panel, 412));
  popup->signInButton = Ref<platform::Button>(Action("SignInButton", panel, 0, 220, {400, 96}, "SIGN IN", "buttonDeal"));
  // Two buttons 270 wide at -140 and 140 leave 10 units between them (-5 to 5).
  popup->forgotPasswordButton =
      Ref<platform::Button>(Action("ForgotPasswordButton", panel, -140, 90, {270, 84}, "FORGOT?", "button"));
  popup->createAccountButton =
      Ref<platform::Button>(Action("CreateAccountButton", panel, 140, 90, {270, 84}, "NEW ACCOUNT", "button"));
}

// Three fields at steps of 140 (190, 330, 470) need 100 units more height than the sign-in popup
// has. The last box ends at 508, the error line covers 521 to 591, and the buttons start at 712.
void BuildCreateAccount(platform::GameObject* root) {
  auto* panel = Panel(root, "CREATE ACCOUNT", 860);
  auto* popup = root->AddComponent<zelko::CreateAccountPopup>();
  popup->emailField = Ref<platform::Text>(Field("EmailField", panel, 190, "E-mail", "name@example.com", false));
  // The minimum length is plain text here, repeated in BuildChangePassword; if the accepted length
  // changes, both hints must change with it.
  popup->passwordField =
      Ref<platform::Text>(Field("PasswordField", panel, 330, "Password", "At least 6 characters", true));
  popup->rePasswordField =
      Ref<platform::Text>(Field("RePasswordField", panel, 470, "Password again", "The same password", true));
  popup->errorText = Ref<platform::Text>(ErrorLine(panel, 556));
  popup->createButton = Ref<platform::Button>(Action("CreateButton", panel, 140, 100, {270, 96}, "CREATE", "buttonDeal"));
  popup->backButton = Ref<platform::Button>(BackButton(panel, -140, 100, {270, 96}));
}

void BuildForgotPassword(platform::GameObject* root) {
  auto* panel = Panel(root, "RESET PASSWORD", 640);
  // This line covers 100 to 180, which is why the field below is centred at 290 and not at 190:
  // its caption then starts at 210.
  Line("Explanation", panel, 140, 80, "We will send a link to reset your password.", 28);
  auto* popup = root->AddComponent<zelko::ForgotPasswordPopup>();
  popup->emailField = Ref<platform::Text>(Field("EmailField", panel, 290, "E-mail", "name@example.com", false));
  popup->errorText = Ref<platform::Text>(ErrorLine(panel, 376));
  popup->resetButton = Ref<platform::Button>(Action("ResetButton", panel, 140, 100, {270, 96}, "SEND", "buttonDeal"));
  popup->backButton = Ref<platform::Button>(BackButton(panel, -140, 100, {270, 96}));
}

// Has the same layout as BuildCreateAccount. The three password labels share one type, so a mix-up
// between old, new and confirm would compile without a warning; check the names when moving them.
void BuildChangePassword(platform::GameObject* root) {
  auto* panel = Panel(root, "CHANGE PASSWORD", 860);
  auto* popup = root->AddComponent<zelko::ChangePasswordPopup>();
  popup->oldPasswordField =
      Ref<platform::Text>(Field("OldPasswordField", panel, 190, "Current password", "Your password", true));
  popup->newPasswordField =
      Ref<platform::Text>(Field("NewPasswordField", panel, 330, "New password", "At least 6 characters", true));
  popup->confirmPasswordField =
      Ref<platform::Text>(Field("ConfirmPasswordField", panel, 470, "New password again", "The same password", true));
  popup->errorText = Ref<platform::Text>(ErrorLine(panel, 556));
  popup->changeButton = Ref<platform::Button>(Action("ChangeButton", panel, 140, 100, {270, 96}, "CHANGE", "buttonDeal"));
  popup->backButton = Ref<platform::Button>(BackButton(panel, -140, 100, {270, 96}));
}

void BuildInfo(platform::GameObject* root) {
  auto* panel = Panel(root, "NOTICE", 460);
  auto* popup = root->AddComponent<zelko::InfoPopup>();
  // The text starts empty and is filled through infoText. Its box covers 110 to 290 and the OK
  // button starts at 332.
  popup->infoText = Ref<platform::Text>(Line("InfoText", panel, 200, 180, "", 30));
  auto* ok = Action("OkButton", panel, 0, 80, {300, 96}, "OK", "button");
  ok->gameObject()->AddComponent<HidePopupButton>();
}

}  // namespace

// The names are the popup classes' own constants, so code that shows a popup by the same constant
// cannot drift from its registration.
void RegisterAccountPopups() {
  platform::UIPopupManager::RegisterTemplate(zelko::SignInByEmailPopup::kName, BuildSignInByEmail);
  platform::UIPopupManager::RegisterTemplate(zelko::CreateAccountPopup::kName, BuildCreateAccount);
  platform::UIPopupManager::RegisterTemplate(zelko::ForgotPasswordPopup::kName, BuildForgotPassword);
  platform::UIPopupManager::RegisterTemplate(zelko::ChangePasswordPopup::kName, BuildChangePassword);
  platform::UIPopupManager::RegisterTemplate(zelko::InfoPopup::kName, BuildInfo);
}

zelko::AuthenticateNode* BuildSignInPanel(platform::GameObject* parent) {
  auto* root = Stretch("SignInPanel", parent);
  // Switched off before anything is added, so the node has its buttons and listeners in place
  // before the panel is first active.
  root->SetActive(false);
  // An opaque backdrop: the screen under the panel must not show through.
  AddImage(root, "", {0.05f, 0.06f, 0.16f, 1})->raycastTarget = true;
  AddText(Rect("Title", root, kTop, {0, -200}, {640, 80}), "<b>WELCOME!</b>", 56, platform::TextAnchor::MiddleCenter,
          {0.965f, 0.765f, 0.263f, 1});
  AddText(Rect("Subtitle", root, kTop, {0, -280}, {640, 60}), "Sign in to keep your cash and your rank.", 30,
          platform::TextAnchor::MiddleCenter, platform::Color::white());
  auto* status = AddText(Rect("Status", root, kBottom, {0, 150}, {640, 60}), "", 30, platform::TextAnchor::MiddleCenter,
                         {0.78f, 0.82f, 0.95f, 1});

  // One parent for the method buttons, handed to the node as signInMethodsNode, so that they can
  // be treated as a group apart from the title and status line.
  auto* methods = Rect("Methods", root, kCentre, {0, -70}, {540, 640});
  struct Method {
    const char* name;
    const char* label;
    const char* sprite;
  };
  // The order matters: the node's fields are filled below by index, 0 for Google up to 6 for
  // guest. A new or moved entry needs the same change there.
  const Method list[] = {{"GoogleButton", "Continue with Google", "a_google"},
                         {"PlayGamesButton", "Play Games", "a_playgames"},
                         {"FacebookButton", "Continue with Facebook", "a_facebook"},
                         {"AppleButton", "Sign in with Apple", "a_apple"},
                         {"GameCenterButton", "Game Center", "a_apple"},
                         {"EmailButton", "Sign in with e-mail", "a_email"},
                         {"GuestButton", "Play as guest", "a_guest"}};
  std::vector<platform::Button*> buttons;
  float y = -50;
  for (const Method& m : list) {
    // The names are turned into std::string because == on two char pointers would compare
    // addresses and not text.
    const bool apple = std::string(m.sprite) == "a_apple";
    // Dark ink on the light buttons, white on the dark ones.
    const bool light = std::string(m.sprite) == "a_google" || std::string(m.sprite) == "a_email";
    const std::string label = light ? std::string(m.label) : std::string("<color=#FFFFFF>") + m.label + "</color>";
    // Both a_apple buttons take the top slot at -50 and leave y alone. The others go to -50
    // (Google), -168, -286, -404 and -522 (guest). Google, Apple and Game Center thus share one
    // place, and the layout holds when no more than one of them is visible.
    auto* button = MakeButton(m.name, methods, kTop, {0, apple ? -50.0f : y}, {520, 96}, label, {}, m.sprite);
    if (auto* text = button->gameObject()->GetComponentInChildren<platform::Text>()) text->set_fontSize(32);
    buttons.push_back(button);
    // The step is the button height of 96 plus a gap of 22.
    if (!apple) y -= 118;
  }

  auto* node = root->AddComponent<zelko::AuthenticateNode>();
  node->googleButton = Ref<platform::Button>(buttons[0]);
  node->playGamesButton = Ref<platform::Button>(buttons[1]);
  node->facebookButton = Ref<platform::Button>(buttons[2]);
  node->signInAppleButton = Ref<platform::Button>(buttons[3]);
  node->gameCenterButton = Ref<platform::Button>(buttons[4]);
  node->signInByEmailButton = Ref<platform::Button>(buttons[5]);
  node->anonymousButton = Ref<platform::Button>(buttons[6]);
  node->signInMethodsNode = Ref<platform::GameObject>(methods);
  node->anonymousOnDevice = true;
  node->autoLoginAnonymous = true;
  const Ref<platform::Text> label(status);
  // Makes a listener that sets the status line. It keeps the bare char pointer, so pass string
  // literals, which outlive it; the Ref makes a late event harmless once the label is gone.
  const auto say = [label](const char* text) {
    return [label, text] {
      if (auto* l = label.get()) l->set_text(text);
    };
  };
  node->doAuth.AddPersistentListener(say("Signing in..."));
  node->authFailed.AddPersistentListener(say("That did not work. Please choose again."));
  // The panel closes on a success; it opens again without a stale line.
  node->authSuccess.AddPersistentListener(say(""));
  return node;
}

}  // namespace content
