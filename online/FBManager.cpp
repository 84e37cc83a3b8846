#include "online/FBManager.h"

#include "platform/Log.h"

namespace zelko {

void FBManager::Init() {
  if (!initialized_) {
    initialized_ = true;
    onInitialized.Invoke();
  }
  platform::Log::Info("Facebook: app activated");
}

}  // namespace zelko
