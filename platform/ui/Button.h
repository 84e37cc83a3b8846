#pragma once
// Controls the player can use: Selectable holds the interactable switch; Button raises onClick.
#include <memory>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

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

class Button : public Selectable {
 public:
  // Handlers added in code; a copy made from an object template starts without any.
  Event<> onClick;

  // A click by the player (input, tests): raises onClick when the button is usable. True when it
  // was raised. A handler that throws is logged; the click still counts.
  bool Click();

  PLATFORM_CLONE_BY_COPY(Button)
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace platform
