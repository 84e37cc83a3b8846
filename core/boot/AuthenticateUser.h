#pragma once
// Gives the player an identity before any player data is synchronised. Without authentication the
// player is an offline user whose ids are made up on the device once and kept in the profile. With
// it, the step waits for Firebase, takes the signed-in user or raises requireAuthEvent so that the
// sign-in screens run, and completes when a sign-in succeeds. When Firebase does not start, the
// player plays offline: the step keeps (or makes) the offline ids and completes.
#include <string>

#include "core/boot/BootStep.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/firebase/FirebaseAuth.h"

namespace zelko {

class AuthenticateUser : public BootStep {
 public:
  // Raised whenever the player has to sign in; the boot scene binds it to the sign-in screen.
  platform::Event<> requireAuthEvent;

  std::string ToString() const override { return "Authenticate User"; }

  // UserId 12 capitals and ProfileId 6 capitals or digits, when the profile has no user id yet.
  static void CreateOfflineUser();

  void Awake() override;

 protected:
  void OnStep() override;

 private:
  void DoFirebaseAuthenticate();
  void Authentication();
  void FailurePath();
  void OnAuthenticateSuccess(const platform::firebase::FirebaseUser& user);
  void OnFirebaseFailed();

  platform::DelayedCalls delayedCalls_;
  platform::Connection waitForFirebase_;
  platform::Connection firebaseFailed_;
  platform::Connection authenticateSuccess_;
};

}  // namespace zelko
