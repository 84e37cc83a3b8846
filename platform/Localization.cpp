#include "platform/Localization.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <vector>

#include "platform/Application.h"

namespace platform {
namespace {

struct State {
  std::map<std::string, std::map<std::string, std::string>> terms;  // term -> language -> text
  std::string current = "English";
  Event<> languageChanged;
};

State& S() {
  static State state;
  return state;
}

// Length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

const bool kRegistered = [] {
  Application::AddResetHook([] { S().languageChanged.Clear(); });
  return true;
}();

}  // namespace

void Localization::AddTerm(const std::string& term, const std::string& language, const std::string& translation) {
  S().terms[term][language] = translation;
}

void Localization::Clear() { S().terms.clear(); }

std::optional<std::string> Localization::Translate(const std::string& term, const std::string& language) {
  const auto& terms = S().terms;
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

bool Localization::HasTerm(const std::string& term) { return S().terms.count(term) > 0; }

std::vector<std::string> Localization::GetAllLanguages() {
  std::vector<std::string> out;
  for (const auto& [term, languages] : S().terms)
    for (const auto& [language, text] : languages)
      if (std::find(out.begin(), out.end(), language) == out.end()) out.push_back(language);
  std::sort(out.begin(), out.end());
  return out;
}

std::string Localization::ApplyParameters(const std::string& text,
                                          const std::map<std::string, std::string>& parameters) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find("{[", i);
    if (open == std::string::npos) break;
    const size_t close = text.find("]}", open + 2);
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
  S().current = language;
  S().languageChanged.Invoke();
}

Event<>& Localization::OnLanguageChanged() { return S().languageChanged; }

bool Localization::IsRightToLeft(const std::string& language) {
  static constexpr std::array<std::string_view, 6> kRtl = {"Arabic", "Hebrew", "Persian", "Farsi", "Urdu", "Pashto"};
  return std::find(kRtl.begin(), kRtl.end(), language) != kRtl.end();
}

std::string Localization::FixRTL(const std::string& text) { return FixRTL(text, CurrentLanguage()); }

std::string Localization::FixRTL(const std::string& text, const std::string& language) {
  if (!IsRightToLeft(language)) return text;
  // Reverse by whole characters so multi-byte letters stay intact.
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    chars.emplace_back(text.data() + i, n);
    i += n;
  }
  std::string out;
  out.reserve(text.size());
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out.append(*it);
  return out;
}

}  // namespace platform
