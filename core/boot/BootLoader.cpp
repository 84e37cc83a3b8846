/*
 * Runs a list of boot steps in order and then loads the next scene or announces completion.
 * UpdateBootStep selects a step and PerformBootStep runs it; a finished step selects its
 * successor, which runs one frame later, until none is left. A cancelled step stays current and
 * runs again when connectivity returns. The first boot ends with a scene load tracked by a shared
 * SceneWait, which can finish the boot even when the loader is gone; later boots announce
 * completion directly.
 */
#include "core/boot/BootLoader.h"

#include <algorithm>
#include <vector>

#include "core/boot/BootMessages.h"
#include "core/config/GlobalConfig.h"
#include "core/util/FPSDisplay.h"
#include "core/util/StringExt.h"
#include "online/InternetConnectionWatcher.h"
#include "platform/Application.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "player/CoreHandler.h"
#include "tracking/TrackingManager.h"
#include "ui/screens/QuestProgressDrawer.h"
#include "ui/widgets/UICheatPanel.h"

namespace zelko {

// The wait for the scene the first boot loads. It outlives the loader when the load replaces the
// loader's own scene, so the boot still completes.
struct BootLoader::SceneWait {
  platform::Ref<BootLoader> self;
  // True only from the request of the load until its scene arrives, so scenes loaded at other
  // times are ignored.
  bool awaiting = false;
  // A copy of the loader's event name, needed when the loader no longer exists at completion.
  std::string completedEvent;
  // The connected handler owns this wait in turn, so Drop, not the loader giving up its pointer,
  // is what ends the subscription.
  platform::Connection loaded;

  void Drop() {
    awaiting = false;
    loaded.Disconnect();
  }
};

namespace {

// Held as a Ref, so that Ins gives null once that loader is destroyed.
platform::Ref<BootLoader>& LastStarted() {
  static platform::Ref<BootLoader> ins;
  return ins;
}

void LogResolution() {
  const auto current = platform::Screen::currentResolution();
  platform::Log::Info(StringExt::Format("{0} - {1} - {2} - {3}", platform::Screen::width(), platform::Screen::height(),
                                        current.width, current.height));
}

}  // namespace

// Scene-loaded subscriptions still held; a reset drops them so no boot of an old engine completes.
std::vector<std::weak_ptr<BootLoader::SceneWait>>& BootLoader::Waits() {
  static auto* waits = [] {
    auto* list = new std::vector<std::weak_ptr<BootLoader::SceneWait>>();
    platform::Application::AddResetHook([list] {
      // The entries are moved to a local list first, so the shared one is already empty while the
      // waits are dropped.
      auto held = std::move(*list);
      list->clear();
      for (auto& w : held)
        if (auto wait = w.lock()) wait->Drop();
    });
    return list;
  }();
  return *waits;
}

BootLoader* BootLoader::Ins() { return LastStarted().get(); }

void BootLoader::Awake() {
  // The boot's saves and sign-in encipher and hash: the crypto library starts meanwhile.
  platform::Crypto::WarmUp();
  delayedCalls_.Bind(this);
  auto* config = GlobalConfig::Ins();
  if (!config->resolutionScaling) return;
  LogResolution();
  const float dpi = platform::Screen::dpi();
  float factor = 1;
  // The cap of 1 means the resolution is only ever reduced. A target of 300 on a 400 dpi screen
  // gives 0.75, so a width of 1080 becomes 810; a dpi of 0 keeps the factor at 1.
  if (dpi > 0) factor = std::min(static_cast<float>(config->targetDPI) / dpi, 1.0f);
  // Written as a negation so that NaN is refused along with zero and negative factors.
  if (!(factor > 0)) {
    platform::Log::Error("BootLoader: targetDPI " + std::to_string(config->targetDPI) +
                         " in GlobalConfig cannot scale the resolution; it is left as it is");
    return;
  }
  CoreHandler::ScaleFactor = factor;
  platform::Screen::SetResolution(static_cast<int>(platform::Screen::width() * factor),
                                  static_cast<int>(platform::Screen::height() * factor), true);
  StartCoroutine([]() -> platform::Task<void> {
    co_await platform::NextFrame();
    LogResolution();
  });
}

void BootLoader::Start() {
  LastStarted() = platform::Ref<BootLoader>(this);
  auto* config = GlobalConfig::Ins();
  const auto profile = config->SelectProfile();

  // A missing profile counts as a debug one, here and for the logging switch below.
  if (!profile || profile->debugLog) {
    auto* display = platform::GameObject::Create("FPS Display");
    display->AddComponent<FPSDisplay>();
    // Keeps the display alive through the scene load at the end of the boot.
    platform::DontDestroyOnLoad(display);
  }

  sceneWait_ = std::make_shared<SceneWait>();
  sceneWait_->self = platform::Ref<BootLoader>(this);
  std::weak_ptr<SceneWait> weak = sceneWait_;
  // The handler owns the wait, so it can finish a boot whose loader the load destroyed.
  sceneWait_->loaded = platform::SceneManager::sceneLoaded().Connect([wait = sceneWait_](platform::Scene*) {
    if (!wait->awaiting) return;
    wait->Drop();
    if (BootLoader* loader = wait->self.get()) loader->CompleteBoot();
    else AnnounceBootCompleted(wait->completedEvent);
  });
  auto& waits = Waits();
  // Waits that have ended leave expired entries behind; removing them here keeps the list from
  // growing with each loader.
  waits.erase(std::remove_if(waits.begin(), waits.end(), [](const auto& w) { return w.expired(); }), waits.end());
  waits.push_back(weak);

  platform::Application::targetFrameRate = 60;
  platform::Screen::set_sleepTimeout(config->screenSleepMode);
  platform::Log::SetEnabled(!profile || profile->verboseLog || profile->debugLog);

  initialized = true;
  // The list is rebuilt from the hierarchy, so entries put in it before Start do not take part.
  bootSteps.clear();
  for (BootStep* step : gameObject()->GetComponentsInChildren<BootStep>()) bootSteps.emplace_back(step);

  if (bootOnStart) StartBoot();
}

void BootLoader::OnEnable() {
  platform::Ref<BootLoader> self(this);
  noConnection_ = InternetConnectionWatcher::OnNoConnection().Connect([self] {
    if (BootLoader* loader = self.get()) loader->OnNoConnection();
  });
  haveConnection_ = InternetConnectionWatcher::OnHaveConnection().Connect([self] {
    // Connectivity may be reported from another thread; the boot runs on the main thread.
    if (platform::MainThread::IsCurrent()) {
      if (BootLoader* loader = self.get()) loader->OnHaveConnection();
    } else {
      // The Ref is resolved again inside the posted call, because the loader may be destroyed
      // before the main thread gets to it.
      platform::MainThread::Post([self] {
        if (BootLoader* loader = self.get()) loader->OnHaveConnection();
      });
    }
  });
  // An enable before Start finds initialized false and leaves the first boot to Start; a later
  // enable starts another boot.
  if (bootOnStart && initialized) StartBoot();
}

void BootLoader::OnDisable() {
  noConnection_.Disconnect();
  haveConnection_.Disconnect();
}

void BootLoader::OnDestroy() {
  // A load in flight keeps its wait so the boot completes once the scene is there.
  if (sceneWait_ && !sceneWait_->awaiting) sceneWait_->Drop();
  // Gives up only the loader's share. While a load is in flight the scene handler still owns the
  // wait.
  sceneWait_.reset();
}

void BootLoader::StartBoot() {
  startBootEvent.Invoke();
  delayedCalls_.Delay(bootDelay, [this] {
    UpdateBootStep();
    PerformBootStep();
  });
}

bool BootLoader::LogSteps() const { return logStep && GlobalConfig::Ins()->VerboseLog(); }

void BootLoader::UpdateBootStep() {
  // Steps destroyed since the list was made are no longer part of the boot.
  const BootStep* completed = currentBootStep.get();
  bootSteps.erase(std::remove_if(bootSteps.begin(), bootSteps.end(),
                                 [](const platform::Ref<BootStep>& s) { return !s; }),
                  bootSteps.end());

  // No current step means a first boot, a boot after a finished one, or a current step that was
  // destroyed. Each begins at the front of the list.
  if (!completed) {
    currentBootStep = bootSteps.empty() ? platform::Ref<BootStep>() : bootSteps.front();
  } else {
    platform::Ref<BootStep> next;
    if (forceNextStep_) {
      // Taken and cleared in one move, so a forced step applies to one transition. The order then
      // goes on from that step's own place in the list.
      next = std::exchange(forceNextStep_, platform::Ref<BootStep>());
    } else {
      auto at = std::find_if(bootSteps.begin(), bootSteps.end(),
                             [completed](const platform::Ref<BootStep>& s) { return s.get() == completed; });
      // A step outside the list is followed by the list's first, as an index of -1 would give.
      const size_t following = at == bootSteps.end() ? 0 : static_cast<size_t>(at - bootSteps.begin()) + 1;
      if (following < bootSteps.size()) next = bootSteps[following];
    }
    // Removed only after the successor is known, since the search above needs its position. With
    // three steps and the first completed, its index 0 leads to index 1; erasing it then leaves
    // the second and third.
    if (completed->calledOnce) {
      bootSteps.erase(std::remove_if(bootSteps.begin(), bootSteps.end(),
                                     [completed](const platform::Ref<BootStep>& s) { return s.get() == completed; }),
                      bootSteps.end());
    }
    // An empty value here makes PerformBootStep take the completion path.
    currentBootStep = next;
  }

  if (BootStep* step = currentBootStep.get()) {
    // The names are copied into the callbacks, so a step can report without reaching back to the
    // loader.
    const std::string statusEvent = bootStatusEvent;
    const std::string progressName = progressEvent;
    step->onStatusUpdate = [statusEvent](const std::string& text) { EventMessage::SendEvent(statusEvent, text); };
    step->onProgressUpdate = [progressName](float progress, const std::string& text) {
      ProgressMessage::SendEvent(progressName, progress, text);
    };
  }
}

// Runs the current step without advancing, which is why it can simply be called again for a step
// that was cancelled.
void BootLoader::PerformBootStep() {
  if (BootStep* step = currentBootStep.get()) {
    if (LogSteps()) platform::Log::Info(StringExt::Format("Boot - Step [{0}]", step->ToString()));
    const std::string status = step->Status();
    if (!status.empty()) EventMessage::SendEvent(bootStatusEvent, status);
    platform::Ref<BootLoader> self(this);
    step->StepIn(
            [self] {
              BootLoader* loader = self.get();
              if (!loader) return;
              // The successor is chosen at once but runs a frame later, so the finished step can
              // return before the next one starts.
              loader->UpdateBootStep();
              loader->delayedCalls_.DelayFrames(1, [loader] { loader->PerformBootStep(); });
            },
            [self] {
              // The current step is left unchanged; OnHaveConnection sees this flag and runs the
              // same step again.
              if (BootLoader* loader = self.get()) loader->stepCancel = true;
            })
        .Forget();
    return;
  }

  if (!sceneLoader) {
    platform::Log::Error("Missing SceneLoader in BootLoader!!");
    return;
  }
  if (LogSteps()) platform::Log::Info("Boot - Completed");
  if (!firstBoot) {
    CompleteBoot();
    return;
  }
  if (!sceneWait_) return;
  // Set before the load is requested, so that a scene arriving immediately is not missed.
  sceneWait_->awaiting = true;
  sceneWait_->completedEvent = bootCompletedEvent;
  // A loader that cannot start its load has logged why; the boot then does not complete.
  if (!sceneLoader->LoadSceneAsync()) sceneWait_->awaiting = false;
}

void BootLoader::CompleteBoot() {
  // Cleared before the announcement, so a boot started in response to it no longer loads the
  // scene.
  firstBoot = false;
  AnnounceBootCompleted(bootCompletedEvent);
}

// Static because the scene handler also calls it when the loader has been destroyed. The event
// goes out last, after the panel and the drawer have been requested.
void BootLoader::AnnounceBootCompleted(const std::string& completedEvent) {
  tracking::TrackingManager::OnGameStart();
  UICheatPanel::Create();
  QuestProgressDrawer::Open();
  platform::GameEventMessage::SendEvent(completedEvent);
}

void BootLoader::OnNoConnection() { platform::Log::Info("BootLoader - OnNoConnection"); }

void BootLoader::OnHaveConnection() {
  if (!stepCancel) return;
  // Cleared before scheduling, so repeated connectivity reports lead to a single retry.
  stepCancel = false;
  delayedCalls_.DelayFrames(1, [this] { PerformBootStep(); });
}

}  // namespace zelko
