#pragma once
// Number text that never depends on the process locale: "." is always the decimal separator.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Culture {
 public:
  // Shortest text that reads back to the same value, in the style of .NET's default ToString:
  // "1.5", "100", "1E+15", "1E-05", "NaN", "Infinity", "-Infinity".
  static std::string ToString(double v);
  static std::string ToString(float v);

  // Fixed decimals ("F2" style), exact value rounded half away from zero. A result that rounds to
  // zero carries no minus sign. Negative decimals count as 0 (logged); more than 100 count as 100.
  static std::string ToFixed(double v, int decimals);
  // As ToFixed with "," between thousands ("N" style): "1,234,567.89".
  static std::string ToGrouped(double v, int decimals);

  // Surrounding white space and one leading '+' or '-' are allowed; anything else fails.
  // On failure `out` is set to 0. Out-of-range values fail.
  static bool TryParseDouble(std::string_view text, double& out);
  static bool TryParseFloat(std::string_view text, float& out);
  static bool TryParseInt(std::string_view text, int32_t& out);
  static bool TryParseLong(std::string_view text, int64_t& out);

  // The culture name the game reports (formatting above ignores it). Default "en-US".
  static const std::string& CurrentName();
  // Also sets the decimal separators to the culture's own ("," for "de-DE", "." for "en-US").
  static void SetCurrentName(std::string name);
  // The culture's decimal separators, for what shows numbers in the culture's way (formatting above
  // always uses ".").
  static const std::string& NumberDecimalSeparator();
  static const std::string& CurrencyDecimalSeparator();
  static void SetDecimalSeparators(std::string number, std::string currency);
};

}  // namespace platform
