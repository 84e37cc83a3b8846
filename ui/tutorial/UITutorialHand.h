#pragma once
// The pointing hand of a tutorial step: a tap gesture on a target and a drag gesture between two points,
// played by an animation controller on a child object. The authored drag animation calls OnDragStart at
// the start of each movement; the hand then moves from one end to the other and jumps back.
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "platform/Tween.h"

namespace platform {
class Animator;
class RectTransform;
}  // namespace platform

namespace zelko {

class UITutorialHand : public platform::CopyableComponent {
 public:
  // On a child object.
  platform::Ref<platform::Animator> animator;
  // Added to a target's world position.
  platform::Vector2 positionOffset{};
  // Added to every anchored position the hand takes.
  platform::Vector2 anchorOffset{};
  std::string touchBoolKey = "Touch";
  std::string dragBoolKey = "Drag";
  std::string dragEndTriggerKey = "DragEnd";
  platform::Vector2 dragFrom{};
  platform::Vector2 dragTo{};
  float dragDuration = 0;
  bool onStartDrag = false;

  platform::RectTransform* Rect();

  // At an anchored position.
  void Show(platform::Vector2 position);
  // On a target's world position.
  void Show(platform::Transform& target);
  void Play();
  void PlayDrag(platform::Vector2 from, platform::Vector2 to, float duration);
  void OnDragStart();
  void Hide();

  PLATFORM_CLONE_BY_COPY(UITutorialHand)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void ShowObjects();
  struct Run {
    platform::Ref<platform::RectTransform> rect;
    platform::Tween drag;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
