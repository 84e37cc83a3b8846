/*
 * Sends one reset request for the typed address and sorts the outcome into answered or not.
 * ResetClick checks the address and disables the buttons, then Reset waits for the service and
 * either lets the message close the popup or enables the buttons for another try.
 */
#include "ui/accounts/ForgotPasswordPopup.h"

#include <exception>

#include "core/util/StringExt.h"
#include "online/Authenticate.h"
#include "platform/Log.h"

namespace zelko {

namespace fb = platform::firebase;

ForgotPasswordPopup* ForgotPasswordPopup::Show() {
  return BasePopup::Show<ForgotPasswordPopup>(kName, PopupShowMethod::NO_QUEUE);
}

void ForgotPasswordPopup::Awake() {
  AccountPopup::Awake();
  if (auto* button = resetButton.get()) run_.reset = button->onClick.Connect([this] { ResetClick(); });
}

// Only the error is cleared; an address typed before stays in its field.
void ForgotPasswordPopup::OnEnable() { Clear(errorText); }

void ForgotPasswordPopup::ResetClick() {
  const std::string email = TextOf(emailField);
  if (!StringExt::ValidateEmail(email)) return SetError(Localized(invalidEmailTerm));
  SetInteractable(resetButton, false);
  SetInteractable(backButton, false);
  StartCoroutine([this, email] { return Reset(email); });
}

platform::Task<void> ForgotPasswordPopup::Reset(std::string email) {
  // Becomes true on a normal return and also for UserNotFound. Any other error code, or an
  // exception of another type, leaves it false and leads to the failure message.
  bool answered = false;
  try {
    co_await Authenticate::SendPasswordResetEmail(std::move(email));
    answered = true;
  } catch (const fb::FirebaseAuthException& e) {
    // An address without an account is answered as one with: the popup tells nobody which it was.
    answered = e.ErrorCode() == fb::AuthError::UserNotFound;
    // UserNotFound is not logged either, since it counts as answered.
    if (!answered) platform::Log::Warning("ForgotPassword: the reset e-mail was not sent (" + fb::ToString(e.ErrorCode()) + ")");
  } catch (const std::exception&) {
    platform::Log::Warning("ForgotPassword: the reset e-mail was not sent");
  }
  if (answered) {
    if (auto* info = InfoPopup::Show(Localized(passwordResetTerm)))
      info->onHide = [self = platform::Ref<ForgotPasswordPopup>(this)] {
        // Closing the message closes this popup, if it still exists by then.
        if (auto* popup = self.get()) popup->Hide();
      };
    co_return;
  }
  SetInteractable(resetButton, true);
  SetInteractable(backButton, true);
  InfoPopup::Show(Localized(emailNotRegisterTerm));
}

void ForgotPasswordPopup::RemapReferences(const platform::CloneMap& map) {
  AccountPopup::RemapReferences(map);
  emailField = map.Map(emailField);
  resetButton = map.Map(resetButton);
  backButton = map.Map(backButton);
}

}  // namespace zelko
