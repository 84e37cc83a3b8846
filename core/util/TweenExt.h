#pragma once
// Jump tweens: the transform travels a Catmull-Rom curve (10 pieces per section) from its world
// position through a raised middle point to the target, in full 3D.
#include "platform/Math.h"
#include "platform/Tween.h"

namespace platform {
class Transform;
}

class TweenExt {
 public:
  // Middle point: halfway, raised by jumpPower.
  static platform::Tween DOJump3D(platform::Transform& transform, platform::Vector3 target, float jumpPower,
                                  float duration);
  // Middle point: halfway plus midPointOffset.
  static platform::Tween DOJump3D(platform::Transform& transform, platform::Vector3 target, float duration,
                                  platform::Vector3 midPointOffset);
  // Two inner points: (start + target) / 3 + midPointOffset1 and (start + target) x 2 / 3 + midPointOffset2,
  // from the sum of the two positions (not the points a third and two thirds of the way).
  static platform::Tween DOJump3D(platform::Transform& transform, platform::Vector3 target, float duration,
                                  platform::Vector3 midPointOffset1, platform::Vector3 midPointOffset2);
};
