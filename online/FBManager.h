#pragma once
// The Facebook service. Until the Facebook bridge is built there is no SDK to start: Init logs the app
// activation and raises the initialised event.
#include "core/util/Singleton.h"
#include "platform/Event.h"

namespace zelko {

class FBManager : public SingletonMono<FBManager> {
 public:
  platform::Event<> onInitialized;

  // Returns at once.
  void Init();
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

}  // namespace zelko
