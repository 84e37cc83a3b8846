#pragma once
// "ChangePassword": changes the signed-in player's password. Both the old and the new password must
// have at least 6 characters, and the new one must be typed twice alike, before anything is sent; the
// old one is proven first. The outcome shows in "Info"; a success closes this popup.
#include <string>

#include "platform/Task.h"
#include "ui/accounts/AccountPopup.h"

namespace zelko {

class ChangePasswordPopup : public platform::Cloneable<ChangePasswordPopup, AccountPopup> {
 public:
  static constexpr const char* kName = "ChangePassword";

  platform::Ref<platform::Text> oldPasswordField;
  platform::Ref<platform::Text> newPasswordField;
  platform::Ref<platform::Text> confirmPasswordField;
  platform::Ref<platform::Button> changeButton;
  platform::Ref<platform::Button> backButton;
  std::string passwordNotCorrectTerm = "TXT_PASSWORD_NOT_CORRECT";
  std::string passwordTooShortTerm = "TXT_PASSWORD_TOO_SHORT";
  std::string passwordNotMatchTerm = "TXT_PASSWORD_NOT_MATCH";
  std::string changePasswordFailedTerm = "TXT_PASSWORD_CHANGE_FAILED";
  std::string changePasswordSuccessTerm = "TXT_PASSWORD_CHANGED";

  static ChangePasswordPopup* Show();

  void ChangeClick();

  void Awake() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  platform::Task<void> Change(std::string oldPassword, std::string newPassword);
  struct Run {
    platform::Connection change;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
