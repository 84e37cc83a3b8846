#include "platform/ui/FlowElement.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* UIFlowElement::containerRect() {
  if (auto* c = container.get()) return c;
  if (IsDestroyed() || !gameObject()) return nullptr;
  return RectTransform::Of(gameObject());
}

CanvasGroup* UIFlowElement::group() {
  if (auto* g = group_.get()) return g;
  if (IsDestroyed() || !gameObject()) return nullptr;
  auto* g = GetComponent<CanvasGroup>();
  if (!g) g = gameObject()->AddComponent<CanvasGroup>();
  group_ = Ref<CanvasGroup>(g);
  return g;
}

void UIFlowElement::Awake() {
  if (auto* rect = containerRect()) {
    shownScale_ = rect->transform().localScale;
    placed_ = true;
  }
  state_ = StartsVisible() ? VisibilityState::Visible : VisibilityState::NotVisible;
  progress_ = state_ == VisibilityState::Visible ? 1.0f : 0.0f;
  Settle();
}

void UIFlowElement::Apply(float progress, const UIAnimation& animation) {
  progress_ = progress;
  if (auto* g = group()) g->alpha = animation.fade ? std::clamp(progress, 0.0f, 1.0f) : 1.0f;
  if (!placed_) return;
  if (auto* rect = containerRect()) {
    const Vector3 from = Vector3::Scale(shownScale_, animation.scaleFrom);
    rect->transform().localScale = from + (shownScale_ - from) * progress;
    MoveBy(*rect, animation.moveFrom * (1 - progress));
  }
}

// The move is kept as an offset on top of wherever the container is placed, so placing it (a tooltip
// next to its target) while it moves does not fight the animation.
void UIFlowElement::MoveBy(RectTransform& rect, Vector2 offset) {
  rect.set_anchoredPosition(rect.anchoredPosition() - appliedMove_ + offset);
  appliedMove_ = offset;
}

void UIFlowElement::PlaceContainer(Vector2 anchoredPosition) {
  if (auto* rect = containerRect()) rect->set_anchoredPosition(anchoredPosition + appliedMove_);
}

Vector2 UIFlowElement::shownPosition() {
  auto* rect = containerRect();
  return rect ? rect->anchoredPosition() - appliedMove_ : Vector2{};
}

// The resting look of the current state.
void UIFlowElement::Settle() {
  const bool shown = state_ == VisibilityState::Visible;
  if (placed_) {
    if (auto* rect = containerRect()) {
      rect->transform().localScale = shown ? shownScale_ : Vector3::Scale(shownScale_, showAnimation.scaleFrom);
      MoveBy(*rect, shown ? Vector2{} : showAnimation.moveFrom);
    }
  }
  if (auto* g = group()) {
    g->alpha = shown ? 1.0f : 0.0f;
    g->interactable = shown;
    g->blocksRaycasts = shown;
  }
}

void UIFlowElement::Show(bool instantAction) {
  if (IsDestroyed()) return;
  switch (state_) {
    case VisibilityState::Visible: return;
    case VisibilityState::Showing:
      if (instantAction) End();
      return;
    case VisibilityState::Hiding: {
      Ref<UIFlowElement> self(this);
      End();
      if (!self || state_ != VisibilityState::NotVisible) return;
      break;
    }
    case VisibilityState::NotVisible: break;
  }
  if (!CanShow()) return;
  Begin(true, instantAction);
}

void UIFlowElement::Hide(bool instantAction) {
  if (IsDestroyed()) return;
  switch (state_) {
    case VisibilityState::NotVisible: return;
    case VisibilityState::Hiding:
      if (instantAction) End();
      return;
    case VisibilityState::Showing: {
      Ref<UIFlowElement> self(this);
      End();
      if (!self || state_ != VisibilityState::Visible) return;
      break;
    }
    case VisibilityState::Visible: break;
  }
  Begin(false, instantAction);
}

void UIFlowElement::Begin(bool show, bool instant) {
  const VisibilityState running = show ? VisibilityState::Showing : VisibilityState::Hiding;
  state_ = running;
  const UIAnimation& animation = show ? showAnimation : hideAnimation;
  Apply(show ? 0.0f : 1.0f, animation);
  if (auto* g = group()) {
    g->interactable = show;
    g->blocksRaycasts = show;
  }
  Ref<UIFlowElement> self(this);
  (show ? onShowStarted : onHideStarted).Invoke();
  // A handler may have destroyed the element or already moved it on.
  if (!self || state_ != running) return;
  if (instant || !(animation.duration > 0)) return End();
  tween_ = Tweens::To([this] { return progress_; },
                      [this, show](float p) { Apply(p, show ? showAnimation : hideAnimation); }, show ? 1.0f : 0.0f,
                      animation.duration)
               .SetEase(animation.ease)
               .SetUpdate(ignoreTimeScale)
               .SetTarget(this)
               .OnComplete([self] {
                 if (auto* s = self.get()) s->End();
               });
}

void UIFlowElement::End() {
  if (state_ != VisibilityState::Showing && state_ != VisibilityState::Hiding) return;
  const bool show = state_ == VisibilityState::Showing;
  if (tween_.IsActive()) tween_.Kill();
  tween_ = {};
  state_ = show ? VisibilityState::Visible : VisibilityState::NotVisible;
  progress_ = show ? 1.0f : 0.0f;
  Settle();
  Ref<UIFlowElement> self(this);
  (show ? onShowFinished : onHideFinished).Invoke();
  if (!self) return;
  if (show && state_ == VisibilityState::Visible) AfterShown();
  else if (!show && state_ == VisibilityState::NotVisible) AfterHidden();
}

void UIFlowElement::CopyFlowSettingsTo(UIFlowElement& other) const {
  other.showAnimation = showAnimation;
  other.hideAnimation = hideAnimation;
  other.ignoreTimeScale = ignoreTimeScale;
  other.container = container;
}

void UIFlowElement::RemapReferences(const CloneMap& map) { container = map.Map(container); }

}  // namespace platform
