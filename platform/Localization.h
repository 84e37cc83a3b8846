#pragma once
// The localisation package: translations of terms per language, and the current language.
#include <optional>
#include <string>

namespace platform {

class Localization {
 public:
  static void AddTerm(const std::string& term, const std::string& language, const std::string& translation);
  static void Clear();

  // nullopt when the term has no translation in that language.
  static std::optional<std::string> Translate(const std::string& term, const std::string& language);

  // "English" until set.
  static const std::string& CurrentLanguage();
  static void SetCurrentLanguage(const std::string& language);

  static bool IsRightToLeft(const std::string& language);

  // Readies a translation for a left-to-right text renderer: left-to-right languages pass through, a
  // right-to-left one has its characters put in display order.
  static std::string FixRTL(const std::string& text);
  static std::string FixRTL(const std::string& text, const std::string& language);
};

}  // namespace platform
