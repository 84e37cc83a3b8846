#include "platform/ui/Button.h"

#include <exception>
#include <string>

#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform {

bool Selectable::IsInteractable() const {
  if (IsDestroyed() || !interactable_ || !isActiveAndEnabled()) return false;
  return CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::RemapReferences(const CloneMap& map) { targetGraphic = map.Map(targetGraphic); }

void Button::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  onClick.Clear();
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  // A handler may destroy this button; keep it alive until the raise is over.
  auto keep = shared_from_this();
  try {
    onClick.Invoke();
  } catch (const std::exception& e) {
    Log::Error("Exception in a click handler of '" + (gameObject() ? gameObject()->name() : std::string()) +
               "': " + e.what());
  }
  return true;
}

}  // namespace platform
