#pragma once
// Text helpers: translation of terms, composite formatting, random codes, e-mail check.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Culture.h"

struct StringExt {
  // False for an empty text; otherwise whether the whole text is an e-mail address.
  static bool ValidateEmail(const std::string& email);

  // Each space-separated word gets an upper-case first letter and lower-case rest; words wholly in
  // upper case stay as they are. Runs of spaces are kept.
  static std::string ToTitleCase(const std::string& input);

  // A space before every A-Z, then spaces trimmed at both ends: "OnlineReward" -> "Online Reward".
  static std::string SplitTitleCase(const std::string& input);

  // The translation in the current (or given) language; the term itself when there is none or it is empty.
  static std::string ToLocalized(const std::string& keyStr, bool fixForRTL = true);
  static std::string ToLocalized(const std::string& keyStr, bool fixForRTL, const std::string& overrideLanguage);

  // Composite formatting: "{0}", "{1,5}", "{0,-5}"; "{{" and "}}" stand for braces. A format text after ":"
  // is ignored. A broken format or an index without a value is logged and gives `str` unchanged.
  template <class... Args>
  static std::string Format(const std::string& str, const Args&... values) {
    const std::vector<std::string> texts{ArgText(values)...};
    return FormatTexts(str, texts);
  }
  static std::string FormatTexts(const std::string& str, const std::vector<std::string>& values);

  static std::string RemoveSpace(const std::string& str);

  // Drawn with the class's own generator, not the engine's random source.
  static std::string RandomAlphabet(int length);
  static std::string RandomAlphabetWithNumber(int length);

  // Text of one formatting value: texts as they are, numbers in "." style, bools as True/False, and
  // anything with a ToString() member through it.
  template <class T>
  static std::string ArgText(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_same_v<U, char>) {
      return std::string(1, value);
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_floating_point_v<U>) {
      if constexpr (std::is_same_v<U, float>)
        return platform::Culture::ToString(value);
      else
        return platform::Culture::ToString(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<U>) {
      return std::to_string(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (requires { { value.ToString() } -> std::convertible_to<std::string>; }) {
      return value.ToString();
    } else if constexpr (requires { { value->ToString() } -> std::convertible_to<std::string>; }) {
      return value ? std::string(value->ToString()) : std::string();
    } else {
      static_assert(std::is_integral_v<U>, "StringExt::Format takes texts, numbers or types with ToString()");
      return std::to_string(value);
    }
  }
};
