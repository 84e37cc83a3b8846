#pragma once
// The focus of a tutorial step: a rectangle that shrinks from the size of the screen onto the focused
// target (or takes its size at once), with a highlight frame and a touch blocker during the shrink.
// What darkens the screen around the rectangle is authored under it.
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/Tween.h"
#include "platform/TweenEase.h"

namespace platform {
class Canvas;
class Image;
class RectTransform;
}  // namespace platform

namespace zelko {

class TutorialStep;

class UITutorialFocus : public platform::CopyableComponent {
 public:
  // Its hits are switched on during the shrink.
  platform::Ref<platform::Image> lockTouchMask;
  bool zoomIn = true;
  // Seconds of game time.
  float zoomDuration = 0.5f;
  platform::Ease zoomEase = platform::Ease::InQuad;
  // Added to the target's width and height.
  platform::Vector2 padding{20, 20};
  // The highlight frame.
  platform::Ref<platform::GameObject> unmaskedNode;

  bool ShowMaskedFocus = true;
  bool UseOverridedPadding = false;
  platform::Vector2 OverridedPadding{};
  bool UsePositionOffset = false;
  platform::Vector3 PositionOffset{};
  bool UseAnchorPosOffset = false;
  platform::Vector2 AnchorPosOffset{};
  bool NonForce = false;

  platform::RectTransform* Rect();
  // The image on unmaskedNode.
  platform::Image* UnmaskedImage();

  void SetStepConfig(const TutorialStep* step);
  void FocusToTarget(platform::RectTransform* target);
  // An anchored position and a size, without padding.
  void FocusToPosition(platform::Vector2 position, platform::Vector2 size);
  void Hide();
  void OnZoomInCompleted();

  // The size the shrink started from, for tests and tools.
  platform::Vector2 ZoomStartSize() const { return run_.startSize; }
  bool Zooming() const { return run_.zoom.IsPlaying(); }

  PLATFORM_CLONE_BY_COPY(UITutorialFocus)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void ZoomTo(platform::Vector2 size);
  void SetSize(platform::Vector2 size);
  platform::Vector2 Size();
  void ApplyFrameAlpha();
  void ShowSelf();

  struct Run {
    platform::Ref<platform::RectTransform> rect;
    platform::Ref<platform::Canvas> canvas;
    platform::Ref<platform::Image> unmaskedImage;
    bool looked = false;
    platform::Tween zoom;
    platform::Vector2 startSize{};
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
