#pragma once
// The sign-in content: the e-mail account popups in the popup catalogue, and the sign-in panel that
// the boot (and the development screen "accounts") shows.
#include "platform/GameObject.h"

namespace zelko {
class AuthenticateNode;
}

namespace content {

// "SignInByEmail", "CreateAccount", "ForgotPasswordPopup", "ChangePassword" and "Info".
void RegisterAccountPopups();

// The sign-in panel over the whole of `parent`, inactive until its Show: a title, the method buttons
// and a status line that follows the panel's scene events. A fresh install signs in as a guest.
zelko::AuthenticateNode* BuildSignInPanel(platform::GameObject* parent);

}  // namespace content
