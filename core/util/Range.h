#pragma once
// A float interval with random draws (reward amounts); nothing keeps min <= max unless Validate is called.
#include <cstdint>
#include <string>

#include "core/util/Record.h"

struct Range {
  float min = 0;
  float max = 0;

  constexpr Range() = default;
  constexpr Range(float min_, float max_) : min(min_), max(max_) {}
  static constexpr Range By(float min, float max) { return Range(min, max); }

  constexpr float Length() const { return max - min; }
  // [min, max], both ends possible.
  float Random() const;
  // Rounded half to even; beyond the 32-bit range the nearer bound.
  int32_t RandomInt() const;
  constexpr bool InRange(float value) const { return min <= value && value <= max; }
  void Validate();
  float IntersectValue(const Range& range) const;
  float Lerp(float t) const;
  float InverLerp(float value) const;
  std::string ToString() const;

  constexpr bool operator==(const Range&) const = default;

  // Rounds half to even and saturates at the 32-bit bounds (NaN gives 0, logged).
  static int32_t RoundToInt32(float value);

  template <class V>
  void Fields(V& v) {
    v("min", min);
    v("max", max);
  }
};

ZELKO_JSON(Range)
