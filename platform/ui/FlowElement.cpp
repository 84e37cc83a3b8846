/*
 * Runs an element through its four states. Show and Hide lead to Begin, which puts the element at
 * the start of its animation, raises the started event and sets up a tween that feeds Apply; End
 * settles the resting look, raises the finished event and calls AfterShown or AfterHidden. Event
 * handlers may destroy the element or change its state, so the code checks a reference to itself
 * and the state after raising one. Awake records the shown scale that the later steps build on.
 */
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
  if (auto* g = run_.group.get()) return g;
  if (IsDestroyed() || !gameObject()) return nullptr;
  auto* g = GetComponent<CanvasGroup>();
  if (!g) g = gameObject()->AddComponent<CanvasGroup>();
  run_.group = Ref<CanvasGroup>(g);
  return g;
}

void UIFlowElement::Awake() {
  if (auto* rect = containerRect()) {
    run_.shownScale = rect->transform().localScale;
    // Stays false when there is no rectangle; Apply and Settle then leave scale and position
    // alone.
    run_.placed = true;
  }
  run_.state = StartsVisible() ? VisibilityState::Visible : VisibilityState::NotVisible;
  run_.progress = run_.state == VisibilityState::Visible ? 1.0f : 0.0f;
  Settle();
}

void UIFlowElement::Apply(float progress, const UIAnimation& animation) {
  run_.progress = progress;
  if (auto* g = group()) g->alpha = animation.fade ? std::clamp(progress, 0.0f, 1.0f) : 1.0f;
  if (!run_.placed) return;
  if (auto* rect = containerRect()) {
    const Vector3 from = Vector3::Scale(run_.shownScale, animation.scaleFrom);
    // With a shown scale of 2 and a scaleFrom of 0.8, the scale starts at 1.6 and is 1.8 at
    // progress 0.5. Progress is not clamped here as it is for alpha, so an overshooting ease
    // carries through to scale and move.
    rect->transform().localScale = from + (run_.shownScale - from) * progress;
    MoveBy(*rect, animation.moveFrom * (1 - progress));
  }
}

// The move is kept as an offset on top of wherever the container is placed, so placing it (a tooltip
// next to its target) while it moves does not fight the animation.
void UIFlowElement::MoveBy(RectTransform& rect, Vector2 offset) {
  // Takes out the last offset before adding the new one: at 130 with 30 applied the rest is 100,
  // so an offset of 10 gives 110.
  rect.set_anchoredPosition(rect.anchoredPosition() - run_.appliedMove + offset);
  run_.appliedMove = offset;
}

void UIFlowElement::PlaceContainer(Vector2 anchoredPosition) {
  // Includes the offset in force, because the next MoveBy subtracts it again.
  if (auto* rect = containerRect()) rect->set_anchoredPosition(anchoredPosition + run_.appliedMove);
}

Vector2 UIFlowElement::shownPosition() {
  auto* rect = containerRect();
  return rect ? rect->anchoredPosition() - run_.appliedMove : Vector2{};
}

// The resting look of the current state.
void UIFlowElement::Settle() {
  const bool shown = run_.state == VisibilityState::Visible;
  if (run_.placed) {
    if (auto* rect = containerRect()) {
      // A hidden element rests at the start of its show animation, wherever its hide animation
      // ended.
      rect->transform().localScale = shown ? run_.shownScale : Vector3::Scale(run_.shownScale, showAnimation.scaleFrom);
      MoveBy(*rect, shown ? Vector2{} : showAnimation.moveFrom);
    }
  }
  if (auto* g = group()) {
    // Zero when hidden even if the animations do not fade, or the element would stay in view.
    g->alpha = shown ? 1.0f : 0.0f;
    g->interactable = shown;
    g->blocksRaycasts = shown;
  }
}

void UIFlowElement::Show(bool instantAction) {
  if (IsDestroyed()) return;
  switch (run_.state) {
    case VisibilityState::Visible: return;
    case VisibilityState::Showing:
      if (instantAction) End();
      return;
    case VisibilityState::Hiding: {
      Ref<UIFlowElement> self(this);
      End();
      // Ending the hide runs handlers and AfterHidden, so the show goes on only if the element is
      // still alive and hidden.
      if (!self || run_.state != VisibilityState::NotVisible) return;
      break;
    }
    case VisibilityState::NotVisible: break;
  }
  // Asked after a running hide has ended, since that can change the answer: a popup marked
  // finished in AfterHidden refuses.
  if (!CanShow()) return;
  Begin(true, instantAction);
}

void UIFlowElement::Hide(bool instantAction) {
  if (IsDestroyed()) return;
  switch (run_.state) {
    case VisibilityState::NotVisible: return;
    case VisibilityState::Hiding:
      if (instantAction) End();
      return;
    case VisibilityState::Showing: {
      Ref<UIFlowElement> self(this);
      End();
      if (!self || run_.state != VisibilityState::Visible) return;
      break;
    }
    case VisibilityState::Visible: break;
  }
  Begin(false, instantAction);
}

void UIFlowElement::Begin(bool show, bool instant) {
  const VisibilityState running = show ? VisibilityState::Showing : VisibilityState::Hiding;
  // Set before the event, so a plain Show from a show started handler finds the element already
  // showing and does nothing.
  run_.state = running;
  const UIAnimation& animation = show ? showAnimation : hideAnimation;
  Apply(show ? 0.0f : 1.0f, animation);
  if (auto* g = group()) {
    g->interactable = show;
    g->blocksRaycasts = show;
  }
  Ref<UIFlowElement> self(this);
  (show ? onShowStarted : onHideStarted).Invoke();
  // A handler may have destroyed the element or already moved it on.
  if (!self || run_.state != running) return;
  // The negated test makes a NaN duration instant too.
  if (instant || !(animation.duration > 0)) return End();
  run_.tween = Tweens::To([this] { return run_.progress; },
                      [this, show](float p) { Apply(p, show ? showAnimation : hideAnimation); }, show ? 1.0f : 0.0f,
                      animation.duration)
               .SetEase(animation.ease)
               .SetUpdate(ignoreTimeScale)
               .SetTarget(this)
               .OnComplete([self] {
                 // Goes through the reference, so a completion that comes after the element is
                 // gone does nothing.
                 if (auto* s = self.get()) s->End();
               });
}

void UIFlowElement::End() {
  // A second call finds a resting state and returns, so one transition does not raise its finished
  // event twice.
  if (run_.state != VisibilityState::Showing && run_.state != VisibilityState::Hiding) return;
  const bool show = run_.state == VisibilityState::Showing;
  if (run_.tween.IsActive()) run_.tween.Kill();
  run_.tween = {};
  run_.state = show ? VisibilityState::Visible : VisibilityState::NotVisible;
  run_.progress = show ? 1.0f : 0.0f;
  Settle();
  Ref<UIFlowElement> self(this);
  (show ? onShowFinished : onHideFinished).Invoke();
  if (!self) return;
  // Skipped when a finished handler has moved the element on, so a popup shown again from its hide
  // finished handler is not destroyed.
  if (show && run_.state == VisibilityState::Visible) AfterShown();
  else if (!show && run_.state == VisibilityState::NotVisible) AfterHidden();
}

void UIFlowElement::RemapReferences(const CloneMap& map) {
  // Without the mapping the copy would keep the reference to the source's container.
  container = map.Map(container);
  for (Event<>* e : {&onShowStarted, &onShowFinished, &onHideStarted, &onHideFinished}) e->Clear();
}

}  // namespace platform
