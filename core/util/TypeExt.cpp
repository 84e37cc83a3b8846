/*
 * Looks a run-time type up in a fixed list of twelve arithmetic types.
 */
#include "core/util/TypeExt.h"

#include <array>

bool TypeExt::IsNumericType(const std::type_info& type) {
  // Types of equal size, such as long and long long, are still distinct types, so each needs its
  // own entry.
  static const std::array<std::type_index, 12> kNumeric = {
      typeid(signed char), typeid(unsigned char), typeid(short),     typeid(unsigned short),
      typeid(int),         typeid(unsigned int),  typeid(long),      typeid(unsigned long),
      typeid(long long),   typeid(unsigned long long), typeid(float), typeid(double)};
  const std::type_index t(type);
  for (const auto& n : kNumeric)
    if (n == t) return true;
  return false;
}
