#include "online/JsonHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zelko {
namespace {

// ---- UTF-8 <-> UTF-16 ----
// Texts are UTF-8; the reader and writer work on UTF-16 units as the format's "\u" escapes do. A
// lone surrogate travels as its three-byte form (WTF-8) so that it survives a read and a write; a
// byte that is not UTF-8 reads as U+FFFD.

std::u16string ToUnits(std::string_view text) {
  std::u16string out;
  // Enough for any input: a sequence of up to three bytes gives one unit, one of four bytes gives
  // two.
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  auto continuation = [&](size_t at) { return at < n && (s[at] & 0xC0) == 0x80; };
  while (i < n) {
    const unsigned char c = s[i];
    // What stands when no branch below accepts the sequence: one byte is consumed and decoding
    // resumes at the next. C3 41 therefore gives U+FFFD and then 'A'.
    char32_t cp = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c < 0xE0 && continuation(i + 1)) {
      // Lead bytes C0 and C1 are left out because they could encode nothing but values below 0x80.
      // C3 A9 gives 3 << 6 | 0x29 = 0xE9.
      cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
      length = 2;
    } else if (c >= 0xE0 && c < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
      const char32_t v = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      // Refuses values that fit a shorter form. E0 80 AF would decode to 0x2F; instead each of its
      // three bytes becomes U+FFFD.
      if (v >= 0x800) {
        cp = v;
        length = 3;
      }
    } else if (c >= 0xF0 && c < 0xF5 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      const char32_t v = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
                         (s[i + 3] & 0x3Fu);
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        length = 4;
      }
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and whose lower ten bits 0x200
      // give DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += length;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // Joins a high surrogate with the low one right after it: D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// White space as Unicode (and .NET's char.IsWhiteSpace) counts it.
bool IsWhiteSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr std::u16string_view kWordBreak = u"{}[],:\"";

bool IsWordBreak(char16_t c) { return IsWhiteSpace(c) || kWordBreak.find(c) != std::u16string_view::npos; }

// ---- numbers as the invariant culture reads them ----

// Optional sign in front or behind (not both), digits, an optional fraction (floats only), an
// optional exponent. Anything else does not parse.
template <class F>
bool ParseNumberWord(std::string_view word, bool allowFraction, F&& convert) {
  bool negative = false;
  bool signed_ = false;
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
    negative = word.front() == '-';
    signed_ = true;
    word.remove_prefix(1);
  }
  // 5- reads as -5. In -5- the front sign is taken, the last one stays in the word, and the word
  // fails the length test below.
  if (!signed_ && !word.empty() && (word.back() == '-' || word.back() == '+')) {
    negative = word.back() == '-';
    word.remove_suffix(1);
  }
  size_t i = 0;
  size_t digits = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++digits;
  if (allowFraction && i < word.size() && word[i] == '.') {
    ++i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, ++digits;
  }
  // One digit on either side of the point is enough: .5 and 5. pass, a lone point does not.
  if (digits == 0) return false;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    size_t j = i + 1;
    if (j < word.size() && (word[j] == '+' || word[j] == '-')) ++j;
    const size_t start = j;
    while (j < word.size() && word[j] >= '0' && word[j] <= '9') ++j;
    if (j == start) return false;
    i = j;
  }
  if (i != word.size()) return false;
  // The sign is put back in front, and just a minus, because std::from_chars takes no leading
  // plus.
  return convert(std::string(negative ? "-" : "") + std::string(word));
}

int64_t ParseInteger(std::string_view word) {
  // Stays 0 when the word does not parse or does not fit 64 bits, since the return value of
  // ParseNumberWord is not used here.
  int64_t result = 0;
  ParseNumberWord(word, false, [&](const std::string& text) {
    const auto e = text.find_first_of("eE");
    if (e == std::string::npos) {
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
      if (ec != std::errc() || end != text.data() + text.size()) result = 0;
      return ec == std::errc();
    }
    // An exponent is allowed as long as the value stays a whole 64-bit number.
    int64_t mantissa = 0;
    int exponent = 0;
    if (std::from_chars(text.data(), text.data() + e, mantissa).ec != std::errc()) return false;
    const char* expBegin = text.data() + e + 1;
    if (*expBegin == '+') ++expBegin;
    if (std::from_chars(expBegin, text.data() + text.size(), exponent).ec != std::errc()) return false;
    int64_t value = mantissa;
    // Zero returns before the scaling loop: 0e2000000000 would otherwise multiply two billion
    // times without reaching the overflow limit.
    if (value == 0) {
      result = 0;
      return true;
    }
    for (; exponent > 0; --exponent) {
      // Tested before the multiplication because signed overflow is undefined. 12e2 goes 12, 120,
      // 1200.
      if (value > std::numeric_limits<int64_t>::max() / 10 || value < std::numeric_limits<int64_t>::min() / 10)
        return false;
      value *= 10;
    }
    for (; exponent < 0; ++exponent) {
      // A remainder would mean a fraction: 1200e-2 gives 12, while 15e-1 fails.
      if (value % 10 != 0) return false;
      value /= 10;
    }
    result = value;
    return true;
  });
  return result;
}

double ParseFloat(std::string_view word) {
  double result = 0;
  ParseNumberWord(word, true, [&](const std::string& text) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (ec == std::errc::result_out_of_range) {
      // Too large for a double reads as infinity, too small as zero.
      result = std::strtod(text.c_str(), nullptr);
      return true;
    }
    if (ec != std::errc() || end != text.data() + text.size()) result = 0;
    return ec == std::errc();
  });
  return result;
}

// ---- the reader ----

enum class Token {
  // Returned both at the end of the text and for a word other than true, false and null.
  NONE = 0,
  CURLY_OPEN = 1,
  CURLY_CLOSE = 2,
  SQUARED_OPEN = 3,
  SQUARED_CLOSE = 4,
  COLON = 5,
  COMMA = 6,
  STRING = 7,
  NUMBER = 8,
  TRUE = 9,
  FALSE = 10,
  NULL_ = 11,
};

class Parser {
 public:
  explicit Parser(std::string_view text) : json_(ToUnits(text)) {}

  JsonValue ParseValue() { return ParseByToken(NextToken()); }

 private:
  // Deep enough for any reply; deeper input would only exhaust the stack.
  static constexpr int kMaxDepth = 512;

  bool AtEnd() const { return pos_ >= json_.size(); }
  char16_t PeekChar() const {
    if (AtEnd()) throw JsonReadError("JSON text ended where a character was expected");
    return json_[pos_];
  }
  char16_t NextChar() {
    const char16_t c = PeekChar();
    ++pos_;
    return c;
  }

  void EatWhitespace() {
    // PeekChar throws when the text is already used up, but running out while skipping just stops.
    // So an empty text is an error, and one of blanks alone reads as null.
    while (IsWhiteSpace(PeekChar())) {
      ++pos_;
      if (AtEnd()) break;
    }
  }

  std::u16string NextWord() {
    std::u16string word;
    // NextToken and ParseNumber call this on a character that is no word break, so the word is not
    // empty and the position moves on.
    while (!IsWordBreak(PeekChar())) {
      word += NextChar();
      if (AtEnd()) break;
    }
    return word;
  }

  Token NextToken() {
    EatWhitespace();
    if (AtEnd()) return Token::NONE;
    // An opening bracket, a quote, a colon or the start of a number is left in place for the parse
    // methods to step over; commas and closing brackets are consumed here.
    switch (PeekChar()) {
      case u'{': return Token::CURLY_OPEN;
      case u'}': ++pos_; return Token::CURLY_CLOSE;
      case u'[': return Token::SQUARED_OPEN;
      case u']': ++pos_; return Token::SQUARED_CLOSE;
      case u',': ++pos_; return Token::COMMA;
      case u'"': return Token::STRING;
      case u':': return Token::COLON;
      case u'-':
      case u'0': case u'1': case u'2': case u'3': case u'4':
      case u'5': case u'6': case u'7': case u'8': case u'9': return Token::NUMBER;
      default: break;
    }
    const std::u16string word = NextWord();
    if (word == u"false") return Token::FALSE;
    if (word == u"true") return Token::TRUE;
    if (word == u"null") return Token::NULL_;
    return Token::NONE;
  }

  JsonValue ParseByToken(Token token) {
    switch (token) {
      case Token::STRING: return ParseString();
      case Token::NUMBER: return ParseNumber();
      case Token::CURLY_OPEN: return ParseObject();
      case Token::SQUARED_OPEN: return ParseArray();
      case Token::TRUE: return true;
      case Token::FALSE: return false;
      default: return nullptr;
    }
  }

  // Counts one level for as long as a ParseObject or ParseArray call is active; the destructor
  // lowers the count on every way out, exceptions included.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) {
      if (++depth > kMaxDepth) {
        // A constructor that throws gets no destructor call, so the count is lowered here.
        --depth;
        throw JsonReadError("JSON nested more than " + std::to_string(kMaxDepth) + " levels deep");
      }
    }
    ~Nesting() { --depth; }
  };

  JsonValue ParseObject() {
    Nesting nesting(depth_);
    JsonValue table = JsonValue::object();
    ++pos_;  // {
    while (true) {
      switch (NextToken()) {
        // The members read so far are dropped: a broken object reads as null as a whole. Extra
        // commas are skipped, so {,"a":1,,} has one member.
        case Token::NONE: return nullptr;
        case Token::COMMA: continue;
        case Token::CURLY_CLOSE: return table;
        default: {
          const std::string name = ParseString();
          if (NextToken() != Token::COLON) return nullptr;
          ++pos_;  // :
          // A repeated key keeps its first place and takes the later value.
          table[name] = ParseValue();
        }
      }
    }
  }

  JsonValue ParseArray() {
    Nesting nesting(depth_);
    JsonValue array = JsonValue::array();
    ++pos_;  // [
    while (true) {
      // Kept and passed to ParseByToken, because NextToken has already consumed the words true,
      // false and null and could not find them again.
      const Token token = NextToken();
      switch (token) {
        case Token::NONE: return nullptr;
        case Token::COMMA: continue;
        case Token::SQUARED_CLOSE: return array;
        case Token::COLON:
          // Taken like any other stray token, so "[:" cannot add missing values forever.
          ++pos_;
          array.push_back(nullptr);
          break;
        default: array.push_back(ParseByToken(token));
      }
    }
  }

  std::string ParseString() {
    std::u16string s;
    ++pos_;  // the opening character, whatever it is
    // A string without its closing quote ends with the text and keeps what was read.
    while (!AtEnd()) {
      char16_t c = NextChar();
      if (c == u'"') break;
      if (c != u'\\') {
        s += c;
        continue;
      }
      if (AtEnd()) break;
      c = NextChar();
      switch (c) {
        case u'"':
        case u'\\':
        case u'/': s += c; break;
        case u'b': s += u'\b'; break;
        case u'f': s += u'\f'; break;
        case u'n': s += u'\n'; break;
        case u'r': s += u'\r'; break;
        case u't': s += u'\t'; break;
        case u'u': {
          std::u16string hex;
          for (int i = 0; i < 4; ++i) hex += NextChar();
          s += HexUnit(hex);
          break;
        }
        default: break;  // an unknown escape is dropped with its backslash
      }
    }
    return ToUtf8(s);
  }

  // Four characters read as base-16, "0x" prefix allowed, as Convert.ToInt32(text, 16) reads them.
  static char16_t HexUnit(std::u16string_view hex) {
    std::u16string_view digits = hex;
    if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) digits.remove_prefix(2);
    unsigned value = 0;
    for (const char16_t c : digits) {
      unsigned d;
      if (c >= u'0' && c <= u'9') d = c - u'0';
      else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
      else throw JsonReadError("JSON \\u escape is not four hexadecimal digits");
      value = value * 16 + d;
    }
    return static_cast<char16_t>(value);
  }

  JsonValue ParseNumber() {
    const std::string word = ToUtf8(NextWord());
    // The point alone decides the type: 1e3 is the integer 1000, 1.5e3 the double 1500.
    if (word.find('.') == std::string::npos) return ParseInteger(word);
    return ParseFloat(word);
  }

  std::u16string json_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// .NET's shortest round-trip text in its general format: plain digits while the decimal exponent
// stays within the precision (15 for doubles, 7 for singles, or more when the digits need it) and
// above 1E-05, scientific notation "d.dddE+XX" beyond.
template <class F>
std::string Shortest(F value, int precision) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // Without a precision argument std::to_chars writes the fewest digits that read back to the same
  // value: 1234.5 gives 1.2345e+03.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  std::string sign;
  if (!text.empty() && text.front() == '-') {
    sign = "-";
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  const std::string_view expText = text.substr(e + 1);
  std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(), exponent);
  if (digits == "0") return sign + "0";
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());
  // For 1234.5 the digits are 12345 and the exponent is 3, so scale is 4 and the point goes after
  // the fourth digit.
  const int scale = exponent + 1;  // value = 0.digits * 10^scale
  const int maxDigits = std::max(count, precision);
  std::string out = sign;
  // For doubles, 1e14 has scale 15 and is written out, 1e15 has scale 16 and becomes 1E+15. 0.0001
  // has scale -3 and stays plain, 0.00001 has -4 and becomes 1E-05. The single 16777216 needs
  // eight digits, which raises its limit from 7 to 8.
  if (scale > maxDigits || scale < -3) {
    out += digits[0];
    if (count > 1) out += "." + digits.substr(1);
    const int shown = scale - 1;
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", shown < 0 ? '-' : '+', std::abs(shown));
    out += exp;
  } else if (scale <= 0) {
    out += "0." + std::string(static_cast<size_t>(-scale), '0') + digits;
  } else if (scale >= count) {
    out += digits + std::string(static_cast<size_t>(scale - count), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(scale)) + "." + digits.substr(static_cast<size_t>(scale));
  }
  return out;
}

}  // namespace

JsonValue JsonHelper::Deserialize(std::string_view json) {
  Parser parser(json);
  return parser.ParseValue();
}

std::string JsonHelper::FormatNumber(double value) { return Shortest(value, 15); }
// Not sent through the double version: widened, 0.1f would show as 0.10000000149011612 instead of
// 0.1.
std::string JsonHelper::FormatNumber(float value) { return Shortest(value, 7); }

std::string JsonHelper::FormatDate(const platform::DateTime& value) {
  // The text ends in Z, so a time of another kind has to be converted first or it would name the
  // wrong moment.
  const platform::DateTime utc = value.Kind() == platform::DateTimeKind::Utc ? value : value.ToUniversalTime();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.Year(), utc.Month(), utc.Day(),
                utc.Hour(), utc.Minute(), utc.Second(), utc.Millisecond());
  return text;
}

void JsonHelper::Serializer::String(std::string_view utf8) { Units(ToUnits(utf8)); }

void JsonHelper::Serializer::Units(std::u16string_view units) {
  static constexpr char kHex[] = "0123456789abcdef";
  builder += '"';
  for (const char16_t c : units) {
    switch (c) {
      case u'"': builder += "\\\""; break;
      case u'\\': builder += "\\\\"; break;
      case u'\b': builder += "\\b"; break;
      case u'\f': builder += "\\f"; break;
      case u'\n': builder += "\\n"; break;
      case u'\r': builder += "\\r"; break;
      case u'\t': builder += "\\t"; break;
      default:
        if (c >= 32 && c <= 126) {
          builder += static_cast<char>(c);
        } else {
          builder += "\\u";
          builder += kHex[(c >> 12) & 15];
          builder += kHex[(c >> 8) & 15];
          builder += kHex[(c >> 4) & 15];
          builder += kHex[c & 15];
        }
    }
  }
  builder += '"';
}

void JsonHelper::Serializer::Member(std::string_view key) {
  String(key);
  builder += ':';
  if (pretty) builder += ' ';
}

void JsonHelper::Serializer::Indent(int depth) {
  if (!pretty) return;
  for (int i = 0; i < depth; ++i) builder += indentText;
}

void JsonHelper::Serializer::Separator(bool first) {
  // The comma belongs in front of each element but the first, so the last one leaves none behind.
  if (first) return;
  builder += ',';
  if (pretty) builder += '\n';
}

}  // namespace zelko
