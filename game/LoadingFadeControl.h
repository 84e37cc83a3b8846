#pragma once
// The loading cover between the boot sequence and the main menu: it goes up when the boot sends
// "GoToMain" and fades away once the game scene's controller is ready.
#include <functional>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"

class LoadingFadeControl : public platform::Component {
 public:
  // Set when the boot has finished; consumed by FadeOut.
  static inline std::function<void()> FadeHideHandle;

  platform::Ref<platform::GameObject> container;
  platform::Ref<platform::Image> fade;

  // Runs the pending fade once; nothing when none is pending.
  static void FadeOut();

  void Awake() override;
  void OnDestroy() override;

 private:
  void HideFade();
  platform::Connection goToMain_;
};
