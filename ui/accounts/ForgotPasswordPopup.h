#pragma once
// "ForgotPasswordPopup": asks the service to send a password-reset e-mail. The address must be well
// formed before anything is sent. Whether or not the address has an account the popup answers alike
// (the reset message, after which it closes); only a request that could not be made at all shows the
// failure message, and the popup stays open.
#include <string>

#include "platform/Task.h"
#include "ui/accounts/AccountPopup.h"

namespace zelko {

class ForgotPasswordPopup : public platform::Cloneable<ForgotPasswordPopup, AccountPopup> {
 public:
  static constexpr const char* kName = "ForgotPasswordPopup";

  platform::Ref<platform::Text> emailField;
  platform::Ref<platform::Button> resetButton;
  platform::Ref<platform::Button> backButton;
  std::string invalidEmailTerm = "TXT_EMAIL_INVALID";
  std::string passwordResetTerm = "TXT_PASSWORD_RESET_SENT";
  std::string emailNotRegisterTerm = "TXT_PASSWORD_RESET_FAILED";

  static ForgotPasswordPopup* Show();

  void ResetClick();

  void Awake() override;
  void OnEnable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  platform::Task<void> Reset(std::string email);
  struct Run {
    platform::Connection reset;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
