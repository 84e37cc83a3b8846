#pragma once
// Which types are numbers, for turning form values into text.
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

struct TypeExt {
  // True for the signed and unsigned integers of 8, 16, 32 and 64 bits and for float and double; false
  // for bool, characters, texts, dates and everything else. (C++ has no decimal type.)
  template <class T>
  static constexpr bool IsNumericType() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, char> || std::is_same_v<U, wchar_t> ||
                  std::is_same_v<U, char8_t> || std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t>)
      return false;
    else if constexpr (std::is_integral_v<U>)
      return sizeof(U) == 1 || sizeof(U) == 2 || sizeof(U) == 4 || sizeof(U) == 8;
    else
      return std::is_same_v<U, float> || std::is_same_v<U, double>;
  }

  // The same for a type known at run time.
  static bool IsNumericType(const std::type_info& type);
};
