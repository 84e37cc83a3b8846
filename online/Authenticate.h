#pragma once
// Sign-in. The sign-in flows raise authenticateSuccess with the signed-in Firebase user or
// authenticateFailed with an error code; until they are built nothing raises them but a test.
#include "platform/Event.h"
#include "platform/firebase/FirebaseAuth.h"

namespace zelko {

class Authenticate {
 public:
  static platform::Event<const platform::firebase::FirebaseUser&>& authenticateSuccess();
  static platform::Event<int>& authenticateFailed();

  // Signs out of Firebase Authentication.
  static void Logout();
};

}  // namespace zelko
