/*
 * Turns a tap on a sign-in button into a request to Authenticate, and turns the answer back into
 * panel state and scene events. Awake wires the buttons once; OnEnable and OnDisable bound the
 * time in which answers are heard, so Show has to activate the panel before it starts an automatic
 * sign-in. The buttons go away when an attempt starts or the e-mail popup is asked for, and a
 * failure or a step back from that popup brings them up again.
 */
#include "ui/accounts/AuthenticateNode.h"

#include "platform/PlayerPrefs.h"
#include "ui/accounts/SignInByEmailPopup.h"

namespace zelko {

void AuthenticateNode::Awake() {
  const auto wire = [this](const platform::Ref<platform::Button>& button, std::function<void()> click) {
    if (auto* b = button.get()) run_.buttons.push_back(b->onClick.Connect(std::move(click)));
  };
  const auto show = [](const platform::Ref<platform::Button>& button, bool on) {
    if (auto* b = button.get())
      if (auto* object = b->gameObject()) object->SetActive(on);
  };
  // Sign in with Apple and Game Center are not on this platform, whatever the scene says.
  show(signInAppleButton, false);
  wire(signInAppleButton, [this] { Login(AuthType::Apple); });
  show(gameCenterButton, false);
  wire(gameCenterButton, [this] { Login(AuthType::GameCenter); });
  show(playGamesButton, true);
  wire(playGamesButton, [this] { Login(AuthType::PlayGames); });
  show(googleButton, true);
  wire(googleButton, [this] { Login(AuthType::Google); });
  // Its visibility is left as the scene set it, unlike that of the buttons around it.
  wire(facebookButton, [this] { Login(AuthType::Facebook); });
  show(signInByEmailButton, true);
  wire(signInByEmailButton, [this] { SignInByEmailClick(); });
  // The button is only ever hidden here, so with anonymousOnDevice true the scene decides. The
  // switch is read once for this, so it has to be set before Awake.
  if (!anonymousOnDevice) show(anonymousButton, false);
  wire(anonymousButton, [this] { Login(AuthType::Anonymous); });
}

void AuthenticateNode::OnEnable() {
  ShowMethods(true);
  run_.failed = Authenticate::authenticateFailed().Connect([this](AuthError code) { OnAuthenticateFailed(code); });
  run_.success =
      Authenticate::authenticateSuccess().Connect([this](const FirebaseUser& user) { OnAuthenticateSuccess(user); });
}

void AuthenticateNode::OnDisable() {
  run_.failed.Disconnect();
  run_.success.Disconnect();
}

void AuthenticateNode::Show() {
  if (auto* object = gameObject()) object->SetActive(true);
  // The preference reads as 1 until it is first written. It is written only on this path, so an
  // opening with either switch off does not use up the first one. The return keeps Play Games from
  // starting a second sign-in.
  if (anonymousOnDevice && autoLoginAnonymous && platform::PlayerPrefs::GetInt(kFirstAuth, 1) == 1) {
    Login(AuthType::Anonymous);
    platform::PlayerPrefs::SetInt(kFirstAuth, 0);
    platform::PlayerPrefs::Save();
    return;
  }
  if (autoLoginPlayGames) Login(AuthType::PlayGames);
}

void AuthenticateNode::Login(AuthType authType) {
  doAuth.Invoke();
  // Hidden before the request starts: a failure reported during the call shows the buttons again,
  // and hiding them afterwards would undo that.
  ShowMethods(false);
  Authenticate::Login(authType);
}

void AuthenticateNode::SignInByEmailClick() {
  ShowMethods(false);
  if (auto* popup = SignInByEmailPopup::Show())
    popup->onBack = [self = platform::Ref<AuthenticateNode>(this)] {
      // The popup may be closed after the panel is gone, hence the lookup through the Ref.
      if (auto* node = self.get()) node->OnBackFromSignInByEmail();
    };
}

void AuthenticateNode::OnBackFromSignInByEmail() { ShowMethods(true); }

void AuthenticateNode::OnAuthenticateSuccess(const FirebaseUser&) {
  ShowMethods(false);
  authSuccess.Invoke();
}

void AuthenticateNode::OnAuthenticateFailed(AuthError) {
  ShowMethods(true);
  authFailed.Invoke();
}

void AuthenticateNode::ShowMethods(bool show) {
  if (auto* node = signInMethodsNode.get()) node->SetActive(show);
}

void AuthenticateNode::RemapReferences(const platform::CloneMap& map) {
  gameCenterButton = map.Map(gameCenterButton);
  signInAppleButton = map.Map(signInAppleButton);
  playGamesButton = map.Map(playGamesButton);
  googleButton = map.Map(googleButton);
  facebookButton = map.Map(facebookButton);
  signInByEmailButton = map.Map(signInByEmailButton);
  anonymousButton = map.Map(anonymousButton);
  signInMethodsNode = map.Map(signInMethodsNode);
}

}  // namespace zelko
