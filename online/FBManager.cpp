#include "online/FBManager.h"

#include "platform/Log.h"
#include "platform/analytics/FacebookSdk.h"

namespace zelko {

using platform::analytics::FacebookSdk;

bool FBManager::Initialized() { return FacebookSdk::IsInitialized(); }

platform::Event<>& FBManager::OnInitialized() {
  static auto* event = [] {
    auto* e = new platform::Event<>();
    platform::Application::AddResetHook([e] { e->Clear(); });
    return e;
  }();
  return *event;
}

void FBManager::Init() {
  if (FacebookSdk::IsInitialized()) {
    FacebookSdk::ActivateApp();
    return;
  }
  FacebookSdk::Init([](bool ok) {
    if (!ok) {
      platform::Log::Error("Failed to Initialize the Facebook SDK");
      return;
    }
    FacebookSdk::ActivateApp();
    OnInitialized().Invoke();
  });
}

}  // namespace zelko
