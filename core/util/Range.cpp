/*
 * Draws random numbers from a float interval and does its arithmetic: overlap, blending and the
 * inverse of blending. IntersectValue relies on min <= max in both intervals, an order that
 * Validate restores by swapping.
 */
#include "core/util/Range.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/util/RecordJson.h"
#include "core/util/StringExt.h"
#include "platform/Log.h"
#include "platform/Random.h"

float Range::Random() const { return platform::Random::Range(min, max); }

int32_t Range::RoundToInt32(float value) {
  if (std::isnan(value)) {
    platform::Log::Error("Range.RandomInt: the value is not a number");
    return 0;
  }
  // The default rounding mode breaks ties to the even neighbour.
  const double rounded = std::nearbyint(static_cast<double>(value));
  // Compared as double, which holds both bounds exactly; casting an out-of-range value would be
  // undefined.
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

// Equal ends skip the draw, leaving the random sequence untouched.
int32_t Range::RandomInt() const { return RoundToInt32(min == max ? min : Random()); }

void Range::Validate() {
  if (min > max) std::swap(min, max);
}

float Range::IntersectValue(const Range& range) const {
  // (0, 5) and (3, 8) give 5 - 3 = 2; separate intervals give a negative difference, raised to 0.
  return std::max(0.0f, std::min(max, range.max) - std::max(min, range.min));
}

float Range::Lerp(float t) const { return min + std::clamp(t, 0.0f, 1.0f) * (max - min); }

float Range::InverLerp(float value) const {
  // An empty interval would divide by zero.
  if (min == max) return 0;
  return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

std::string Range::ToString() const { return StringExt::Format("({0}, {1})", min, max); }

ZELKO_JSON_DEFINE(Range)
