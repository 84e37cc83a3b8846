/*
 * Sizes a rectangle to its own minimum or preferred layout size, separately for each axis. Changes
 * of fit mode or dimensions and enabling go through SetDirty, which requests a rebuild; the
 * toolkit answers with the horizontal pass and then the vertical one. Both passes share one
 * tracker of driven properties.
 */
#include "ui/widgets/FixContentSizeFitter.h"

#include "platform/Task.h"

namespace zelko {

using platform::DrivenTransformProperties;
using platform::LayoutRebuilder;
using platform::LayoutUtility;
using platform::RectTransform;

void FixContentSizeFitter::set_horizontalFit(FitMode value) {
  if (SetStruct(m_HorizontalFit, value)) SetDirty();
}

void FixContentSizeFitter::set_verticalFit(FitMode value) {
  if (SetStruct(m_VerticalFit, value)) SetDirty();
}

bool FixContentSizeFitter::SetColor(platform::Color& current, const platform::Color& value) {
  if (current.r == value.r && current.g == value.g && current.b == value.b && current.a == value.a) return false;
  current = value;
  return true;
}

RectTransform* FixContentSizeFitter::rectTransform() {
  if (!run_.rect) run_.rect = platform::Ref<RectTransform>(GetComponent<RectTransform>());
  return run_.rect.get();
}

void FixContentSizeFitter::SetLayoutHorizontal() {
  // Cleared only in this pass, which runs first; clearing in the vertical pass would lose the
  // width entry just added.
  run_.tracker.Clear();
  HandleSelfFittingAlongAxis(0);
}

void FixContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

void FixContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
  RectTransform* rect = rectTransform();
  if (!rect) return;
  const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
  if (fit == FitMode::Unconstrained) {
    // Registers the rectangle with no driven property, so its size on this axis is left alone.
    run_.tracker.Add(rect, DrivenTransformProperties::None);
    return;
  }
  run_.tracker.Add(rect, axis == 0 ? DrivenTransformProperties::SizeDeltaX : DrivenTransformProperties::SizeDeltaY);
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                             : LayoutUtility::GetPreferredSize(rect, axis);
  rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void FixContentSizeFitter::SetDirty() {
  if (!isActiveAndEnabled()) return;
  RectTransform* rect = rectTransform();
  if (!rect) return;
  if (LayoutRebuilder::IsRebuildingLayout()) DelayedSetDirty(rect);
  else LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void FixContentSizeFitter::DelayedSetDirty(RectTransform* rect) {
  // Holds a Ref, not the raw pointer, because the rectangle may be destroyed before the next
  // frame.
  StartCoroutine([target = platform::Ref<RectTransform>(rect)]() -> platform::Task<void> {
    co_await platform::NextFrame();
    if (RectTransform* r = target.get()) LayoutRebuilder::MarkLayoutForRebuild(r);
  });
}

void FixContentSizeFitter::OnEnable() { SetDirty(); }

void FixContentSizeFitter::OnDisable() {
  run_.tracker.Clear();
  // Marks the rectangle directly, because SetDirty does nothing once the component is inactive.
  if (RectTransform* rect = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void FixContentSizeFitter::OnRectTransformDimensionsChange() { SetDirty(); }

}  // namespace zelko
