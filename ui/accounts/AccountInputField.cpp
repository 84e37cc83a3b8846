/*
 * Keeps the hint and the dot mask in step with the typed text on each LateUpdate, writing only on
 * a change.
 */
#include "ui/accounts/AccountInputField.h"

namespace zelko {

std::string AccountInputField::Dots(const std::string& text) {
  std::string dots;
  // Bytes of the form 10xxxxxx continue a character, so a two-byte "é" gives one dot.
  for (const unsigned char c : text)
    if ((c & 0xC0) != 0x80) dots += kDot;
  return dots;
}

void AccountInputField::LateUpdate() {
  const auto* typed = field.get();
  const std::string& text = typed ? typed->text() : std::string();
  if (auto* h = hint.get())
    if (h->activeSelf() != text.empty()) h->SetActive(text.empty());
  if (auto* m = mask.get()) {
    std::string dots = Dots(text);
    if (m->text() != dots) m->set_text(std::move(dots));
  }
}

void AccountInputField::RemapReferences(const platform::CloneMap& map) {
  field = map.Map(field);
  hint = map.Map(hint);
  mask = map.Map(mask);
}

}  // namespace zelko
