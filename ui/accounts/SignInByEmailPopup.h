#pragma once
// "SignInByEmail": signs in with an address and a password. The address must be well formed and the
// password not empty before anything is sent; a refused sign-in shows its message in "Info" and the
// popup stays open. Closing it without a successful sign-in runs onBack. It opens "CreateAccount"
// and "ForgotPasswordPopup" over itself.
#include <functional>
#include <string>

#include "online/Authenticate.h"
#include "platform/Connection.h"
#include "ui/accounts/AccountPopup.h"

namespace zelko {

class SignInByEmailPopup : public platform::Cloneable<SignInByEmailPopup, AccountPopup> {
 public:
  static constexpr const char* kName = "SignInByEmail";
  static constexpr const char* kEmailInvalidTerm = "TXT_EMAIL_INVALID";
  static constexpr const char* kPasswordEmptyTerm = "TXT_PASSWORD_EMPTY";

  platform::Ref<platform::Text> emailField;
  platform::Ref<platform::Text> passwordField;
  platform::Ref<platform::Button> signInButton;
  platform::Ref<platform::Button> forgotPasswordButton;
  platform::Ref<platform::Button> createAccountButton;
  std::string loginFailedTerm = "TXT_LOGIN_FAILED";
  std::string unverifiedEmailTerm = "TXT_EMAIL_UNVERIFIED";

  // Run when the popup has hidden without a successful sign-in.
  std::function<void()> onBack = [] {};
  // Set just before a successful sign-in hides the popup.
  bool hideByAuthSuccess = false;

  static SignInByEmailPopup* Show();

  void SignInClick();
  void ForgotPasswordClick();
  void CreateAccountClick();
  void OnAuthenticateSuccess(const FirebaseUser& user);
  void OnAuthenticateFailed(AuthError code);

  void Awake() override;
  void OnEnable() override;
  void OnHide() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void Unsubscribe();
  struct Run {
    std::vector<platform::Connection> buttons;
    platform::Connection failed;
    platform::Connection success;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
