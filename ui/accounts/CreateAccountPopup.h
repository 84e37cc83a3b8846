#pragma once
// "CreateAccount": makes an e-mail account (the service sends its verification e-mail). The address
// must be well formed and the password at least 6 characters and typed twice alike before anything
// is sent. Every refusal shows one message, which does not tell whether the address has an account.
// After a success, closing the message closes this popup too.
#include <string>

#include "platform/Task.h"
#include "ui/accounts/AccountPopup.h"

namespace zelko {

class CreateAccountPopup : public platform::Cloneable<CreateAccountPopup, AccountPopup> {
 public:
  static constexpr const char* kName = "CreateAccount";

  platform::Ref<platform::Text> emailField;
  platform::Ref<platform::Text> passwordField;
  platform::Ref<platform::Text> rePasswordField;
  platform::Ref<platform::Button> createButton;
  platform::Ref<platform::Button> backButton;
  std::string createAccountTerm = "TXT_ACCOUNT_CREATED";
  std::string invalidEmailTerm = "TXT_EMAIL_INVALID";
  std::string emailExistTerm = "TXT_ACCOUNT_NOT_CREATED";
  std::string passwordTooShortTerm = "TXT_PASSWORD_TOO_SHORT";
  std::string passwordNotMatchTerm = "TXT_PASSWORD_NOT_MATCH";

  static CreateAccountPopup* Show();

  void CreateClick();

  void Awake() override;
  void OnEnable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  platform::Task<void> Create(std::string email, std::string password);
  struct Run {
    platform::Connection create;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
