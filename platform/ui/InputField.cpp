/*
 * Edits one line of UTF-8 text from the frame's keyboard reports. ProcessKeyboard gives each
 * report to the focused field; Handle edits the text and caret or passes committed text to Insert,
 * then Refresh updates the label and Changed tells the listeners. One shared slot holds the focus,
 * so at most one field has it. The caret is a byte offset that must stand at the start of a
 * character, which Next and Previous keep by stepping over continuation bytes. Handlers run last,
 * on a copy of the text, because they may change or destroy the field.
 */
#include "platform/ui/InputField.h"

#include <cmath>
#include <exception>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// Read it through focused() for a field that can take input. DeactivateInputField, OnDisable and
// OnDestroy compare the slot itself, because focused() hides a field that is no longer active and
// enabled.
Ref<InputField>& Focus() {
  static Ref<InputField> field;
  return field;
}

const bool kRegistered = [] {
  Application::AddResetHook([] { Focus().reset(); });
  return true;
}();

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// At "é" (0xC3 0xA9) index 0 gives 2; at the end it stays at the size.
size_t Next(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  ++i;
  while (i < s.size() && Continuation(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// At 0 it stays; from the end of "aé" (3 bytes) it passes 0xA9 and stops at 1.
size_t Previous(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && Continuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

size_t Characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += Continuation(c) ? 0 : 1;
  return n;
}

// A single line keeps no line breaks, tabs or other control characters; bytes that are no UTF-8
// are left out too.
std::string OneLine(const std::string& typed) {
  std::string out;
  for (size_t i = 0; i < typed.size();) {
    const auto b = static_cast<unsigned char>(typed[i]);
    // The lead byte gives the length, 0xE2 for instance 3; a stray continuation byte or 0xF8 and
    // above gives 0.
    size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    bool valid = length > 0 && i + length <= typed.size();
    for (size_t k = 1; valid && k < length; ++k) valid = Continuation(static_cast<unsigned char>(typed[i + k]));
    // Only one byte is skipped, so a good character right after a broken one is still found.
    if (!valid) {
      ++i;
      continue;
    }
    const bool control = length == 1 && (b < 0x20 || b == 0x7F);
    // U+0080 to U+009F are control characters too, written as 0xC2 and a byte below 0xA0.
    const bool c1 = length == 2 && b == 0xC2 && static_cast<unsigned char>(typed[i + 1]) < 0xA0;
    if (!control && !c1) out.append(typed, i, length);
    i += length;
  }
  return out;
}

// The first `characters` characters of `s`.
std::string Head(const std::string& s, size_t characters) {
  size_t i = 0;
  for (size_t n = 0; n < characters && i < s.size(); ++n) i = Next(s, i);
  return s.substr(0, i);
}

}  // namespace

InputField* InputField::focused() {
  (void)kRegistered;
  InputField* field = Focus().get();
  return field && field->isActiveAndEnabled() ? field : nullptr;
}

void InputField::set_text(std::string text) {
  text_ = std::move(text);
  caret_ = text_.size();
  composition_.clear();
  allSelected_ = false;
  Refresh();
}

void InputField::ActivateInputField() {
  // A press on the field that already has the focus keeps its caret and selection.
  if (!IsInteractable() || isFocused()) return;
  // The other field's end-edit handler runs here, before this field takes the slot.
  if (InputField* other = focused()) other->DeactivateInputField();
  Focus() = Ref<InputField>(this);
  caret_ = text_.size();
  composition_.clear();
  allSelected_ = selectAllOnFocus;
  blinkStart_ = Time::unscaledTimeAsDouble();
  Refresh();
}

void InputField::DeactivateInputField() {
  if (Focus().raw() != this) return;
  // Released before the handler runs, so the handler sees the field unfocused and may focus
  // another.
  Focus().reset();
  composition_.clear();
  allSelected_ = false;
  Refresh();
  // A handler may destroy the field.
  auto keep = shared_from_this();
  const std::string done = text_;
  try {
    onEndEdit.Invoke(done);
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in an end-edit handler: ") + e.what());
  }
}

std::string InputField::shownText() const {
  if (composition_.empty()) return text_;
  return text_.substr(0, caret_) + composition_ + text_.substr(caret_);
}

size_t InputField::shownCaret() const {
  // The cursor counts characters, so Head turns it into bytes.
  return caret_ + Head(composition_, static_cast<size_t>(compositionCursor_)).size();
}

bool InputField::caretVisible() const {
  if (!isFocused()) return false;
  const double since = Time::unscaledTimeAsDouble() - blinkStart_;
  // 1.3 seconds leaves 0.3, shown; 1.7 leaves 0.7, hidden. A clock behind the start counts as
  // shown.
  return since < 0 || std::fmod(since, 1.0) < 0.5;
}

void InputField::ProcessKeyboard() {
  InputField* field = focused();
  if (!field) return;
  if (!field->IsInteractable()) {
    field->DeactivateInputField();
    return;
  }
  // A handler may drop the last owner while the loop still uses the field.
  auto keep = field->shared_from_this();
  for (const KeyboardReport& report : Input::keyboard()) {
    if (!field->isFocused()) break;  // a handler moved the focus
    field->Handle(report);
  }
}

void InputField::OnPointerDown(Selectable* pressed) {
  auto* field = dynamic_cast<InputField*>(pressed);
  if (field) {
    field->ActivateInputField();
    return;
  }
  if (InputField* current = focused()) current->DeactivateInputField();
}

void InputField::Handle(const KeyboardReport& report) {
  switch (report.kind) {
    case KeyboardReport::Kind::Text:
      composition_.clear();
      Insert(report.text);
      return;
    case KeyboardReport::Kind::Composition:
      composition_ = OneLine(report.text);
      if (!composition_.empty()) TakeSelection();
      compositionCursor_ = report.cursor;
      blinkStart_ = Time::unscaledTimeAsDouble();
      Refresh();
      return;
    case KeyboardReport::Kind::Key:
      break;
  }
  // While an input method composes, the keys are its own.
  if (!composition_.empty()) return;
  const size_t before = caret_;
  const std::string old = text_;
  // The whole text goes, not one character, so this comes before the single-character cases.
  if (allSelected() && (report.key == KeyCode::Backspace || report.key == KeyCode::Delete)) {
    TakeSelection();
    blinkStart_ = Time::unscaledTimeAsDouble();
    Refresh();
    Changed();
    return;
  }
  if (report.key != KeyCode::Return) allSelected_ = false;
  switch (report.key) {
    case KeyCode::Backspace:
      if (caret_ > 0) {
        const size_t from = Previous(text_, caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
      }
      break;
    case KeyCode::Delete:
      if (caret_ < text_.size()) text_.erase(caret_, Next(text_, caret_) - caret_);
      break;
    case KeyCode::LeftArrow:
      caret_ = Previous(text_, caret_);
      break;
    case KeyCode::RightArrow:
      caret_ = Next(text_, caret_);
      break;
    case KeyCode::Home:
      caret_ = 0;
      break;
    case KeyCode::End:
      caret_ = text_.size();
      break;
    case KeyCode::Return: {
      auto keep = shared_from_this();
      const std::string submitted = text_;
      try {
        onSubmit.Invoke(submitted);
      } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a submit handler: ") + e.what());
      }
      return;
    }
    default:
      return;
  }
  // A key that does nothing, such as Left at the start, leaves the blink alone.
  if (caret_ != before || text_ != old) blinkStart_ = Time::unscaledTimeAsDouble();
  Refresh();
  if (text_ != old) Changed();
}

void InputField::TakeSelection() {
  if (!allSelected()) {
    // The flag can be set on an empty text; cleared here, it can't select what is typed next.
    allSelected_ = false;
    return;
  }
  allSelected_ = false;
  text_.clear();
  caret_ = 0;
}

void InputField::Insert(const std::string& typed) {
  std::string piece = OneLine(typed);
  const std::string old = text_;
  // Done before the limit is counted, so replaced text makes room; input that OneLine empties
  // leaves the selection.
  if (!piece.empty()) TakeSelection();
  if (characterLimit > 0) {
    const size_t have = Characters(text_), limit = static_cast<size_t>(characterLimit);
    // With a limit of 10 and 8 characters held, 5 typed ones are cut to 2.
    piece = have >= limit ? std::string() : Head(piece, limit - have);
  }
  blinkStart_ = Time::unscaledTimeAsDouble();
  text_.insert(caret_, piece);
  caret_ += piece.size();
  Refresh();
  if (text_ != old) Changed();
}

void InputField::Refresh() {
  if (Text* label = textComponent.get()) label->set_text(shownText());
  if (GameObject* hint = placeholder.get()) hint->SetActive(text_.empty() && composition_.empty() && !isFocused());
  if (GameObject* mark = focusMark.get()) mark->SetActive(isFocused());
}

void InputField::Changed() {
  auto keep = shared_from_this();
  const std::string now = text_;
  try {
    onValueChanged.Invoke(now);
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in a value-changed handler: ") + e.what());
  }
}

void InputField::Awake() { Refresh(); }

void InputField::OnDisable() {
  if (Focus().raw() == this) DeactivateInputField();
}

// Unlike OnDisable, it frees the slot without raising onEndEdit.
void InputField::OnDestroy() {
  if (Focus().raw() == this) {
    Focus().reset();
    composition_.clear();
  }
}

void InputField::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  textComponent = map.Map(textComponent);
  placeholder = map.Map(placeholder);
  focusMark = map.Map(focusMark);
  onValueChanged.Clear();
  onSubmit.Clear();
  onEndEdit.Clear();
}

}  // namespace platform
