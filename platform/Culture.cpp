/*
 * Turns numbers into text and back with "." as the decimal point, on top of to_chars and
 * from_chars, which ignore the C locale. ToString goes through FormatShortest, ToFixed and
 * ToGrouped through FormatFixed and FixedParts, and the TryParse calls through PrepareNumber into
 * from_chars. The culture name and its separators live in one process-wide record that the
 * formatting and parsing do not read. The getters return references into that record, so a later
 * setter or an engine reset changes what a held reference shows.
 */
#include "platform/Culture.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "platform/Application.h"
#include "platform/Log.h"

namespace platform {
namespace {

// Must stay well below the 1100 places FixedParts writes, since it reads the digit just after the
// last one kept.
constexpr int kMaxDecimals = 100;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only ASCII letters, so the result does not depend on the locale; other bytes must match
// exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Only for values already known not to be finite: a finite one would come out as an infinity. The
// sign of a NaN is dropped.
const char* NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// Shortest round-trip digits from to_chars' scientific form, laid out like .NET's "G" format:
// scientific once the decimal exponent reaches `precision` (or the digit count, if larger), or below -5.
template <class T>
std::string FormatShortest(T v, int precision) {
  if (!std::isfinite(v)) return NonFinite(static_cast<double>(v));
  char buf[64];
  // Without a precision, to_chars gives the fewest digits that read back as the same T, so a float
  // must arrive here as a float: widened to double, 0.1f would print many more digits.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));

  bool negative = false;
  if (!sci.empty() && sci.front() == '-') {
    negative = true;
    sci.remove_prefix(1);
  }
  // Splits the text into bare digits and a power of ten: 1234.5 arrives as "1.2345e+03" and
  // becomes "12345" with exponent 3.
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // Negative zero keeps its sign here and prints as "-0", unlike in FormatFixed.
  if (digits == "0") return out + "0";

  const int count = static_cast<int>(digits.size());
  const int scale = exponent + 1;  // digits before the decimal point
  // With precision 15, 1e14 has scale 15 and prints in full, while 1e15 has scale 16 and becomes
  // "1E+15". A value with 16 significant digits and scale 16 still prints plainly, because its own
  // digit count raises the limit. At the small end 0.0001 has scale -3 and stays plain; 0.00001
  // becomes "1E-05".
  const int max_digits = std::max(count, precision);
  if (scale > max_digits || scale < -3) {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    int mag = std::abs(exponent);
    if (mag < 10) out += '0';
    out += std::to_string(mag);
    return out;
  }
  // Three layouts by where the point falls: 0.05 has scale -1 and gives "0." + "0" + "5"; 1200 has
  // digits "12" and scale 4 and gets two zeros; 12.5 has digits "125" and scale 2 and is split.
  if (scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-scale), '0');
    out += digits;
  } else if (scale >= count) {
    out += digits;
    out.append(static_cast<size_t>(scale - count), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(scale));
    out += '.';
    out.append(digits, static_cast<size_t>(scale));
  }
  return out;
}

int ClampDecimals(int decimals) {
  if (decimals < 0) {
    Log::Error("Culture: negative decimal count " + std::to_string(decimals) + ", using 0");
    return 0;
  }
  return std::min(decimals, kMaxDecimals);
}

// Splits |v| rounded half away from zero at `decimals` places into integer and fraction digits.
// Works on the exact decimal expansion, so ties are real ties (0.125 -> "0.13").
void FixedParts(double v, int decimals, std::string& int_part, std::string& frac_part) {
  // 1100 places hold the exact expansion of any double.
  static constexpr int kExact = 1100;
  // The largest double has 309 integer digits, so 400 leaves room for them and the point, and
  // to_chars cannot run out of space.
  std::string buf(400 + kExact, '\0');
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::fixed, kExact);
  std::string_view exact(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
  size_t dot = exact.find('.');
  std::string digits(exact.substr(0, dot));
  digits.append(exact.substr(dot + 1));
  size_t int_len = dot;

  // Index of the first dropped digit. As the expansion is exact, that digit alone decides: 5 or
  // more means at least half.
  size_t keep = int_len + static_cast<size_t>(decimals);
  bool round_up = digits[keep] >= '5';
  digits.resize(keep);
  if (round_up) {
    // Carries leftwards through nines. For 9.996 at two places the kept "999" turns into "000",
    // then a leading 1 is inserted and the integer part grows by a digit, giving "10" and "00".
    size_t i = keep;
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++int_len;
      }
    }
  }
  int_part = digits.substr(0, int_len);
  frac_part = digits.substr(int_len);
}

bool AllZero(const std::string& a, const std::string& b) {
  return a.find_first_not_of('0') == std::string::npos && b.find_first_not_of('0') == std::string::npos;
}

std::string FormatFixed(double v, int decimals, bool grouped) {
  if (!std::isfinite(v)) return NonFinite(v);
  decimals = ClampDecimals(decimals);
  std::string int_part, frac_part;
  FixedParts(v, decimals, int_part, frac_part);
  std::string out;
  // The sign is decided after rounding, so -0.004 at two places prints as "0.00".
  if (std::signbit(v) && !AllZero(int_part, frac_part)) out += '-';
  if (grouped) {
    for (size_t i = 0; i < int_part.size(); ++i) {
      // A comma goes where the digits left are a multiple of three: in 1234567, before the 2 (six
      // left) and the 5 (three left).
      if (i > 0 && (int_part.size() - i) % 3 == 0) out += ',';
      out += int_part[i];
    }
  } else {
    out += int_part;
  }
  if (decimals > 0) {
    out += '.';
    out += frac_part;
  }
  return out;
}

// Strips white space and an optional '+', leaving a '-' for from_chars. Fails on "+-5", "+", "".
bool PrepareNumber(std::string_view& s) {
  s = Trim(s);
  // from_chars does not accept a '+', so it is removed here; without the check that follows, "+-5"
  // would then read as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return false;
  }
  return !s.empty();
}

template <class T>
bool ParseFloating(std::string_view text, T& out) {
  // Zeroed first and set again only on success, so every failing return leaves 0.
  out = 0;
  std::string_view s = text;
  if (!PrepareNumber(s)) return false;
  bool negative = s.front() == '-';
  std::string_view body = negative ? s.substr(1) : s;
  if (EqualsNoCase(body, "Infinity")) {
    out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  // "-NaN" is not accepted: it falls through to the digit check below and fails there.
  if (!negative && EqualsNoCase(body, "NaN")) {
    out = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  // from_chars would also take "inf" and "nan" spellings; only digits, '.', and an exponent are numbers here.
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
    return false;
  T value{};
  auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // Both tests are needed: the error code catches values out of range such as "1e999", the end
  // pointer catches leftover text as in "1.5x" or "1,234".
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  out = value;
  return true;
}

template <class T>
bool ParseInteger(std::string_view text, T& out) {
  out = 0;
  std::string_view s = text;
  if (!PrepareNumber(s)) return false;
  T value{};
  auto res = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  // "5.0" fails because reading stops at the point, and "3000000000" fails for int32_t as out of
  // range.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  out = value;
  return true;
}

struct CurrentCulture {
  std::string name = "en-US";
  std::string numberSeparator = ".";
  std::string currencySeparator = ".";
};

// The record is never freed, so the reset hook's pointer and the references given out stay valid
// until the process ends. The hook is registered once, on first use, and overwrites the record in
// place.
CurrentCulture& Current() {
  // The device's culture again after an engine reset.
  static CurrentCulture* culture = [] {
    auto* c = new CurrentCulture();
    Application::AddResetHook([c] { *c = CurrentCulture(); });
    return c;
  }();
  return *culture;
}

// Languages whose numbers use a decimal comma.
bool UsesDecimalComma(const std::string& name) {
  static const char* const kLanguages[] = {"de", "fr", "es", "it", "pt", "ru", "nl", "tr", "id", "vi", "pl",
                                           "cs", "sv", "da", "fi", "nb", "uk", "ro", "hu", "el", "bg"};
  // A name without '-' is compared whole. The region plays no part, and case matters: "de-DE"
  // matches, "DE" does not.
  const std::string language = name.substr(0, name.find('-'));
  for (const char* l : kLanguages)
    if (language == l) return true;
  return false;
}

}  // namespace

std::string Culture::ToString(double v) { return FormatShortest(v, 15); }
std::string Culture::ToString(float v) { return FormatShortest(v, 7); }

std::string Culture::ToFixed(double v, int decimals) { return FormatFixed(v, decimals, false); }
std::string Culture::ToGrouped(double v, int decimals) { return FormatFixed(v, decimals, true); }

bool Culture::TryParseDouble(std::string_view text, double& out) { return ParseFloating(text, out); }
bool Culture::TryParseFloat(std::string_view text, float& out) { return ParseFloating(text, out); }
bool Culture::TryParseInt(std::string_view text, int32_t& out) { return ParseInteger(text, out); }
bool Culture::TryParseLong(std::string_view text, int64_t& out) { return ParseInteger(text, out); }

const std::string& Culture::CurrentName() { return Current().name; }
// Replaces the whole record, so separators of one's own must be set after the name. The separator
// is worked out before the name is moved from.
void Culture::SetCurrentName(std::string name) {
  const std::string separator = UsesDecimalComma(name) ? "," : ".";
  Current() = CurrentCulture{std::move(name), separator, separator};
}
const std::string& Culture::NumberDecimalSeparator() { return Current().numberSeparator; }
const std::string& Culture::CurrencyDecimalSeparator() { return Current().currencySeparator; }
void Culture::SetDecimalSeparators(std::string number, std::string currency) {
  Current().numberSeparator = std::move(number);
  Current().currencySeparator = std::move(currency);
}

}  // namespace platform
