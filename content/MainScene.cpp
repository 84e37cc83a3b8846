// The scene the boot loads: the game's main menu will stand here. For now it answers "GoToMain".
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/UIFlow.h"

namespace {

class MainMenuEntry : public platform::Component {
 public:
  void Awake() override {
    listener_ = platform::GameEventMessage::Connect("GoToMain", [self = platform::Ref<MainMenuEntry>(this)] {
      if (self) platform::Log::Info("Main - GoToMain");
    });
  }

 private:
  platform::Connection listener_;
};

void BuildMainScene() {
  auto* root = platform::GameObject::Create("Main");
  root->AddComponent<MainMenuEntry>();
  platform::Log::Info("Main - scene loaded");
}

const bool registered = [] {
  platform::SceneManager::RegisterScene("Main", BuildMainScene);
  return true;
}();

}  // namespace
