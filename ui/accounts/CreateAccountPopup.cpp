/*
 * Takes a new account from the typed fields to the service: CreateClick reads and checks them,
 * disables the buttons and starts Create, which waits for the answer. A refusal enables the
 * buttons again for another try, while a success leaves the popup to be closed through the
 * message's onHide.
 */
#include "ui/accounts/CreateAccountPopup.h"

#include <exception>

#include "core/util/StringExt.h"
#include "online/Authenticate.h"
#include "platform/Log.h"

namespace zelko {

CreateAccountPopup* CreateAccountPopup::Show() {
  return BasePopup::Show<CreateAccountPopup>(kName, PopupShowMethod::NO_QUEUE);
}

void CreateAccountPopup::Awake() {
  AccountPopup::Awake();
  if (auto* button = createButton.get()) run_.create = button->onClick.Connect([this] { CreateClick(); });
}

// Emptied at each enabling, so that neither an old error nor a typed password from an earlier
// opening is left in the fields.
void CreateAccountPopup::OnEnable() {
  Clear(errorText);
  Clear(emailField);
  Clear(passwordField);
  Clear(rePasswordField);
}

void CreateAccountPopup::CreateClick() {
  const std::string email = TextOf(emailField);
  const std::string password = TextOf(passwordField);
  // The first failed check decides the message: a malformed address with a short password reports
  // only the address. Nothing is disabled yet, so the player can correct the input at once.
  if (!StringExt::ValidateEmail(email)) return SetError(Localized(invalidEmailTerm));
  if (password.size() < kMinPasswordLength) return SetError(Localized(passwordTooShortTerm));
  if (password != TextOf(rePasswordField)) return SetError(Localized(passwordNotMatchTerm));
  SetInteractable(createButton, false);
  SetInteractable(backButton, false);
  StartCoroutine([this, email, password] { return Create(email, password); });
}

platform::Task<void> CreateAccountPopup::Create(std::string email, std::string password) {
  bool created = false;
  try {
    co_await Authenticate::CreateUserWithEmailAndPassword(std::move(email), std::move(password));
    // Reached only if the wait did not throw, so the flag stays false for both kinds of exception
    // below.
    created = true;
  } catch (const platform::firebase::FirebaseAuthException& e) {
    // The error code goes to the log alone; the player sees the same message for each refusal.
    platform::Log::Warning("CreateAccount: the account was not created (" + platform::firebase::ToString(e.ErrorCode()) + ")");
  } catch (const std::exception&) {
    platform::Log::Warning("CreateAccount: the account was not created");
  }
  if (created) {
    // The new account is signed in but not verified: the player verifies the address, then signs in.
    if (auto* info = InfoPopup::Show(Localized(createAccountTerm)))
      info->onHide = [self = platform::Ref<CreateAccountPopup>(this)] {
        // The message may be closed after this popup is gone, so the popup is looked up again
        // first.
        if (auto* popup = self.get()) popup->Hide();
      };
    co_return;
  }
  InfoPopup::Show(Localized(emailExistTerm));
  SetInteractable(createButton, true);
  SetInteractable(backButton, true);
}

void CreateAccountPopup::RemapReferences(const platform::CloneMap& map) {
  AccountPopup::RemapReferences(map);
  emailField = map.Map(emailField);
  passwordField = map.Map(passwordField);
  rePasswordField = map.Map(rePasswordField);
  createButton = map.Map(createButton);
  backButton = map.Map(backButton);
}

}  // namespace zelko
