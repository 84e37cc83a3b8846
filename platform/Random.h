#pragma once
// The engine's one process-wide random source. Integer draws exclude max; float draws include both ends.
#include <cstdint>

namespace platform {

class Random {
 public:
  // [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // [min, max], both ends possible.
  static float Range(float min, float max);
  // [0, 1], both ends possible.
  static float Value();
  static void InitState(uint32_t seed);
};

}  // namespace platform
