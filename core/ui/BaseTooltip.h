#pragma once
// The base of tooltips: a popup placed next to a target object, on the side of the target that faces
// the middle of the screen. One tooltip is tracked at a time (Ins), from the start of its show until
// the end of its hide or until another tooltip starts showing. Subclasses derive through
// platform::Cloneable<Derived, BaseTooltip>.
#include <functional>
#include <string>

#include "core/ui/ScreenParams.h"
#include "core/ui/TrackedPopup.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/FlowPopup.h"

namespace zelko {

class BaseTooltip : public TrackedPopup<BaseTooltip> {
 public:
  // Distance of the tooltip from the target point, in the container's local units.
  platform::Vector2 offset{};

  // The object pointed at; nullptr when none was set or it is gone.
  platform::Transform* Target() const;
  // The target's world position when it was set.
  platform::Vector3 TargetPosition() const { return targetPosition_; }

  // Hides the tooltip on screen when it points at another target, then makes the popup `name`, points
  // it at `target` and shows it at once, outside the queue. A name without a registered popup throws
  // platform::NullReferenceException "Tooltip <name> does not exist!" (after that hide). A null target is
  // logged and shows nothing.
  static platform::UIPopup* Show(const std::string& name, platform::Transform* target);
  // As Show, with SetParams(params) after SetTarget.
  static platform::UIPopup* ShowWithParams(const std::string& name, platform::Transform* target,
                                           const ScreenParams& params);

  void SetTarget(platform::Transform* target);
  // Hides with the animation.
  void Hide();

  // Wires the popup's events.
  void Awake() override;
  // Takes Ins and places the container next to the target.
  void OnShow() override;

  void RemapReferences(const platform::CloneMap& map) override;

 protected:
  BaseTooltip();
  BaseTooltip(const BaseTooltip& other);

 private:
  static platform::UIPopup* ShowInternal(const std::string& name, platform::Transform* target,
                                         const ScreenParams* params);
  void Place();

  platform::Ref<platform::GameObject> target_;
  platform::Vector3 targetPosition_{};
};

}  // namespace zelko
