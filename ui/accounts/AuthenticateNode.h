#pragma once
// The sign-in panel the boot shows when there is no usable signed-in player: one button per way of
// signing in, hidden while a sign-in runs and shown again when it fails, the e-mail sign-in popup, and
// on the first opening after install (preference "qxw-first-auth") an anonymous sign-in without a tap.
// It tells the scene through doAuth (a sign-in starts), authFailed and authSuccess, and reacts to every
// sign-in while it is enabled, the e-mail popup's too. The scene calls Show; every button may be absent.
#include <string>
#include <vector>

#include "online/Authenticate.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/SceneEvent.h"
#include "platform/ui/Button.h"

namespace zelko {

class AuthenticateNode : public platform::Cloneable<AuthenticateNode> {
 public:
  static constexpr const char* kFirstAuth = "qxw-first-auth";

  // Kept with the panel; Game Center is not on this platform.
  bool autoLoginGameCenter = false;
  platform::Ref<platform::Button> gameCenterButton;
  platform::Ref<platform::Button> signInAppleButton;
  // Signs in with Play Games when the panel opens (unless the anonymous rule signed in first).
  bool autoLoginPlayGames = false;
  platform::Ref<platform::Button> playGamesButton;
  platform::Ref<platform::Button> googleButton;
  platform::Ref<platform::Button> facebookButton;
  platform::Ref<platform::Button> signInByEmailButton;
  platform::Ref<platform::Button> anonymousButton;
  // Anonymous sign-in is offered on this device.
  bool anonymousOnDevice = false;
  // The first opening after install signs in anonymously by itself.
  bool autoLoginAnonymous = false;
  // The method buttons, shown and hidden as a whole.
  platform::Ref<platform::GameObject> signInMethodsNode;

  platform::SceneEvent<> doAuth;
  platform::SceneEvent<> authFailed;
  platform::SceneEvent<> authSuccess;

  // Opens the panel and runs the automatic sign-in rule.
  void Show();
  void Login(AuthType authType);
  void DisableAutoAnonymousLogin() { autoLoginAnonymous = false; }
  void SignInByEmailClick();
  void OnBackFromSignInByEmail();
  void OnAuthenticateSuccess(const FirebaseUser& user);
  void OnAuthenticateFailed(AuthError code);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void ShowMethods(bool show);
  struct Run {
    std::vector<platform::Connection> buttons;
    platform::Connection failed;
    platform::Connection success;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
