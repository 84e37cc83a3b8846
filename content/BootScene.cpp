// The boot scene: the first scene the app loads.
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace {
const bool registered = [] {
  platform::SceneManager::RegisterScene("Boot", [] { platform::GameObject::Create("Boot"); });
  return true;
}();
}  // namespace
