/*
 * Steps through a list of named values. Start turns the default value into a position and connects
 * the button, and a click picks the next position. Both finish in SetIndex, which keeps the
 * position, value, name and label in step.
 */
#include "ui/widgets/UIRadioButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/widgets/LabelTerm.h"

namespace zelko {

platform::Button* UIRadioButton::button() {
  if (!run_.button) run_.button = platform::Ref<platform::Button>(GetComponent<platform::Button>());
  return run_.button.get();
}

int UIRadioButton::GetIndex(int32_t value) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].value == value) return static_cast<int>(i);
  return -1;
}

// Raises no event, so setting the position from code or from Start leaves onChanged silent.
void UIRadioButton::SetIndex(int i) {
  if (i < 0 || i >= static_cast<int>(nodes.size())) return;
  index_ = i;
  value_ = nodes[static_cast<size_t>(i)].value;
  displayValue_ = nodes[static_cast<size_t>(i)].name;
  if (platform::Button* b = button()) ShowOnLabel(b->GetComponentInChildren<platform::Text>(true), displayValue_);
}

void UIRadioButton::OnClick() {
  if (nodes.empty()) return;
  // With three nodes, position 2 gives (2 + 1) % 3 = 0.
  index_ = (index_ + 1) % static_cast<int>(nodes.size());
  SetIndex(index_);
  onChanged.Invoke(value_);
}

void UIRadioButton::Start() {
  const int found = GetIndex(defaultValue);
  index_ = found < 0 ? 0 : found;
  SetIndex(index_);
  if (platform::Button* b = button())
    run_.click = b->onClick.Connect([self = platform::Ref<UIRadioButton>(this)] {
      if (UIRadioButton* radio = self.get()) radio->OnClick();
    });
}

void UIRadioButton::RemapReferences(const platform::CloneMap& map) { onChanged.Clear(); }

}  // namespace zelko
