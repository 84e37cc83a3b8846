/*
 * Shows a popup beside a target and picks its pivot and offset from where the target lies on
 * screen. ShowInternal checks the target, retires a tooltip that points elsewhere, makes the new
 * one and sets its target before showing it. The start of the show then runs OnShow and Place,
 * which work from the position stored by SetTarget, so the tooltip does not follow a target that
 * moves later.
 */
#include "core/ui/BaseTooltip.h"

#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowErrors.h"
#include "platform/ui/RectTransform.h"

namespace zelko {

using platform::UIPopup;
using platform::UIPopupManager;
using platform::Vector2;

BaseTooltip::BaseTooltip() = default;

BaseTooltip::BaseTooltip(const BaseTooltip& other) : TrackedPopup(other), offset(other.offset) {}

platform::Transform* BaseTooltip::Target() const {
  auto* object = target_.get();
  return object ? &object->transform() : nullptr;
}

UIPopup* BaseTooltip::Show(const std::string& name, platform::Transform* target) {
  return ShowInternal(name, target, nullptr);
}

UIPopup* BaseTooltip::ShowWithParams(const std::string& name, platform::Transform* target,
                                     const ScreenParams& params) {
  return ShowInternal(name, target, &params);
}

UIPopup* BaseTooltip::ShowInternal(const std::string& name, platform::Transform* target,
                                   const ScreenParams* params) {
  // Checked before anything is hidden or made, so a bad target leaves the current tooltip as it
  // was.
  if (!target || !platform::IsAlive(target->gameObject())) {
    platform::Log::Error("BaseTooltip: tooltip " + name + " needs a live target");
    return nullptr;
  }
  if (BaseTooltip* current = Ins(); current && current->Target() != target) current->Hide();
  UIPopup* popup = UIPopupManager::GetPopup(name);
  if (!popup) throw platform::NullReferenceException("Tooltip " + name + " does not exist!");
  auto* tooltip = popup->GetComponent<BaseTooltip>();
  if (!tooltip) {
    platform::Log::Error("BaseTooltip: popup " + name + " has no BaseTooltip to point at its target");
    platform::DestroyImmediate(popup->gameObject());
    return nullptr;
  }
  // The target comes before the parameters, so SetParams can read it, and both come before the
  // show, whose OnShow needs the stored position.
  tooltip->SetTarget(target);
  if (params) tooltip->SetParams(*params);
  UIPopupManager::ShowPopup(popup, false);
  return popup;
}

void BaseTooltip::SetTarget(platform::Transform* target) {
  // The object is held by Ref and its transform fetched on demand, so Target() gives nullptr once
  // the object is destroyed. A null target also resets the position to the origin.
  target_ = platform::Ref<platform::GameObject>(target ? target->gameObject() : nullptr);
  targetPosition_ = target ? target->position() : platform::Vector3{};
}

void BaseTooltip::Hide() {
  if (auto* p = popup()) p->Hide(false);
}

void BaseTooltip::Awake() { WireEvents("BaseTooltip"); }

void BaseTooltip::OnShow() {
  TrackedPopup::OnShow();
  Place();
}

void BaseTooltip::Place() {
  UIPopup* p = popup();
  platform::RectTransform* holder = p ? p->containerRect() : nullptr;
  platform::RectTransform* area = holder ? holder->parentRect() : nullptr;
  if (!area) {
    platform::Log::Error("BaseTooltip on '" + (gameObject() ? gameObject()->name() : std::string()) +
                         "': its container has no parent rectangle to be placed in");
    return;
  }
  platform::Canvas* master = UIPopupManager::masterCanvas();
  // The same camera, possibly null, serves both conversions below; with different ones the local
  // point would not match the screen point.
  const platform::Camera* camera = master ? master->worldCamera.get() : nullptr;
  const Vector2 sp = platform::RectTransformUtility::WorldToScreenPoint(camera, targetPosition_);
  const float width = static_cast<float>(platform::Screen::width());
  const float height = static_cast<float>(platform::Screen::height());

  // In the outer thirds the pivot follows the target, which keeps the tooltip's width on screen:
  // at width 1920, x = 480 gives 0.25, x = 1600 gives about 0.83, and x = 960 gives 0.5.
  const float pivotX = (sp.x > 0.66f * width || sp.x < 0.33f * width) ? sp.x / width : 0.5f;
  const bool upper = sp.y > 0.66f * height;
  // At height 1080 the limit is 712.8: a target at y = 900 gets pivot 1 and the tooltip hangs
  // below it, one at y = 500 gets 0 and it stands above.
  const float pivotY = upper ? 1.0f : 0.0f;
  holder->set_pivot({pivotX, pivotY});

  Vector2 local{};
  platform::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, sp, camera, local);
  // Always towards the middle of the screen.
  float offsetX = offset.x;
  // With offset (20, 30), a target at pivot 0.83 in the upper part gives (-20, -30); at pivot 0.25
  // lower down it stays (20, 30).
  if ((pivotX > 0.6f && offsetX > 0) || (pivotX < 0.3f && offsetX < 0)) offsetX = -offsetX;
  const float offsetY = upper ? -offset.y : offset.y;
  p->PlaceContainer(local + Vector2{offsetX, offsetY});
}

void BaseTooltip::RemapReferences(const platform::CloneMap& map) {
  TrackedPopup::RemapReferences(map);
  // A target inside the copied hierarchy has to become the copy's own counterpart.
  target_ = map.Map(target_);
}

}  // namespace zelko
