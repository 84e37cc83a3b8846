#pragma once
// The localisation component of a label: shows the translation of its term, in the current language,
// on the Text of its object, and again at every change of language while it is enabled. A term
// without translation shows the term itself; right-to-left languages are put in display order.
// Parameters come from a LocalizationParams on the same object ("{[NAME]}" in a translation).
#include <map>
#include <string>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {

class Localize : public CopyableComponent {
 public:
  const std::string& Term() const { return term_; }
  // Stores the term and shows it at once (an empty term leaves the label as it is).
  void SetTerm(const std::string& term);
  // Writes the translation into the label now.
  void OnLocalize();

  void OnEnable() override;
  void OnDisable() override;
  PLATFORM_CLONE_BY_COPY(Localize)

 private:
  std::string term_;
  struct Run {
    Connection languageChanged;
  };
  NotCopied<Run> run_;
};

// Parameter values of the label's translation, by name; a change shows at once.
class LocalizationParams : public CopyableComponent {
 public:
  // With `localize`, a value that is a term is shown as its translation.
  void SetParameterValue(const std::string& name, const std::string& value, bool localize = true);
  // "" when unset.
  std::string GetParameterValue(const std::string& name) const;
  // Every parameter with its shown value.
  std::map<std::string, std::string> Values() const;
  PLATFORM_CLONE_BY_COPY(LocalizationParams)

 private:
  struct Value {
    std::string value;
    bool localize = true;
  };
  std::map<std::string, Value> params_;
};

}  // namespace platform
