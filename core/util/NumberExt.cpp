/*
 * Turns numbers into short texts by cutting groups of three digits and adding a suffix for the
 * groups cut. The numeric overloads make a plain decimal text and pass it to the text overload,
 * which sets the sign aside and leaves the rest to ShortenSigned. The suffix table is shared by
 * all calls and grows once, when an index first runs past its end.
 */
#include "core/util/NumberExt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/Random.h"

namespace {

struct Codes {
  std::vector<std::string> exponentCodes{"", "K", "M", "B", "T"};
  std::string alphabe = "abcdefghijklmnopqrstuvwxyz";
  bool init = false;
  int maxCharDigit = 2;
};

Codes& State() {
  static Codes codes;
  return codes;
}

// Appends every text of `maxCharDigit` letters over the alphabet, in order ("aa", "ab" ... "zz").
void ExtendCodes() {
  // Runs once, guarded by init at the call; a second run would append the same codes again. Two
  // letters give 26 * 26 = 676 codes, so the table ends with 681 entries.
  Codes& s = State();
  s.init = true;
  std::vector<size_t> digits(static_cast<size_t>(s.maxCharDigit), 0);
  for (;;) {
    std::string code;
    for (size_t d : digits) code += s.alphabe[d];
    s.exponentCodes.push_back(std::move(code));
    size_t pos = digits.size();
    while (pos > 0) {
      --pos;
      // Counts like an odometer: the last letter steps first and carries to the left when it
      // wraps, so "az" is followed by "ba".
      if (++digits[pos] < s.alphabe.size()) break;
      digits[pos] = 0;
      if (pos == 0) return;
    }
    // With no letters there is nothing to step, and the loop would never end.
    if (digits.empty()) return;
  }
}

// Decimal text of an integral double, no exponent: 1e16 gives "10000000000000000".
std::string WholeText(double value) {
  // The largest double has 309 integer digits, so the text fits with its sign.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string ShortenDouble(double value, int digit, int precision, const char* what) {
  if (!std::isfinite(value)) {
    platform::Log::Error(std::string("NumberExt.ToShortString: can not shorten a ") + what + " that is not finite");
    value = 0;
  }
  // Tested before rounding, so 999.6 becomes "1000" but keeps precision 0 and gives "1K" at digit
  // 3.
  if (std::fabs(value) < 1000) precision = 0;
  // Half away from zero, as the platform's no-fraction number format rounds.
  double rounded = std::round(value);
  if (rounded == 0) rounded = 0;  // no "-0"
  return NumberExt::ToShortString(WholeText(rounded), digit, precision);
}

}  // namespace

// The reference is to the live table: it may grow during a later ToShortString, which can
// invalidate iterators and element references.
const std::vector<std::string>& NumberExt::ExponentCodes() { return State().exponentCodes; }

std::string NumberExt::ToShortString(const std::string& text, int digit, int precision) {
  if (digit < 3) return text;
  // The sign is taken off first so that it does not count as a digit below.
  if (!text.empty() && text[0] == '-') return "-" + ShortenSigned(text.substr(1), digit, precision);
  return ShortenSigned(text, digit, precision);
}

std::string NumberExt::ShortenSigned(const std::string& text, int digit, int precision) {
  const size_t ePos = text.find('E');
  const size_t dotPos = text.find('.');

  int64_t exponent = 0;
  if (ePos != std::string::npos) {
    size_t at = ePos + 1;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negative = text[at] == '-';
      // The sign is skipped by hand because from_chars does not accept a leading "+".
      ++at;
    }
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
      platform::Log::Error("NumberExt.ToShortString: can not read the exponent of \"" + text + "\"");
      value = 0;
    }
    exponent = negative ? -static_cast<int64_t>(value) : value;
  }

  const size_t intLen = dotPos != std::string::npos ? dotPos : (ePos != std::string::npos ? ePos : text.size());

  // g is the number of groups cut, lead the digits kept in front. Groups are given back while they
  // fit in digit: "123456" at digit 3 starts with g = 2 and lead = 0, then settles at g = 1 and
  // lead = 3, giving "123K". As digit is at least 3 here, a lead of 0 is filled whenever there is
  // a group to give back.
  int64_t g = static_cast<int64_t>(intLen / 3);
  int64_t lead = static_cast<int64_t>(intLen) - 3 * g;
  while (g >= 1 && lead + 3 <= digit) {
    --g;
    lead += 3;
  }

  std::string head = text.substr(0, static_cast<size_t>(lead));
  // Goes from right to left, so an insertion does not shift the places still to come; stopping at
  // 1 avoids a leading comma.
  for (int64_t at = static_cast<int64_t>(head.size()) - 3; at >= 1; at -= 3) head.insert(static_cast<size_t>(at), ",");

  if (precision >= 1) {
    // With no group cut, the character after the head is the dot itself, so it is stepped over:
    // "12.5" at precision 2 takes "5" and is padded to "12.50".
    const int64_t skip = (dotPos != std::string::npos && g == 0) ? 1 : 0;
    const int64_t end = static_cast<int64_t>(ePos != std::string::npos ? ePos : text.size());
    // Digits are cut, not rounded: "1239999" at digit 3 and precision 2 gives "1.23M".
    const int64_t take = std::min<int64_t>(end - skip - lead, precision);
    if (take >= 1) {
      head += '.';
      head += text.substr(static_cast<size_t>(skip + lead), static_cast<size_t>(take));
      if (precision - take >= 1) head.append(static_cast<size_t>(precision - take), '0');
    } else {
      head += '.';
      head.append(static_cast<size_t>(precision), '0');
    }
  }

  // The text's own exponent and the cut groups add up: "1234E2" at digit 3 has g = 1, so index 3
  // and "1B".
  int64_t index = exponent + g;
  if (index < 0) {
    platform::Log::Error("NumberExt.ToShortString: a negative exponent in \"" + text + "\"");
    index = 0;
  }
  Codes& s = State();
  if (!s.init && index >= static_cast<int64_t>(s.exponentCodes.size())) ExtendCodes();
  const int64_t last = static_cast<int64_t>(s.exponentCodes.size()) - 1;
  // An index past the table keeps the last suffix.
  return head + s.exponentCodes[static_cast<size_t>(std::min(index, last))];
}

std::string NumberExt::ToShortString(int32_t value, int digit) {
  return ToShortString(std::to_string(value), digit, 0);
}

std::string NumberExt::ToShortString(int64_t value, int digit, int precision) {
  // Negative values are shortened by their magnitude, behind the sign.
  if (value > -1000 && value < 1000) precision = 0;
  // The sign stays in the text, so the lowest int64_t is never negated, which would overflow.
  return ToShortString(std::to_string(value), digit, precision);
}

std::string NumberExt::ToShortString(uint64_t value, int digit, int precision) {
  if (value < 1000) precision = 0;
  return ToShortString(std::to_string(value), digit, precision);
}

std::string NumberExt::ToShortString(float value, int digit, int precision) {
  return ShortenDouble(static_cast<double>(value), digit, precision, "float");
}

std::string NumberExt::ToShortString(double value, int digit, int precision) {
  return ShortenDouble(value, digit, precision, "double");
}

double NumberExt::RandomValue() {
  const int high = platform::Random::Range(0, std::numeric_limits<int32_t>::max());
  const int low = platform::Random::Range(0, std::numeric_limits<int32_t>::max());
  // The modulo keeps the second draw below the first one's unit. Sums above 2^53 are rounded to
  // the nearest double, so not every whole number can come out.
  return static_cast<double>(high) * 100000000.0 + static_cast<double>(low % 100000000);
}
