#pragma once
// Runs the boot steps below it one at a time in hierarchy order, relays their status and progress
// as named messages, waits for connectivity where a step asks for it, and at the end loads the next
// scene and sends the game event "GoToMain".
#include <memory>
#include <string>
#include <vector>

#include "core/boot/BootStep.h"
#include "platform/Connection.h"
#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/UIFlow.h"

namespace zelko {

class BootLoader : public platform::Component {
 public:
  bool bootOnStart = false;
  float bootDelay = 0.5f;  // game time between the start of a boot and its first step
  std::string bootStatusEvent = "bootStatus";
  std::string progressEvent = "progressUpdate";
  std::string bootCompletedEvent = "GoToMain";
  bool logStep = false;  // only when verbose logging is on
  platform::Ref<platform::SceneLoader> sceneLoader;
  platform::Event<> startBootEvent;
  std::vector<platform::Ref<BootStep>> bootSteps;
  platform::Ref<BootStep> currentBootStep;
  bool stepCancel = false;
  bool initialized = false;
  bool firstBoot = true;

  BootStep* ForceNextStep() const { return forceNextStep_.get(); }
  void set_ForceNextStep(BootStep* step) { forceNextStep_ = platform::Ref<BootStep>(step); }

  // The loader that started last.
  static BootLoader* Ins();

  void StartBoot();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct SceneWait;
  static std::vector<std::weak_ptr<SceneWait>>& Waits();

  void UpdateBootStep();
  void PerformBootStep();
  void CompleteBoot();
  static void AnnounceBootCompleted(const std::string& completedEvent);
  void OnNoConnection();
  void OnHaveConnection();
  bool LogSteps() const;

  platform::Ref<BootStep> forceNextStep_;
  platform::DelayedCalls delayedCalls_;
  std::shared_ptr<SceneWait> sceneWait_;
  platform::Connection noConnection_;
  platform::Connection haveConnection_;
};

}  // namespace zelko
