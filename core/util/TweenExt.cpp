/*
 * Builds jump tweens from waypoints. Each overload reads the transform's position at the moment of
 * the call, works out one or two inner points from it and the target, and passes them with the
 * target last to one shared helper, so the curve ends exactly on the target.
 */
#include "core/util/TweenExt.h"

#include <vector>

#include "platform/GameObject.h"

using platform::Vector3;

namespace {

// The path starts where the transform is when the tween starts; the waypoints follow it.
platform::Tween Jump(platform::Transform& transform, std::vector<Vector3> waypoints, float duration) {
  return platform::Tweens::Path(transform, std::move(waypoints), duration, platform::PathType::CatmullRom, 10);
}

}  // namespace

platform::Tween TweenExt::DOJump3D(platform::Transform& transform, Vector3 target, float jumpPower, float duration) {
  const Vector3 start = transform.position();
  // Only y is raised: from (0, 0, 0) to (4, 0, 2) with jumpPower 3 the middle waypoint is (2, 3,
  // 1).
  return Jump(transform, {(start + target) * 0.5f + Vector3(0, jumpPower, 0), target}, duration);
}

platform::Tween TweenExt::DOJump3D(platform::Transform& transform, Vector3 target, float duration,
                                   Vector3 midPointOffset) {
  const Vector3 start = transform.position();
  // The offset applies on all three axes, so the arc can also bend sideways.
  return Jump(transform, {(start + target) * 0.5f + midPointOffset, target}, duration);
}

platform::Tween TweenExt::DOJump3D(platform::Transform& transform, Vector3 target, float duration,
                                   Vector3 midPointOffset1, Vector3 midPointOffset2) {
  const Vector3 start = transform.position();
  return Jump(transform, {(start + target) / 3.0f + midPointOffset1, (start + target) * 2.0f / 3.0f + midPointOffset2, target},
              duration);
}
