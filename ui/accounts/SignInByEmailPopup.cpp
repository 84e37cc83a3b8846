/*
 * Sends an address and a password to Authenticate and listens for the answer through the same
 * shared events that other sign-in panels use. SignInClick subscribes just before the request, and
 * either answer ends the subscription, so outside an attempt of its own the popup does not react
 * to sign-ins started elsewhere. OnHide then tells a successful close from a step back by the flag
 * that OnAuthenticateSuccess sets.
 */
#include "ui/accounts/SignInByEmailPopup.h"

#include "core/util/StringExt.h"
#include "ui/accounts/CreateAccountPopup.h"
#include "ui/accounts/ForgotPasswordPopup.h"

namespace zelko {

SignInByEmailPopup* SignInByEmailPopup::Show() {
  return BasePopup::Show<SignInByEmailPopup>(kName, PopupShowMethod::NO_QUEUE);
}

void SignInByEmailPopup::Awake() {
  AccountPopup::Awake();
  // Takes a member function pointer, so that one connection body serves the three handlers.
  const auto wire = [this](const platform::Ref<platform::Button>& button, void (SignInByEmailPopup::*click)()) {
    if (auto* b = button.get()) run_.buttons.push_back(b->onClick.Connect([this, click] { (this->*click)(); }));
  };
  wire(signInButton, &SignInByEmailPopup::SignInClick);
  wire(forgotPasswordButton, &SignInByEmailPopup::ForgotPasswordClick);
  wire(createAccountButton, &SignInByEmailPopup::CreateAccountClick);
}

void SignInByEmailPopup::OnEnable() {
  Clear(errorText);
  Clear(emailField);
  Clear(passwordField);
}

void SignInByEmailPopup::SignInClick() {
  const std::string email = TextOf(emailField);
  const std::string password = TextOf(passwordField);
  if (!StringExt::ValidateEmail(email)) return SetError(Localized(kEmailInvalidTerm));
  if (password.empty()) return SetError(Localized(kPasswordEmptyTerm));
  // Both events are connected before LoginWithEmail, so an answer given during the call is not
  // missed.
  run_.failed = Authenticate::authenticateFailed().Connect([this](AuthError code) { OnAuthenticateFailed(code); });
  run_.success =
      Authenticate::authenticateSuccess().Connect([this](const FirebaseUser& user) { OnAuthenticateSuccess(user); });
  Authenticate::LoginWithEmail(email, password);
}

// Called first in both answers, so that one request handles one answer.
void SignInByEmailPopup::Unsubscribe() {
  run_.failed.Disconnect();
  run_.success.Disconnect();
}

void SignInByEmailPopup::OnAuthenticateSuccess(const FirebaseUser&) {
  Unsubscribe();
  // Has to precede Hide, because OnHide reads it to decide whether onBack runs.
  hideByAuthSuccess = true;
  Hide();
}

void SignInByEmailPopup::OnAuthenticateFailed(AuthError code) {
  Unsubscribe();
  // An unverified address gets its own message, because the player can act on it; other codes
  // share one.
  InfoPopup::Show(Localized(code == AuthError::UnverifiedEmail ? unverifiedEmailTerm : loginFailedTerm));
}

void SignInByEmailPopup::ForgotPasswordClick() { ForgotPasswordPopup::Show(); }

void SignInByEmailPopup::CreateAccountClick() { CreateAccountPopup::Show(); }

void SignInByEmailPopup::OnHide() {
  AccountPopup::OnHide();
  // The second test matters because calling an empty std::function throws.
  if (!hideByAuthSuccess && onBack) onBack();
}

void SignInByEmailPopup::RemapReferences(const platform::CloneMap& map) {
  AccountPopup::RemapReferences(map);
  emailField = map.Map(emailField);
  passwordField = map.Map(passwordField);
  signInButton = map.Map(signInButton);
  forgotPasswordButton = map.Map(forgotPasswordButton);
  createAccountButton = map.Map(createAccountButton);
}

}  // namespace zelko
