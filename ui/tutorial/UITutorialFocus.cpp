/*
 * Lays a rectangle over a target or at an anchored position and gives it its size, at once or by a
 * tween that starts at the size of the screen. SetStepConfig copies a step's options into the
 * fields, which the two focus calls then read, so it has to run before them; NonForce has to be
 * set earlier still, as SetStepConfig reads it. While the tween runs lockTouchMask takes the
 * touches, and OnZoomInCompleted releases it, called by the end of the tween or by Hide.
 */
#include "ui/tutorial/UITutorialFocus.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/tutorial/TutorialAsset.h"

namespace zelko {

platform::RectTransform* UITutorialFocus::Rect() {
  if (!run_.rect.get() && gameObject()) run_.rect = platform::Ref<platform::RectTransform>(platform::RectTransform::Of(gameObject()));
  return run_.rect.get();
}

platform::Image* UITutorialFocus::UnmaskedImage() {
  if (!run_.looked) {
    // Set before the search, so a missing image is not searched for on every call. The canvas is
    // cached in the same pass, which is why ZoomTo calls this and ignores the result.
    run_.looked = true;
    if (auto* node = unmaskedNode.get()) run_.unmaskedImage = platform::Ref<platform::Image>(node->GetComponent<platform::Image>());
    if (auto* rect = Rect()) run_.canvas = platform::Ref<platform::Canvas>(rect->canvas());
  }
  return run_.unmaskedImage.get();
}

void UITutorialFocus::SetStepConfig(const TutorialStep* step) {
  if (!step) return;
  zoomIn = !step->skipZoomIn;
  // NonForce wins over the step and turns the frame off. Otherwise showMaskedFocus counts only
  // together with showHandFocus; a step without the hand gets the frame whatever it says.
  ShowMaskedFocus = NonForce ? false : (step->showHandFocus ? step->showMaskedFocus : true);
  UseOverridedPadding = step->overridePadding;
  OverridedPadding = step->zoomPadding;
  UsePositionOffset = step->overridePosOffset;
  PositionOffset = {step->zoomPosOffset.x, step->zoomPosOffset.y, 0};
  UseAnchorPosOffset = step->overrideAnchorPosOffset;
  AnchorPosOffset = step->zoomAnchorPosOffset;
}

platform::Vector2 UITutorialFocus::Size() {
  auto* rect = Rect();
  if (!rect) return {};
  const platform::Rect r = rect->rect();
  return {r.width, r.height};
}

void UITutorialFocus::SetSize(platform::Vector2 size) {
  auto* rect = Rect();
  if (!rect) return;
  rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Horizontal, size.x);
  rect->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, size.y);
}

void UITutorialFocus::ZoomTo(platform::Vector2 size) {
  // An earlier shrink would go on writing its own size over the new one.
  run_.zoom.Kill();
  auto* rect = Rect();
  if (!rect) return;
  if (!zoomIn) {
    SetSize(size);
    return;
  }
  if (auto* mask = lockTouchMask.get()) mask->raycastTarget = true;
  // From the whole screen: the canvas's pixels in this rectangle's units.
  UnmaskedImage();
  platform::Rect screen{0, 0, 0, 0};
  if (auto* canvas = run_.canvas.get()) screen = canvas->pixelRect();
  const platform::Vector3 scale = rect->transform().lossyScale();
  // With a canvas 1920 pixels wide and a scale of 2 the shrink starts at 960 units. A scale near
  // zero leaves the pixels undivided, which avoids a division by zero.
  run_.startSize = {std::abs(scale.x) > 1e-6f ? screen.width / std::abs(scale.x) : screen.width,
                    std::abs(scale.y) > 1e-6f ? screen.height / std::abs(scale.y) : screen.height};
  SetSize(run_.startSize);
  // The tween can outlast the component, so its callbacks hold a Ref and check it instead of using
  // a bare pointer.
  const platform::Ref<UITutorialFocus> self(this);
  run_.zoom = platform::Tweens::ToVector2(
                  [self] {
                    auto* me = self.get();
                    return me ? me->Size() : platform::Vector2{};
                  },
                  [self](platform::Vector2 v) {
                    if (auto* me = self.get()) me->SetSize(v);
                  },
                  size, zoomDuration)
                  .SetEase(zoomEase)
                  .SetTarget(rect)
                  .OnComplete([self] {
                    if (auto* me = self.get()) me->OnZoomInCompleted();
                  });
}

void UITutorialFocus::ApplyFrameAlpha() {
  if (auto* image = UnmaskedImage()) {
    platform::Color colour = image->color();
    colour.a = ShowMaskedFocus ? 1.0f : 0.0f;
    image->set_color(colour);
  }
}

void UITutorialFocus::ShowSelf() {
  if (auto* node = unmaskedNode.get()) node->SetActive(true);
  if (auto* object = gameObject()) object->SetActive(true);
}

void UITutorialFocus::FocusToTarget(platform::RectTransform* target) {
  auto* rect = Rect();
  if (!rect || !target) return;
  // The pivot is taken over first, so that setting the same position makes the two rectangles
  // coincide. The scale has to be set before ZoomTo, which divides the screen size by it.
  rect->set_pivot(target->pivot());
  rect->transform().localScale = target->transform().localScale;
  platform::Vector3 at = target->position();
  if (UsePositionOffset) at = at + PositionOffset;
  rect->transform().set_position(at);
  const platform::Rect r = target->rect();
  // The padding is the total for both sides: a target of 100 by 40 with the default 20, 20 gives
  // 120 by 60, so 10 on each side when the pivot is centred.
  const platform::Vector2 extra = UseOverridedPadding ? OverridedPadding : padding;
  ZoomTo({r.width + extra.x, r.height + extra.y});
  // With NonForce the rectangle is placed and sized, but its objects are not activated here.
  if (!NonForce) ShowSelf();
  ApplyFrameAlpha();
}

void UITutorialFocus::FocusToPosition(platform::Vector2 position, platform::Vector2 size) {
  auto* rect = Rect();
  if (!rect) return;
  rect->set_anchoredPosition(UseAnchorPosOffset ? position + AnchorPosOffset : position);
  // Undoes the scale that an earlier FocusToTarget took from its target.
  rect->transform().localScale = platform::Vector3::one();
  ZoomTo(size);
  ShowSelf();
  ApplyFrameAlpha();
}

void UITutorialFocus::Hide() {
  // A hidden focus never goes on blocking touches.
  if (run_.zoom.IsActive()) {
    run_.zoom.Kill();
    // Called by hand, because the shrink that would have released the mask at its end has just
    // been stopped.
    OnZoomInCompleted();
  }
  if (auto* node = unmaskedNode.get()) node->SetActive(false);
  if (auto* object = gameObject()) object->SetActive(false);
}

void UITutorialFocus::OnZoomInCompleted() {
  if (auto* mask = lockTouchMask.get()) mask->raycastTarget = false;
}

void UITutorialFocus::RemapReferences(const platform::CloneMap& map) {
  lockTouchMask = map.Map(lockTouchMask);
  unmaskedNode = map.Map(unmaskedNode);
}

}  // namespace zelko
