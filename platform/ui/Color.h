#pragma once
// An RGBA colour with float channels in [0, 1], and the HTML colour-text reader.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // The mix at t (not clamped): a at 0, b at 1.
  static constexpr Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 1, 0, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

class ColorUtility {
 public:
  // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (case-insensitive) or a colour name ("red", "white" ...).
  static std::optional<Color> ParseHtmlString(std::string_view text);
  static bool TryParseHtmlString(std::string_view text, Color& out);
  // "RRGGBBAA", upper case, without '#'.
  static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace platform
