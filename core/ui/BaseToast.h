#pragma once
// The base of toasts: a short notice on a framework popup that stacks up to maxContent content items
// while it is on screen and hides itself when the last item's animation has finished. One toast is
// tracked at a time (Ins): from the start of its show to the end of its hide, further Show calls only
// add items to it. Subclasses derive through platform::Cloneable<Derived, BaseToast>.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ui/ScreenParams.h"
#include "core/ui/TrackedPopup.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowAnimation.h"
#include "platform/ui/FlowPopup.h"

namespace zelko {

// One content item of a toast; its completeAnimation (optional) ends the item when it completes.
class UIToastContent : public platform::Cloneable<UIToastContent> {
 public:
  platform::Ref<platform::TweenAnimation> completeAnimation;
  void RemapReferences(const platform::CloneMap& map) override { completeAnimation = map.Map(completeAnimation); }
};

class BaseToast : public TrackedPopup<BaseToast> {
 public:
  // The template of one item, a child of the toast; deactivated when the toast is created.
  platform::Ref<UIToastContent> toastContent;
  int32_t maxContent = 10;
  // Items alive.
  int32_t count = 0;

  // With a toast on screen: one more item on it, and its popup is returned. Otherwise a new toast is
  // made from the catalogue and shown at once, outside the queue; a name without a registered popup
  // throws platform::NullReferenceException "Toast <name> does not exist!".
  static platform::UIPopup* Show(const std::string& name);
  // As Show; a new toast gets SetParams(params) before it shows (a toast on screen ignores them).
  static platform::UIPopup* ShowWithParams(const std::string& name, const ScreenParams& params);

  // Adds one content item, unless maxContent are alive.
  void HandleClick();

  // Deactivates the item template and wires the popup's events.
  void Awake() override;
  // Takes Ins and adds the first item.
  void OnShow() override;

  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  BaseToast();
  BaseToast(const BaseToast& other);

 private:
  static platform::UIPopup* ShowInternal(const std::string& name, const ScreenParams* params);
  void HandleCompleteAnimation(UIToastContent* content);
};

}  // namespace zelko
