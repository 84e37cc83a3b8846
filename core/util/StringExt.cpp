/*
 * Builds and checks short texts: recasing, translation, placeholder filling, random codes and an
 * e-mail pattern. Nothing is kept between calls except the random generator and the compiled
 * pattern, both made on first use. Letter tests cover A-Z and a-z only, whatever the locale, so
 * accented letters pass through unchanged. The header's Format turns its values into texts and
 * hands them to FormatTexts, which answers bad input with the pattern as it came.
 */
#include "core/util/StringExt.h"

#include <cctype>
#include <chrono>
#include <random>
#include <regex>

#include "platform/Localization.h"
#include "platform/Log.h"

namespace {

std::mt19937& OwnGenerator() {
  // Its own time-seeded source, kept apart from the engine's so codes do not disturb seeded game draws.
  static std::mt19937 generator{
      static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())};
  return generator;
}

// The distribution includes its upper bound, hence size() - 1; an empty alphabet would wrap that
// bound around. A length of zero or less gives an empty text.
std::string RandomFrom(std::string_view alphabet, int length) {
  std::string out;
  if (length <= 0) return out;
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) out.push_back(alphabet[pick(OwnGenerator())]);
  return out;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// The first pass finds words to leave alone, the second recases. Non-letters do not use up the
// capital: "(new" becomes "(New" and "3d" becomes "3D", while "USA" stays.
std::string TitleCaseWord(std::string word) {
  bool hasLetter = false, hasLower = false;
  for (char c : word) {
    hasLetter = hasLetter || IsUpper(c) || IsLower(c);
    hasLower = hasLower || IsLower(c);
  }
  if (!hasLetter || !hasLower) return word;  // no letters, or an acronym
  bool first = true;
  for (char& c : word) {
    if (!IsUpper(c) && !IsLower(c)) continue;
    c = first ? ToUpper(c) : ToLower(c);
    first = false;
  }
  return word;
}

}  // namespace

bool StringExt::ValidateEmail(const std::string& email) {
  if (email.empty()) return false;
  static const std::regex kPattern(
      R"(^[\w!#$%&'*+\-/=?\^_`{|}~]+(\.[\w!#$%&'*+\-/=?\^_`{|}~]+)*@((([\-\w]+\.)+[a-zA-Z]{2,4})|(([0-9]{1,3}\.){3}[0-9]{1,3}))$)",
      std::regex::ECMAScript);
  // regex_match spans the whole text, so nothing may follow the address (not even a line break).
  return std::regex_match(email, kPattern);
}

std::string StringExt::ToTitleCase(const std::string& input) {
  std::string out;
  out.reserve(input.size());
  size_t start = 0;
  for (;;) {
    const size_t space = input.find(' ', start);
    // Two spaces in a row give an empty word here, which comes back empty, so the spacing
    // survives.
    out += TitleCaseWord(input.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    out += ' ';
    start = space + 1;
  }
  return out;
}

// Capitals are split one by one, so "HTTPCode" gives "H T T P Code", and a capital already after a
// space gets a second one.
std::string StringExt::SplitTitleCase(const std::string& input) {
  std::string spaced;
  spaced.reserve(input.size() * 2);
  for (char c : input) {
    if (IsUpper(c)) spaced += ' ';
    spaced += c;
  }
  const size_t first = spaced.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = spaced.find_last_not_of(' ');
  return spaced.substr(first, last - first + 1);
}

std::string StringExt::ToLocalized(const std::string& keyStr, bool fixForRTL) {
  return ToLocalized(keyStr, fixForRTL, platform::Localization::CurrentLanguage());
}

std::string StringExt::ToLocalized(const std::string& keyStr, bool fixForRTL, const std::string& overrideLanguage) {
  auto translation = platform::Localization::Translate(keyStr, overrideLanguage);
  if (!translation || translation->empty()) return keyStr;
  return fixForRTL ? platform::Localization::FixRTL(*translation, overrideLanguage) : *translation;
}

// One pass from left to right. Inserted values go straight to the output and are not scanned
// again, so braces inside a value stay literal. Any failure drops the partial output.
std::string StringExt::FormatTexts(const std::string& str, const std::vector<std::string>& values) {
  auto fail = [&](const std::string& why) {
    platform::Log::Error("StringExt.Format: " + why + " in \"" + str + "\"");
    return str;
  };
  std::string out;
  out.reserve(str.size());
  const size_t n = str.size();
  size_t i = 0;
  while (i < n) {
    const char c = str[i];
    if (c == '}') {
      if (i + 1 < n && str[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      return fail("a lone '}'");
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    // Tested before the format item, so "{{0}}" comes out as "{0}" and uses no value.
    if (i + 1 < n && str[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // A format item: index, then optional ",alignment", then optional ":format".
    ++i;
    if (i >= n || !std::isdigit(static_cast<unsigned char>(str[i]))) return fail("a format item without index");
    size_t index = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(str[i]))) {
      index = index * 10 + static_cast<size_t>(str[i] - '0');
      // Checked after each digit, so a long run of digits stops before the number can overflow.
      if (index > 1000000) return fail("an index too large");
      ++i;
    }
    while (i < n && str[i] == ' ') ++i;
    int alignment = 0;
    if (i < n && str[i] == ',') {
      ++i;
      while (i < n && str[i] == ' ') ++i;
      bool negative = false;
      if (i < n && str[i] == '-') {
        negative = true;
        ++i;
      }
      if (i >= n || !std::isdigit(static_cast<unsigned char>(str[i]))) return fail("a broken alignment");
      while (i < n && std::isdigit(static_cast<unsigned char>(str[i]))) {
        alignment = alignment * 10 + (str[i] - '0');
        if (alignment > 1000000) return fail("an alignment too large");
        ++i;
      }
      if (negative) alignment = -alignment;
      while (i < n && str[i] == ' ') ++i;
    }
    // The format text runs to the first '}', so "{0:0.00}" gives the same as "{0}".
    if (i < n && str[i] == ':') {
      while (i < n && str[i] != '}') ++i;
    }
    if (i >= n || str[i] != '}') return fail("an unclosed format item");
    ++i;
    if (index >= values.size()) return fail("index " + std::to_string(index) + " without a value");
    const std::string& text = values[index];
    // The width is a minimum counted in bytes; longer texts are not cut. With "ab", "{0,5}" puts
    // three spaces before it and "{0,-5}" three after. Comparing before subtracting keeps the
    // unsigned difference from wrapping.
    const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    const size_t pad = width > text.size() ? width - text.size() : 0;
    if (alignment > 0) out.append(pad, ' ');
    out += text;
    if (alignment < 0) out.append(pad, ' ');
  }
  return out;
}

std::string StringExt::RemoveSpace(const std::string& str) {
  std::string out;
  out.reserve(str.size());
  for (char c : str)
    if (c != ' ') out += c;
  return out;
}

std::string StringExt::RandomAlphabet(int length) { return RandomFrom("ABCDEFGHIJKLMNOPQRSTUVWXYZ", length); }

std::string StringExt::RandomAlphabetWithNumber(int length) {
  return RandomFrom("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", length);
}
