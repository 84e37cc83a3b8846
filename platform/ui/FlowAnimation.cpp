/*
 * Plays one fade, move or scale tween on its object, from the values the object had at the first
 * play. Play stops the running tween, captures the start if that has not been done, restores it,
 * then builds the new tween. Disabling the component stops the tween.
 */
#include "platform/ui/FlowAnimation.h"

#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform {

// Captured once only: a later capture could pick up values left halfway by a stopped tween. Fades
// prefer a CanvasGroup over a Graphic, in the same order as RestoreStart and Play.
void TweenAnimation::CaptureStart() {
  if (run_.captured || !gameObject()) return;
  run_.captured = true;
  run_.startPosition = transform().localPosition;
  run_.startScale = transform().localScale;
  if (auto* group = GetComponent<CanvasGroup>()) run_.startAlpha = group->alpha;
  else if (auto* graphic = GetComponent<Graphic>()) run_.startAlpha = graphic->alpha();
}

void TweenAnimation::RestoreStart() {
  if (!run_.captured || !gameObject()) return;
  switch (animationType) {
    case AnimationType::Fade:
      if (auto* group = GetComponent<CanvasGroup>()) group->alpha = run_.startAlpha;
      else if (auto* graphic = GetComponent<Graphic>()) graphic->set_alpha(run_.startAlpha);
      break;
    case AnimationType::Move: transform().localPosition = run_.startPosition; break;
    case AnimationType::Scale: transform().localScale = run_.startScale; break;
  }
}

void TweenAnimation::Play() {
  if (IsDestroyed() || !gameObject() || !gameObject()->activeInHierarchy()) return;
  // Stopping comes before restoring, so the old tween can't write over the restored values.
  Stop();
  CaptureStart();
  RestoreStart();
  Tween t;
  switch (animationType) {
    case AnimationType::Fade:
      if (auto* group = GetComponent<CanvasGroup>()) {
        t = Tweens::Fade(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha, duration);
      } else if (auto* graphic = GetComponent<Graphic>()) {
        t = Tweens::Fade(
            graphic, [graphic] { return graphic->alpha(); }, [graphic](float a) { graphic->set_alpha(a); }, endAlpha,
            duration);
      } else {
        // With nothing to fade, an empty tween of the same length still runs, so the completion
        // event is still raised.
        t = Tweens::To([] { return 0.0f; }, [](float) {}, 1, duration).SetTarget(this);
      }
      break;
    // The move's endValue is an offset: from x = 10, a value of 5 ends at 15. For a scale it is
    // the final value itself.
    case AnimationType::Move: t = Tweens::MoveLocal(transform(), run_.startPosition + endValue, duration); break;
    case AnimationType::Scale: t = Tweens::Scale(transform(), endValue, duration); break;
  }
  // The callback may outlive the component, so it checks a reference; hasOnComplete is read at
  // completion, not now.
  Ref<TweenAnimation> self(this);
  t.SetEase(ease).SetDelay(delay).SetLoops(loops).SetUpdate(ignoreTimeScale).OnComplete([self] {
    auto* s = self.get();
    if (s && s->hasOnComplete) s->onComplete.Invoke();
  });
  run_.tween = t;
}

// Doesn't put the start values back; the next Play does that.
void TweenAnimation::Stop() {
  if (run_.tween.IsActive()) run_.tween.Kill();
  run_.tween = {};
}

void TweenAnimation::OnEnable() {
  if (autoPlay) Play();
}

void TweenAnimation::OnDisable() { Stop(); }

}  // namespace platform
