#include "platform/Localization.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace platform {
namespace {

struct State {
  std::map<std::string, std::map<std::string, std::string>> terms;  // term -> language -> text
  std::string current = "English";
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

const std::string& Localization::CurrentLanguage() { return S().current; }

void Localization::SetCurrentLanguage(const std::string& language) { S().current = language; }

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
