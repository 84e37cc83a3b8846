#pragma once
// A listener of one game event by name that raises its scene event with its rectangle (once the
// rectangle has settled) and calls OnNavigationEvent. It hears every game event while enabled; going
// disabled drops the listeners code added to its scene event (those bound in the scene stay).
#include <string>

#include "core/util/Ids.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/SceneEvent.h"
#include "platform/ui/RectTransform.h"

class NavigationListener : public platform::CopyableComponent {
 public:
  // The name of the game event answered; empty answers nothing.
  std::string GameEvent;
  NavigationPathId navigationPathId;
  platform::SceneEvent<platform::RectTransform*> sceneEvent;

  platform::RectTransform* rectTransform();
  virtual void OnNavigationEvent() {}
  void InvokeEvent(const std::string& message);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  PLATFORM_CLONE_BY_COPY(NavigationListener)
  void RemapReferences(const platform::CloneMap& map) override { rect_.reset(); }

 private:
  void Resolve();
  platform::Ref<platform::RectTransform> rect_;
  struct Run {
    platform::Connection listening;
  };
  platform::NotCopied<Run> run_;
};
