// The boot scene: the first scene the app loads. A persistent loader runs the boot steps in the
// order their data needs, then loads "Main"; the status label and progress bar live in the scene's
// own canvas and go with it.
#include <string>

#include "content/AccountContent.h"
#include "content/SceneBuild.h"
#include "content/ScreenList.h"
#include "core/boot/AuthenticateUser.h"
#include "core/boot/BootLoader.h"
#include "core/boot/BootMessages.h"
#include "core/boot/BootProgressNode.h"
#include "core/boot/BootStatusNode.h"
#include "core/boot/SyncRemoteData.h"
#include "core/boot/SystemBoot.h"
#include "core/boot/UpdatePostLogin.h"
#include "core/boot/UpdateUserLogin.h"
#include "core/config/GlobalConfig.h"
#include "core/util/TickInterval.h"
#include "game/GameSystemsInit.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/UIFlow.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/accounts/AuthenticateNode.h"

namespace {

// Without a window the status label is unseen; the log carries what it shows.
class BootStatusLog : public platform::Component {
 public:
  std::string statusEvent;

  void Start() override {
    listener_ = platform::Message::Connect<zelko::EventMessage>(
        statusEvent, [self = platform::Ref<BootStatusLog>(this)](const zelko::EventMessage& m) {
          if (self) platform::Log::Info("Boot status: " + m.content);
        });
  }

 private:
  platform::Connection listener_;
};

template <class Step>
Step* AddStep(platform::GameObject* loader, const std::string& name, const std::string& status, bool checkInternet,
              bool calledOnce) {
  auto* step = platform::GameObject::Create(name, loader)->AddComponent<Step>();
  step->status = status;
  step->checkInternet = checkInternet;
  step->calledOnce = calledOnce;
  return step;
}

void BuildBootScene() {
  // The loader survives the load of the next scene so that a later boot of the process skips the
  // run-once steps.
  auto* root = platform::GameObject::Create("BootLoader");
  platform::DontDestroyOnLoad(root);
  auto* sceneLoader = root->AddComponent<platform::SceneLoader>();
  // The game's main scene, or the development screen chosen at launch.
  sceneLoader->sceneName = content::ScreenList::NextScene();

  AddStep<zelko::SystemBoot>(root, "SystemBoot", "Starting services", false, true);
  // Signing in and the cloud document need the network only where the profile turns them on; a
  // development build plays offline.
  const auto* config = zelko::GlobalConfig::Ins();
  const bool signsIn = config && config->AuthenticateUser();
  const bool syncsCloud = signsIn && config->StoreRemoteData();
  auto* authenticate = AddStep<zelko::AuthenticateUser>(root, "AuthenticateUser", "Signing in", signsIn, true);
  AddStep<zelko::SyncRemoteData>(root, "SyncRemoteData", "Syncing player data", syncsCloud, false);
  AddStep<zelko::UpdateUserLogin>(root, "UpdateUserLogin", "Logging in", false, false);
  AddStep<zelko::UpdatePostLogin>(root, "UpdatePostLogin", "Preparing", false, false);
  // Without a fetch result after this long the game plays with its built-in values.
  AddStep<GameSystemsInit>(root, "GameSystemsInit", "Loading game", false, false)->remoteConfigTimeout = 10;

  // What the player sees while the steps run: the game's backdrop and title, the step at hand and, as
  // the steps report it, the boot's progress along the bottom.
  auto* canvasObject = content::MakeCanvas("BootCanvas", 0, {720, 1280});
  content::AddImage(content::Stretch("Background", canvasObject), "bgMenu", {0.08f, 0.1f, 0.25f, 1});
  content::Label("Title", canvasObject, content::kCentre, {0, 140}, {680, 140}, "LUMERA VOX", 84);

  auto* statusObject = content::Rect("Status", canvasObject, content::kBottom, {0, 300}, {680, 60});
  content::AddText(statusObject, "", 36, platform::TextAnchor::MiddleCenter, {0.85f, 0.87f, 0.95f, 1});
  statusObject->AddComponent<zelko::TickInterval>()->interval = 0.5f;
  auto* status = statusObject->AddComponent<zelko::BootStatusNode>();
  status->statusEvent = "bootStatus";
  status->Reset();
  statusObject->AddComponent<BootStatusLog>()->statusEvent = "bootStatus";

  auto* progressObject = content::Rect("Progress", canvasObject, content::kBottom, {0, 230}, {480, 20});
  auto* bar = progressObject->AddComponent<platform::ProgressIndicator>();
  // No track under it: a step that reports no progress leaves no empty bar behind.
  auto* fill = content::Stretch("Fill", progressObject);
  auto* fillImage = content::AddImage(fill, "w_bar", {0.965f, 0.765f, 0.263f, 1});
  fillImage->type = platform::Image::Type::Filled;
  fillImage->set_fillAmount(0);
  bar->fill = platform::Ref<platform::Image>(fillImage);
  auto* progress = progressObject->AddComponent<zelko::BootProgressNode>();
  progress->progressEvent = "progressUpdate";
  progress->progressor = platform::Ref<platform::ProgressIndicator>(bar);

  if (signsIn) {
    // The sign-in panel, over the boot's screen, opens when the step asks for a sign-in and closes once
    // one succeeds; its e-mail popups open over it.
    content::RegisterAccountPopups();
    auto* signInCanvas = content::MakeCanvas("SignInCanvas", 5, {720, 1280});
    const platform::Ref<zelko::AuthenticateNode> panel(content::BuildSignInPanel(signInCanvas));
    authenticate->requireAuthEvent.Add([panel] {
      if (auto* p = panel.get()) p->Show();
    });
    panel->authSuccess.AddPersistentListener([panel] {
      if (auto* p = panel.get())
        if (auto* object = p->gameObject()) object->SetActive(false);
    });
    content::MakeCanvas("MasterCanvas", 10, {720, 1280});
  }

  // Configured last: the loader starts at the first frame and finds its steps by then.
  auto* loader = root->AddComponent<zelko::BootLoader>();
  loader->bootOnStart = true;
  loader->logStep = true;
  loader->sceneLoader = platform::Ref<platform::SceneLoader>(sceneLoader);
}

const bool registered = [] {
  platform::SceneManager::RegisterScene("Boot", BuildBootScene);
  return true;
}();

}  // namespace
