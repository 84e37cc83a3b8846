#pragma once
// Firebase readiness, the gate of every Firebase use: who needs Firebase runs at once when
// Initialized() is true, or adds itself to onInitialized(), raised once on the main thread when
// start-up succeeds. Until Firebase start-up is built here, nothing raises it.
#include "platform/Event.h"

namespace zelko {

class FirebaseManager {
 public:
  static bool Initialized();
  static platform::Event<>& onInitialized();
  static platform::Event<>& onInitializeFailed();

  // Start-up's end: sets Initialized and raises onInitialized (or onInitializeFailed), once.
  static void NotifyInitialized(bool ok);
};

}  // namespace zelko
