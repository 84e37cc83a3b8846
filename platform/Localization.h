#pragma once
// The localisation package: translations of terms per language, and the current language.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace platform {

class Localization {
 public:
  static void AddTerm(const std::string& term, const std::string& language, const std::string& translation);
  // Forgets every term and language (the current language stays).
  static void Clear();

  // nullopt when the term has no translation in that language.
  static std::optional<std::string> Translate(const std::string& term, const std::string& language);
  // In the current language; a term without a translation comes back unchanged.
  static std::string Translate(const std::string& term);
  static bool HasTerm(const std::string& term);
  // Every language that has at least one translation, in name order.
  static std::vector<std::string> GetAllLanguages();

  // Replaces each "{[NAME]}" in `text` by the value of parameter NAME; unknown names stay as they are.
  static std::string ApplyParameters(const std::string& text, const std::map<std::string, std::string>& parameters);

  // "English" until set.
  static const std::string& CurrentLanguage();
  // Raises OnLanguageChanged when the language is a different one.
  static void SetCurrentLanguage(const std::string& language);

  // Languages by name with their codes ("English", "en"); a name given again takes the new code.
  static void AddLanguage(const std::string& name, const std::string& code);
  // "" when unknown.
  static std::string CodeOf(const std::string& name);
  static std::string NameOf(const std::string& code);
  // The code of the current language; "" when it has none.
  static std::string CurrentLanguageCode();
  // Switches to the language with that code; false (logged, nothing changes) when none has it.
  static bool SetCurrentLanguageCode(const std::string& code);

  // Adds the languages and translations of a table:
  //   {"languages": [{"name": "English", "code": "en"}, ...],
  //    "terms": {"TXT_PLAY": {"English": "Play", "French": "Jouer"}, ...}}
  // False, with the reason in `error`, when the text is not such a table; nothing is added then.
  static bool LoadTable(const std::string& jsonText, std::string* error = nullptr);
  // Loads every table (*.json) of the resources folder "Localization", in name order, the first time;
  // an unreadable table is logged and skipped. Clear() undoes it.
  static void Initialize();
  static bool IsInitialized();
  // Listeners must remove themselves when they go away; Application::Reset drops any left over.
  static Event<>& OnLanguageChanged();

  static bool IsRightToLeft(const std::string& language);

  // Readies a translation for a left-to-right text renderer: left-to-right languages pass through, a
  // right-to-left one has its characters put in display order.
  static std::string FixRTL(const std::string& text);
  static std::string FixRTL(const std::string& text, const std::string& language);
};

}  // namespace platform
