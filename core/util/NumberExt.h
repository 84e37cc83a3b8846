#pragma once
// Short number notation for counters and prices: 1K, 1.23M, 12,345, then "aa" ... "zz" past trillions.
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

struct NumberExt {
  // The short notation of a decimal text (digits, an optional "." fraction, an optional "E" exponent
  // that counts groups of three). With `digit` < 3 the text comes back unchanged.
  static std::string ToShortString(const std::string& text, int digit, int precision);

  // The plain decimal text, shortened with precision 0.
  static std::string ToShortString(int32_t value, int digit);

  // The decimal text with no fraction digits (rounded half away from zero), shortened; `precision`
  // counts as 0 below 1000 (in magnitude: a negative value is its magnitude's text behind a "-").
  static std::string ToShortString(int64_t value, int digit, int precision);
  static std::string ToShortString(uint64_t value, int digit, int precision);
  static std::string ToShortString(float value, int digit, int precision);
  static std::string ToShortString(double value, int digit, int precision);
  // Other integer types (int, long, size_t ...) with a precision go through the 64-bit forms.
  template <std::integral I>
    requires(!std::same_as<I, int64_t> && !std::same_as<I, uint64_t> && !std::same_as<I, bool>)
  static std::string ToShortString(I value, int digit, int precision) {
    if constexpr (std::is_signed_v<I>)
      return ToShortString(static_cast<int64_t>(value), digit, precision);
    else
      return ToShortString(static_cast<uint64_t>(value), digit, precision);
  }

  // A draw in [0, 2147483647) times 100000000 plus another such draw modulo 100000000.
  static double RandomValue();

  // The suffixes: "", "K", "M", "B", "T", then every two-letter text once an index needs them.
  static const std::vector<std::string>& ExponentCodes();

 private:
  static std::string ShortenSigned(const std::string& text, int digit, int precision);
};
