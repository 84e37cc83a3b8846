#include "platform/ui/FlowAnimation.h"

#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform {

void TweenAnimation::CaptureStart() {
  if (captured_ || !gameObject()) return;
  captured_ = true;
  startPosition_ = transform().localPosition;
  startScale_ = transform().localScale;
  if (auto* group = GetComponent<CanvasGroup>()) startAlpha_ = group->alpha;
  else if (auto* graphic = GetComponent<Graphic>()) startAlpha_ = graphic->alpha();
}

void TweenAnimation::RestoreStart() {
  if (!captured_ || !gameObject()) return;
  switch (animationType) {
    case AnimationType::Fade:
      if (auto* group = GetComponent<CanvasGroup>()) group->alpha = startAlpha_;
      else if (auto* graphic = GetComponent<Graphic>()) graphic->set_alpha(startAlpha_);
      break;
    case AnimationType::Move: transform().localPosition = startPosition_; break;
    case AnimationType::Scale: transform().localScale = startScale_; break;
  }
}

void TweenAnimation::Play() {
  if (IsDestroyed() || !gameObject() || !gameObject()->activeInHierarchy()) return;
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
        t = Tweens::To([] { return 0.0f; }, [](float) {}, 1, duration).SetTarget(this);
      }
      break;
    case AnimationType::Move: t = Tweens::MoveLocal(transform(), startPosition_ + endValue, duration); break;
    case AnimationType::Scale: t = Tweens::Scale(transform(), endValue, duration); break;
  }
  Ref<TweenAnimation> self(this);
  t.SetEase(ease).SetDelay(delay).SetLoops(loops).SetUpdate(ignoreTimeScale).OnComplete([self] {
    auto* s = self.get();
    if (s && s->hasOnComplete) s->onComplete.Invoke();
  });
  tween_ = t;
}

void TweenAnimation::Stop() {
  if (tween_.IsActive()) tween_.Kill();
  tween_ = {};
}

void TweenAnimation::OnEnable() {
  if (autoPlay) Play();
}

void TweenAnimation::OnDisable() { Stop(); }

std::shared_ptr<Component> TweenAnimation::CloneComponent() const {
  auto copy = std::make_shared<TweenAnimation>();
  copy->animationType = animationType;
  copy->duration = duration;
  copy->delay = delay;
  copy->ease = ease;
  copy->loops = loops;
  copy->endAlpha = endAlpha;
  copy->endValue = endValue;
  copy->autoPlay = autoPlay;
  copy->ignoreTimeScale = ignoreTimeScale;
  copy->hasOnComplete = hasOnComplete;
  return copy;
}

}  // namespace platform
