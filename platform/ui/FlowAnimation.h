#pragma once
// Animations of the UI flow: how a screen comes in and goes out, and a tween set up on an object in
// the content (played whenever the object is enabled), which can report its completion.
#include <memory>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/Tween.h"

namespace platform {

// One way in or out. The element travels between its shown place and `moveFrom` away from it, scales
// between its shown scale and `scaleFrom`, and fades when `fade` is set. A duration of 0 or less is
// instant.
struct UIAnimation {
  float duration = 0.25f;
  Ease ease = Ease::OutQuad;
  bool fade = true;
  Vector3 scaleFrom = Vector3::one();
  Vector2 moveFrom{};
};

// A tween authored on an object: it plays from the object's original state each time the object is
// enabled (with autoPlay) and stops when it is disabled.
class TweenAnimation : public CopyableComponent {
 public:
  enum class AnimationType {
    Fade,   // the CanvasGroup (else the Graphic) on this object to endAlpha; a plain timer without either
    Move,   // the local position by endValue
    Scale,  // the local scale to endValue
  };

  AnimationType animationType = AnimationType::Fade;
  float duration = 1;
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  float endAlpha = 0;
  Vector3 endValue = Vector3::one();
  bool autoPlay = true;
  bool ignoreTimeScale = true;

  // onComplete is raised only while hasOnComplete is set (so a copy can be told to report).
  bool hasOnComplete = false;
  Event<> onComplete;

  // From the original state again; nothing while the object is inactive.
  void Play();
  void Stop();
  Tween tween() const { return run_.tween; }
  bool IsPlaying() const { return run_.tween.IsPlaying(); }

  void OnEnable() override;
  void OnDisable() override;

  // Copies the settings; handlers added in code stay with the original.
  PLATFORM_CLONE_BY_COPY(TweenAnimation)
  void RemapReferences(const CloneMap&) override { onComplete.Clear(); }

 private:
  void CaptureStart();
  void RestoreStart();
  // The animation and where it started from: a copy has played nothing yet.
  struct Run {
    bool captured = false;
    float startAlpha = 1;
    Vector3 startPosition{};
    Vector3 startScale = Vector3::one();
    Tween tween;
  };
  NotCopied<Run> run_;
};

}  // namespace platform
