#pragma once
// Motion, fade and bounds helpers of the game's presentation. The moves and fades are routines for
// the caller to run (a component's StartCoroutine); each works frame by frame in game time.
#include <array>
#include <cstddef>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Task.h"

class UtilsFunc : public platform::Component {
 public:
  // A unit box on the object's position, grown to enclose every drawn element of it and of its
  // active children.
  static platform::Bounds CalculateBoundOfObject(platform::Transform& trans);

  static platform::Task<void> MoveOverSpeed(platform::Ref<platform::GameObject> objectToMove, platform::Vector3 end,
                                            float speed);
  static platform::Task<void> MoveOverSeconds(platform::Ref<platform::GameObject> objectToMove,
                                              platform::Vector3 end, float seconds);
  // Towards alpha 1 (in) or 0 (out) of the object's drawn colour; the last frame's value stays, the
  // target itself is not set.
  static platform::Task<void> FadeInOverSeconds(platform::Ref<platform::GameObject> objectToFade, float seconds);
  static platform::Task<void> FadeOutOverSeconds(platform::Ref<platform::GameObject> objectToFade, float seconds);

  // Any value of an enumeration listed by its `Values` array, drawn uniformly.
  template <class T, std::size_t N>
  static T GetRandomEnum(const std::array<T, N>& values) {
    static_assert(N > 0);
    return values[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(N)))];
  }
};
