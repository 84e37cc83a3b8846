/*
 * Runs a password change in two steps that depend on each other: ChangeClick checks the typed
 * values locally, then Change proves the old password and, only if that worked, sends the new one.
 * Both buttons are disabled before the coroutine starts, so no second change or step back can be
 * tapped while the service is being asked.
 */
#include "ui/accounts/ChangePasswordPopup.h"

#include <exception>

#include "online/Authenticate.h"
#include "platform/Log.h"

namespace zelko {

ChangePasswordPopup* ChangePasswordPopup::Show() {
  return BasePopup::Show<ChangePasswordPopup>(kName, PopupShowMethod::NO_QUEUE);
}

void ChangePasswordPopup::Awake() {
  AccountPopup::Awake();
  if (auto* button = changeButton.get()) run_.change = button->onClick.Connect([this] { ChangeClick(); });
}

void ChangePasswordPopup::ChangeClick() {
  const std::string oldPassword = TextOf(oldPasswordField);
  const std::string newPassword = TextOf(newPasswordField);
  // Length is tested before equality, so a new password "abc" confirmed as "abd" is reported as
  // too short, not as a mismatch.
  if (oldPassword.size() < kMinPasswordLength || newPassword.size() < kMinPasswordLength)
    return SetError(Localized(passwordTooShortTerm));
  if (newPassword != TextOf(confirmPasswordField)) return SetError(Localized(passwordNotMatchTerm));
  SetInteractable(changeButton, false);
  SetInteractable(backButton, false);
  StartCoroutine([this, oldPassword, newPassword] { return Change(oldPassword, newPassword); });
}

// The passwords are taken by value, so the coroutine owns them across its waits; references to the
// locals of ChangeClick would dangle.
platform::Task<void> ChangePasswordPopup::Change(std::string oldPassword, std::string newPassword) {
  bool proven = false;
  try {
    co_await Authenticate::ReauthenticateWithPassword(std::move(oldPassword));
    proven = true;
  } catch (const std::exception&) {
    platform::Log::Warning("ChangePassword: the old password was not accepted");
  }
  if (!proven) {
    InfoPopup::Show(Localized(passwordNotCorrectTerm));
    SetInteractable(changeButton, true);
    SetInteractable(backButton, true);
    co_return;
  }
  // This call reports a refusal in its result, whose error text is added untranslated in brackets.
  const UpdatePasswordResult result = co_await Authenticate::UpdatePasswordAsync(std::move(newPassword));
  if (result.success) {
    Hide();
    InfoPopup::Show(Localized(changePasswordSuccessTerm));
  } else {
    InfoPopup::Show(Localized(changePasswordFailedTerm) + " [" + result.error + "]");
  }
  SetInteractable(changeButton, true);
  SetInteractable(backButton, true);
}

void ChangePasswordPopup::RemapReferences(const platform::CloneMap& map) {
  AccountPopup::RemapReferences(map);
  oldPasswordField = map.Map(oldPasswordField);
  newPasswordField = map.Map(newPasswordField);
  confirmPasswordField = map.Map(confirmPasswordField);
  changeButton = map.Map(changeButton);
  backButton = map.Map(backButton);
}

}  // namespace zelko
