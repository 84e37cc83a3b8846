#pragma once
// Pumps Sign in with Apple every frame, so its answers arrive on the main thread. Lives on the object
// "Apple Auth Updater", which survives scene loads.
#include "platform/GameObject.h"

namespace zelko {

class AppleAuthUpdater : public platform::Component {
 public:
  static constexpr const char* kObjectName = "Apple Auth Updater";
  void Update() override;
};

}  // namespace zelko
