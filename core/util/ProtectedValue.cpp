/*
 * Supplies the mask bytes, random offsets and text forms for the masked numbers. A number draws an
 * offset when built and XORs its bytes with its type's mask from there on; reading repeats the
 * same XOR, so a mask must stay unchanged for the whole process. Formatting receives unmasked
 * values and falls back to plain text when the format cannot be used.
 */
#include "core/util/ProtectedValue.h"

#include <cctype>
#include <charconv>
#include <mutex>
#include <random>

#include "platform/Crypto.h"
#include "platform/Culture.h"
#include "platform/Log.h"

namespace zelko::protected_detail {
namespace {

std::array<uint8_t, 32> DrawEntropy() {
  // Strong bytes rather than the engine's source: a game that seeds the engine must not make the mask
  // predictable. Rejection keeps each byte uniform over 1..127.
  std::array<uint8_t, 32> out{};
  size_t filled = 0;
  while (filled < out.size()) {
    for (uint8_t b : platform::Crypto::RandomBytes(64)) {
      const uint8_t v = b & 0x7F;
      // XOR with 0 would leave a value's byte unmasked. Each remaining result comes from exactly
      // two source bytes, for example 5 from 0x05 and 0x85.
      if (v == 0) continue;
      out[filled++] = v;
      if (filled == out.size()) break;
    }
  }
  return out;
}

struct ParsedFormat {
  char kind = 'G';
  int precision = -1;  // -1: none given
  bool ok = true;
};

// The letter may be in either case: "f3" gives F with precision 3, "N" leaves -1 for the caller's
// default, and "F2x" is refused because the digits must reach the end.
ParsedFormat Parse(const std::string& format) {
  ParsedFormat p;
  if (format.empty()) return p;
  p.kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
  if (format.size() > 1) {
    const char* first = format.data() + 1;
    const char* last = format.data() + format.size();
    auto [end, ec] = std::from_chars(first, last, p.precision);
    if (ec != std::errc() || end != last || p.precision < 0 || p.precision > 99) p.ok = false;
  }
  if (p.kind != 'G' && p.kind != 'F' && p.kind != 'N' && p.kind != 'D') p.ok = false;
  if (p.kind == 'G' && p.precision >= 0) p.ok = false;
  return p;
}

void LogBadFormat(const std::string& format) {
  platform::Log::Error("Can not format a protected number with \"" + format + "\"; using its plain text");
}

}  // namespace

const std::array<uint8_t, 32>& Entropy(int tag) {
  static std::array<uint8_t, 32> masks[3];
  static std::once_flag once[3];
  // Threads that arrive together wait for one draw, so none sees a half-filled mask. The tag
  // indexes both arrays and must be 0, 1 or 2.
  std::call_once(once[tag], [tag] { masks[tag] = DrawEntropy(); });
  return masks[tag];
}

uint8_t RandomPos(int maxPos) {
  // A generator of their own: drawing from the engine's source would shift a game's seeded sequence.
  thread_local std::minstd_rand positions{std::random_device{}()};
  return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, maxPos)(positions));
}

std::string Format(int64_t value, const std::string& format) {
  const auto p = Parse(format);
  if (!p.ok) {
    LogBadFormat(format);
    return std::to_string(value);
  }
  switch (p.kind) {
    case 'F': return platform::Culture::ToFixed(static_cast<double>(value), p.precision < 0 ? 2 : p.precision);
    case 'N': return platform::Culture::ToGrouped(static_cast<double>(value), p.precision < 0 ? 2 : p.precision);
    case 'D': {
      // Negating as unsigned also works for the lowest 64-bit value, which has no positive
      // counterpart. Padding ignores the sign: -7 with "D3" becomes "007", then "-007".
      std::string digits = std::to_string(value < 0 ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
      if (p.precision > static_cast<int>(digits.size())) digits.insert(0, p.precision - digits.size(), '0');
      return value < 0 ? "-" + digits : digits;
    }
    default: return std::to_string(value);
  }
}

std::string Format(float value, const std::string& format) {
  const auto p = Parse(format);
  // Parse accepts D, but it applies to integers only, so it is refused here.
  if (!p.ok || p.kind == 'D') {
    LogBadFormat(format);
    return PlainText(value);
  }
  switch (p.kind) {
    case 'F': return platform::Culture::ToFixed(value, p.precision < 0 ? 2 : p.precision);
    case 'N': return platform::Culture::ToGrouped(value, p.precision < 0 ? 2 : p.precision);
    default: return PlainText(value);
  }
}

std::string PlainText(float value) { return platform::Culture::ToString(value); }

void LogNullRead(const char* type) {
  platform::Log::Error(std::string("Can not read a ") + type + " that holds no value; reading 0");
}

}  // namespace zelko::protected_detail
