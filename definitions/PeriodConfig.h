#pragma once
// The refresh period and the limit of refresh rules (quest groups, package groups).
#include <cstdint>

#include <nlohmann/json.hpp>

namespace zelko {

enum class PeriodType : int32_t { Second = 0, Day = 1, Week = 2, Month = 3 };
enum class LimitType : int32_t { Unlimit = 0, ByAmount = 1 };

// `duration` units of `type`.
struct PeriodConfig {
  PeriodType type = PeriodType::Day;
  int32_t duration = 1;
};

// With ByAmount, `value` is the amount (a package group's refresh makes that many packages).
struct LimitConfig {
  LimitType type = LimitType::Unlimit;
  int32_t value = -1;
};

void to_json(nlohmann::json& j, const PeriodConfig& v);
void from_json(const nlohmann::json& j, PeriodConfig& v);
void to_json(nlohmann::json& j, const LimitConfig& v);
void from_json(const nlohmann::json& j, LimitConfig& v);

}  // namespace zelko
