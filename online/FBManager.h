#pragma once
// The Facebook bridge as far as start-up goes: initialises the Facebook SDK once, reports the app's
// activation, and raises OnInitialized when the SDK is ready.
#include "core/util/Singleton.h"
#include "platform/Event.h"

namespace zelko {

class FBManager : public SingletonMono<FBManager> {
 public:
  // Whether the Facebook SDK is initialised.
  static bool Initialized();
  static platform::Event<>& OnInitialized();

  // Returns at once; an SDK that fails to start logs "Failed to Initialize the Facebook SDK".
  void Init();
};

}  // namespace zelko
