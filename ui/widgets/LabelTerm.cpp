/*
 * Writes a string to a label, through its Localize component if it has one; a null label is
 * skipped, so callers can pass an optional one unchecked.
 */
#include "ui/widgets/LabelTerm.h"

#include "platform/ui/Localize.h"
#include "platform/ui/Text.h"

namespace zelko {

void ShowOnLabel(platform::Text* label, const std::string& textOrTerm) {
  if (!label) return;
  if (auto* localize = label->GetComponent<platform::Localize>()) localize->SetTerm(textOrTerm);
  else label->set_text(textOrTerm);
}

}  // namespace zelko
