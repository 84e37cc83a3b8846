#pragma once
// The refresh period and the limit of refresh rules (quest groups, package groups).
#include <cstdint>

#include "core/util/Record.h"

namespace zelko {

enum class PeriodType : int32_t { Second = 0, Day = 1, Week = 2, Month = 3 };
enum class LimitType : int32_t { Unlimit = 0, ByAmount = 1 };

// `duration` units of `type`.
struct PeriodConfig {
  PeriodType type = PeriodType::Day;
  int32_t duration = 1;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("duration", duration);
  }
};

// With ByAmount, `value` is the amount (a package group's refresh makes that many packages).
struct LimitConfig {
  LimitType type = LimitType::Unlimit;
  int32_t value = -1;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("value", value);
  }
};

ZELKO_JSON(PeriodConfig)
ZELKO_JSON(LimitConfig)

}  // namespace zelko
