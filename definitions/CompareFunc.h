#pragma once
// The comparison of item stat filters and purchase-trigger conditions.
#include <cstdint>

namespace zelko {

enum class CompareFunc : int32_t {
  None = 0,
  LessThan = 1,
  LessOrEqual = 2,
  Equal = 3,
  GreaterOrEqual = 4,
  Greater = 5,
  NotEqual = 6,
};

}  // namespace zelko
