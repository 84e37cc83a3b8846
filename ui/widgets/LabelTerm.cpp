#include "ui/widgets/LabelTerm.h"

#include "core/util/StringExt.h"
#include "platform/ui/Localize.h"
#include "platform/ui/Text.h"

namespace zelko {

void ShowOnLabel(platform::Text* label, const std::string& textOrTerm) {
  if (!label) return;
  if (auto* localize = label->GetComponent<platform::Localize>()) localize->SetTerm(textOrTerm);
  else label->set_text(textOrTerm);
}

std::string LocalizedText(const std::string& key) { return key.empty() ? std::string() : StringExt::ToLocalized(key); }

}  // namespace zelko
