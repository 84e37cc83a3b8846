#pragma once
// The weighted draw of random tables, spin wheels and lucky boxes: candidates sorted by ascending
// weight, a float r drawn in [0, total] with both ends possible, then the first candidate whose running
// weight sum exceeds r. r equal to the total falls back to the lightest candidate that has a weight: a
// candidate of weight 0 (or less) never wins, and candidates that all lack a weight give none.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/util/ListExt.h"
#include "platform/Random.h"

namespace zelko::weighted_draw {

// The walk over candidates already sorted by ascending weight; the default for no candidates.
template <class T, class WeightOf>
T Pick(const std::vector<T>& sorted, float r, WeightOf&& weightOf) {
  float sum = 0;
  for (const auto& c : sorted) {
    const auto weight = weightOf(c);
    if (weight <= 0) continue;
    sum += static_cast<float>(weight);
    if (r < sum) return c;
  }
  for (const auto& c : sorted)
    if (weightOf(c) > 0) return c;
  return T{};
}

// Sorts `candidates` (the order of equal weights is the sort's), draws once and picks.
template <class T, class WeightOf>
T Draw(std::vector<T>& candidates, WeightOf&& weightOf) {
  if (candidates.empty()) return T{};
  ListExt::SortAsc(candidates, weightOf);
  // Summed wide: the 32-bit total stops at its bound instead of overflowing.
  int64_t total = 0;
  for (const auto& c : candidates) total += std::max<int64_t>(0, weightOf(c));
  total = std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  const float r = platform::Random::Range(0.0f, static_cast<float>(total));
  return Pick(candidates, r, weightOf);
}

}  // namespace zelko::weighted_draw
