/*
 * Turns a stored term into label text in a fixed order: translate, fill in the parameters, then
 * put right-to-left text in display order. Setting a term, enabling, a language change and a
 * parameter change all run this same path, which starts from the term and not from the text
 * already on the label.
 */
#include "platform/ui/Localize.h"

#include "platform/Localization.h"
#include "platform/ui/Text.h"

namespace platform {

void Localize::SetTerm(const std::string& term) {
  term_ = term;
  OnLocalize();
}

void Localize::OnLocalize() {
  if (term_.empty() || IsDestroyed()) return;
  auto* label = GetComponent<Text>();
  if (!label) return;
  std::string shown = Localization::Translate(term_);
  if (auto* params = GetComponent<LocalizationParams>()) shown = Localization::ApplyParameters(shown, params->Values());
  // Comes last so that parameter values are reordered together with the sentence around them.
  label->set_text(Localization::FixRTL(shown));
}

void Localize::OnEnable() {
  run_.languageChanged = Localization::OnLanguageChanged().Connect([self = Ref<Localize>(this)] {
    if (Localize* localize = self.get()) localize->OnLocalize();
  });
  OnLocalize();
}

void Localize::OnDisable() { run_.languageChanged.Disconnect(); }

void LocalizationParams::SetParameterValue(const std::string& name, const std::string& value, bool localize) {
  params_[name] = {value, localize};
  // A disabled Localize is skipped here; its OnEnable writes the label with the new values.
  if (auto* label = GetComponent<Localize>(); label && label->isActiveAndEnabled()) label->OnLocalize();
}

std::string LocalizationParams::GetParameterValue(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? std::string() : it->second.value;
}

std::map<std::string, std::string> LocalizationParams::Values() const {
  std::map<std::string, std::string> out;
  for (const auto& [name, v] : params_) out[name] = v.localize ? Localization::Translate(v.value) : v.value;
  return out;
}

}  // namespace platform
