/*
 * Turns HTML colour text into float colours and back. Text starting with '#' is read as hex
 * digits, other text is looked up by name in a fixed table. Both ways go through channels of 0 to
 * 255, divided by 255. Bad text gives an empty result, not an exception.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// Gives 0 to 15, or -1 for any other character: 'b' and 'B' give 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast matters: tolower is undefined for negative char values.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct Named {
  std::string_view name;
  unsigned rgba;
};
// Packed as 0xRRGGBBAA. Names must be lower case here, because the text is lowered before the
// comparison.
constexpr std::array<Named, 23> kNames = {{
    {"red", 0xFF0000FF},       {"cyan", 0x00FFFFFF},    {"blue", 0x0000FFFF},   {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},  {"yellow", 0xFFFF00FF}, {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF},   {"white", 0xFFFFFFFF},   {"silver", 0xC0C0C0FF}, {"grey", 0x808080FF},
    {"gray", 0x808080FF},      {"black", 0x000000FF},   {"orange", 0xFFA500FF}, {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF},    {"green", 0x008000FF},   {"olive", 0x808000FF},  {"navy", 0x000080FF},
    {"teal", 0x008080FF},      {"aqua", 0x00FFFFFF},    {"magenta", 0xFF00FFFF},
}};

// Orange, 0xFFA500FF, splits into 255, 165, 0 and 255, so green becomes about 0.647.
Color FromRgba(unsigned v) {
  return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
}

}  // namespace

std::optional<Color> ColorUtility::ParseHtmlString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '#') {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& n : kNames)
      if (n.name == lower) return FromRgba(n.rgba);
    return std::nullopt;
  }
  text.remove_prefix(1);
  const size_t n = text.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  std::array<int, 8> d{};
  for (size_t i = 0; i < n; ++i)
    if ((d[i] = HexDigit(text[i])) < 0) return std::nullopt;
  // Alpha stays at 255, opaque, when the text has only 3 or 6 digits.
  std::array<int, 4> ch = {255, 255, 255, 255};
  if (n <= 4) {
    // Times 17 repeats the digit, as 16 * d + d: A is 10 and gives 170, which is AA.
    for (size_t i = 0; i < n; ++i) ch[i] = d[i] * 17;  // "F" -> "FF"
  } else {
    for (size_t i = 0; i < n / 2; ++i) ch[i] = d[2 * i] * 16 + d[2 * i + 1];
  }
  return Color(ch[0] / 255.0f, ch[1] / 255.0f, ch[2] / 255.0f, ch[3] / 255.0f);
}

// On failure `out` keeps its old value, so a caller can preset a default.
bool ColorUtility::TryParseHtmlString(std::string_view text, Color& out) {
  auto parsed = ParseHtmlString(text);
  if (parsed) out = *parsed;
  return parsed.has_value();
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (float c : {color.r, color.g, color.b, color.a}) {
    // Clamping keeps the table index in range, and rounding lets parsed colours return to the same
    // digits: 0.5 gives 127.5, then 128, written "80".
    const int v = static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
    out.push_back(kHex[v >> 4]);
    out.push_back(kHex[v & 15]);
  }
  return out;
}

}  // namespace platform
