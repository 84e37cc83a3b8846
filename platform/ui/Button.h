#pragma once
// Controls the player can use: Selectable holds the interactable switch; Button raises onClick.
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/SceneEvent.h"

namespace platform {

class Graphic;

class Selectable : public CopyableComponent {
 public:
  bool interactable() const { return interactable_; }
  void set_interactable(bool v) { interactable_ = v; }
  // The graphic that shows the control's state; optional.
  Ref<Graphic> targetGraphic;

  // Usable now: alive, active and enabled, interactable, and no canvas group above forbids it.
  bool IsInteractable() const;

  void RemapReferences(const CloneMap& map) override;

 private:
  bool interactable_ = true;
};

// What a click sets off besides onClick: named game events, sent first, and an event bound in the
// scene, raised after onClick.
struct ButtonClickTrigger {
  std::vector<std::string> gameEvents;
  SceneEvent<> sceneEvent;
};

class Button : public Selectable {
 public:
  // Handlers added in code; a copy made from an object template starts without any.
  Event<> onClick;
  ButtonClickTrigger clickTrigger;

  // A click by the player (input, tests): runs the click trigger when the button is usable. True when
  // it ran. A handler that throws is logged; the click still counts.
  bool Click();
  // The click trigger's parts in order, as a click runs them: the game events are sent, onClick's
  // handlers run, the bound scene event is raised, and then OnClickTriggered tells its listeners.
  void RunClickTrigger();

  // Raised after every click trigger that ran, with its button.
  static Event<Button*>& OnClickTriggered();
  // The buttons that are active and enabled in the loaded scenes, in scene order.
  static std::vector<Button*> AllActive();

  PLATFORM_CLONE_BY_COPY(Button)
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace platform
