#include "platform/ui/InputField.h"

#include "platform/Application.h"
#include "platform/Input.h"

namespace platform {
namespace {

Ref<InputField>& Focused() {
  static Ref<InputField> focused;
  static const bool registered = [] {
    Application::AddResetHook([] { Focused().reset(); });
    return true;
  }();
  (void)registered;
  return focused;
}

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (const unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void PopCodePoint(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) return;
  }
}

}  // namespace

std::string InputField::text() const {
  const auto* label = textComponent.get();
  return label ? label->text() : std::string();
}

void InputField::set_text(const std::string& value) {
  if (auto* label = textComponent.get()) label->set_text(value);
}

bool InputField::isFocused() const { return Focused().get() == this; }

void InputField::ActivateInputField() {
  if (!IsInteractable() || isFocused()) return;
  if (auto* other = Focused().get()) other->DeactivateInputField();
  Focused() = Ref<InputField>(this);
  // What was typed in this frame came before the field had the keyboard.
  focusFrame_ = Time::frameCount();
  ShowFocus(true);
}

void InputField::DeactivateInputField() {
  if (!isFocused()) return;
  Focused().reset();
  ShowFocus(false);
}

InputField* InputField::focused() { return Focused().get(); }

void InputField::PointerPressed(Selectable* control) {
  auto* field = Focused().get();
  if (field && field != control) field->DeactivateInputField();
}

void InputField::Update() {
  if (!isFocused()) return;
  if (!IsInteractable()) return DeactivateInputField();
  if (Time::frameCount() == focusFrame_) return;
  const std::string typed = Input::inputString();
  if (typed.empty()) return;
  std::string value = text();
  const std::string before = value;
  size_t i = 0;
  while (i < typed.size()) {
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + length > typed.size()) break;
    if (c == '\b') {
      PopCodePoint(value);
    } else if (c == '\n' || c == '\r') {
      DeactivateInputField();
      break;
    } else if (c >= 0x20 && c != 0x7F && (characterLimit == 0 || CodePoints(value) < characterLimit)) {
      value.append(typed, i, length);
    }
    i += length;
  }
  if (value == before) return;
  set_text(value);
  onValueChanged.Invoke(value);
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::ShowFocus(bool on) {
  if (auto* mark = focusMark.get()) mark->SetActive(on);
}

void InputField::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  textComponent = map.Map(textComponent);
  focusMark = map.Map(focusMark);
  onValueChanged.Clear();
}

}  // namespace platform
