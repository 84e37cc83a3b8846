/*
 * Keeps one process-wide table of texts by term and language, plus the language in use, and
 * answers lookups from it. Initialize passes each JSON file of the resource folder to LoadTable,
 * which stores the entries through AddLanguage and AddTerm. Lookups don't start that loading
 * themselves, so Initialize has to run before they can find the files' texts. ApplyParameters and
 * FixRTL are separate steps that a caller applies to a text it already has. No lock guards the
 * shared state, so calls must not overlap across threads.
 */
#include "platform/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>
#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

struct State {
  std::map<std::string, std::map<std::string, std::string>> terms;  // term -> language -> text
  // Kept in the order of first registration and independent of `terms`: a language can have texts
  // without a code, or a code without texts.
  std::vector<std::pair<std::string, std::string>> languages;        // name, code
  std::string current = "English";
  bool initialized = false;
  Event<> languageChanged;
};

State& S() {
  // Built on first use, so it also works for code that runs during static initialisation.
  static State state;
  return state;
}

// Length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  // Bytes from 0xF8 up fail the test above and the inner one here, so they count as one; 0xE2
  // gives 3.
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

const bool kRegistered = [] {
  // A reset drops the listeners only; terms, languages and the current language stay.
  Application::AddResetHook([] { S().languageChanged.Clear(); });
  return true;
}();

}  // namespace

void Localization::AddTerm(const std::string& term, const std::string& language, const std::string& translation) {
  // Creates missing entries and overwrites an existing text. An empty translation is stored too
  // and counts as found.
  S().terms[term][language] = translation;
}

void Localization::Clear() {
  S().terms.clear();
  S().languages.clear();
  // With the flag down, the next Initialize reads the files again. Listeners stay subscribed and
  // are not told.
  S().initialized = false;
}

std::optional<std::string> Localization::Translate(const std::string& term, const std::string& language) {
  const auto& terms = S().terms;
  // Uses find rather than the index operator, which would insert an empty entry and make HasTerm
  // true for a term that was merely looked up.
  auto t = terms.find(term);
  if (t == terms.end()) return std::nullopt;
  auto l = t->second.find(language);
  if (l == t->second.end()) return std::nullopt;
  return l->second;
}

std::string Localization::Translate(const std::string& term) {
  auto found = Translate(term, CurrentLanguage());
  return found ? *found : term;
}

// True when the term has a text in some language, even if the current one lacks it.
bool Localization::HasTerm(const std::string& term) { return S().terms.count(term) > 0; }

std::vector<std::string> Localization::GetAllLanguages() {
  std::vector<std::string> out;
  for (const auto& [term, languages] : S().terms)
    for (const auto& [language, text] : languages)
      if (std::find(out.begin(), out.end(), language) == out.end()) out.push_back(language);
  std::sort(out.begin(), out.end());
  return out;
}

// One pass from left to right. For "Hi {[NAME]}!" open is 3 and close is 9, so the name is the 4
// characters from 5 and the scan resumes at 11; with NAME = "Ann" the result is "Hi Ann!".
// Inserted values are not scanned again, so a placeholder inside a value stays literal.
std::string Localization::ApplyParameters(const std::string& text,
                                          const std::map<std::string, std::string>& parameters) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find("{[", i);
    if (open == std::string::npos) break;
    const size_t close = text.find("]}", open + 2);
    // An opening without a closing ends the loop, and the final append copies the rest unchanged.
    if (close == std::string::npos) break;
    out.append(text, i, open - i);
    const auto it = parameters.find(text.substr(open + 2, close - open - 2));
    if (it != parameters.end()) out.append(it->second);
    else out.append(text, open, close + 2 - open);
    i = close + 2;
  }
  out.append(text, i, std::string::npos);
  return out;
}

const std::string& Localization::CurrentLanguage() { return S().current; }

void Localization::SetCurrentLanguage(const std::string& language) {
  (void)kRegistered;
  if (S().current == language) return;
  // Stored before the event is raised, so a listener that asks for the current language gets the
  // new one. The name is not checked against the known languages.
  S().current = language;
  S().languageChanged.Invoke();
}

Event<>& Localization::OnLanguageChanged() { return S().languageChanged; }

void Localization::AddLanguage(const std::string& name, const std::string& code) {
  for (auto& [n, c] : S().languages) {
    if (n == name) {
      c = code;
      return;
    }
  }
  // Names are unique here but codes need not be; NameOf returns the first language registered with
  // a code.
  S().languages.emplace_back(name, code);
}

std::string Localization::CodeOf(const std::string& name) {
  for (const auto& [n, c] : S().languages)
    if (n == name) return c;
  return {};
}

std::string Localization::NameOf(const std::string& code) {
  for (const auto& [n, c] : S().languages)
    if (c == code) return n;
  return {};
}

std::string Localization::CurrentLanguageCode() { return CodeOf(CurrentLanguage()); }

bool Localization::SetCurrentLanguageCode(const std::string& code) {
  // An empty code is turned away before the search, because a language may be registered with an
  // empty code and would otherwise match.
  const std::string name = code.empty() ? std::string() : NameOf(code);
  if (name.empty()) {
    Log::Error("Localization: no language has the code \"" + code + "\"");
    return false;
  }
  SetCurrentLanguage(name);
  return true;
}

bool Localization::LoadTable(const std::string& jsonText, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The last argument turns exceptions off, so malformed text gives a discarded value instead of a
  // throw.
  const nlohmann::json table = nlohmann::json::parse(jsonText, nullptr, false);
  if (table.is_discarded() || !table.is_object()) return fail("not a JSON object");
  // Both sections are optional. Their entries are gathered in local lists and stored after the
  // last check, so a bad final term cannot leave half a table behind.
  std::vector<std::pair<std::string, std::string>> languages;
  if (auto it = table.find("languages"); it != table.end()) {
    if (!it->is_array()) return fail("\"languages\" is not a list");
    for (const auto& entry : *it) {
      // Each key is tested before it is read, since indexing a const JSON object with a missing
      // key is undefined.
      if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("code") ||
          !entry["code"].is_string())
        return fail("a language needs a \"name\" and a \"code\"");
      languages.emplace_back(entry["name"].get<std::string>(), entry["code"].get<std::string>());
    }
  }
  std::vector<std::tuple<std::string, std::string, std::string>> translations;
  if (auto it = table.find("terms"); it != table.end()) {
    if (!it->is_object()) return fail("\"terms\" is not an object");
    for (const auto& [term, byLanguage] : it->items()) {
      if (!byLanguage.is_object()) return fail("term " + term + " is not an object of languages");
      for (const auto& [language, text] : byLanguage.items()) {
        if (!text.is_string()) return fail("term " + term + " in " + language + " is not a text");
        translations.emplace_back(term, language, text.get<std::string>());
      }
    }
  }
  for (const auto& [name, code] : languages) AddLanguage(name, code);
  for (const auto& [term, language, text] : translations) AddTerm(term, language, text);
  return true;
}

bool Localization::IsInitialized() { return S().initialized; }

void Localization::Initialize() {
  if (S().initialized) return;
  // Set before the folder is looked at, so a missing folder is not searched for again until Clear.
  S().initialized = true;
  const std::filesystem::path folder = Resources::Root() / "Localization";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes which file wins when two define the same term
  // and language: b.json overrides a.json.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    // A failed stream skips LoadTable and leaves `why` empty, which the message reports as
    // "unreadable".
    if (!in || !LoadTable(text.str(), &why))
      Log::Error("Localization: " + file.filename().string() + " is not read: " + (why.empty() ? "unreadable" : why));
  }
}

bool Localization::IsRightToLeft(const std::string& language) {
  // Compared exactly with language names, so "arabic" or the code "ar" does not match.
  static constexpr std::array<std::string_view, 6> kRtl = {"Arabic", "Hebrew", "Persian", "Farsi", "Urdu", "Pashto"};
  return std::find(kRtl.begin(), kRtl.end(), language) != kRtl.end();
}

std::string Localization::FixRTL(const std::string& text) { return FixRTL(text, CurrentLanguage()); }

std::string Localization::FixRTL(const std::string& text, const std::string& language) {
  if (!IsRightToLeft(language)) return text;
  // Reverse by whole characters so multi-byte letters stay intact.
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < text.size();) {
    // Limited to the bytes left: a text ending in a lone 0xD7 claims two bytes but has one.
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    chars.emplace_back(text.data() + i, n);
    i += n;
  }
  std::string out;
  out.reserve(text.size());
  // The bytes D7 90 D7 91 come out as D7 91 D7 90: the order of characters flips, the bytes inside
  // each do not.
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out.append(*it);
  return out;
}

}  // namespace platform
