#pragma once
// A one-line text field the player types into. A press on it gives it the keyboard focus (one field
// at a time; a press anywhere else takes the focus away); while focused it takes the frame's keyboard
// reports: committed text goes in at the caret, Backspace, Delete, the arrows, Home and End edit and
// move, Return submits. An input method's composition shows at the caret until it is committed. The
// text is kept as UTF-8; the caret and the limit count characters, never cutting one in two.
//
// The field writes what it shows into its label (`textComponent`, best without rich text) and shows
// `placeholder` while it is empty and has no focus. A renderer draws the caret while caretVisible().
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"

namespace platform {

class Text;

class InputField : public Selectable {
 public:
  Ref<Text> textComponent;
  Ref<GameObject> placeholder;
  Ref<GameObject> focusMark;  // shown while the field has the keyboard
  // Characters the text may hold; 0 for no limit.
  int characterLimit = 0;
  // Taking the focus selects the whole text, so what is typed first replaces it.
  bool selectAllOnFocus = true;

  // Handlers added in code; a copy made from an object template starts without any.
  Event<const std::string&> onValueChanged;  // the player changed the text
  Event<const std::string&> onSubmit;        // Return
  Event<const std::string&> onEndEdit;       // the focus went away

  const std::string& text() const { return text_; }
  // Sets the text as it is given (the limit and the one-line rule are for what is typed), without
  // raising onValueChanged; the caret goes to its end.
  void set_text(std::string text);

  // The field with the keyboard focus; none when no field has it.
  static InputField* focused();
  bool isFocused() const { return focused() == this; }
  // Takes the focus (when usable), the caret at the end; ends another field's editing first.
  void ActivateInputField();
  void DeactivateInputField();

  // The caret, in bytes into text().
  size_t caretPosition() const { return caret_; }
  // The whole text is selected: typing replaces it, Backspace or Delete clears it, a move ends it.
  bool allSelected() const { return allSelected_ && !text_.empty(); }
  // The input method's text not yet committed; empty when none.
  const std::string& composition() const { return composition_; }
  // What the field shows: the text with the composition at the caret.
  std::string shownText() const;
  // Where the caret stands in shownText(), in bytes (inside the composition while there is one).
  size_t shownCaret() const;
  // The blinking caret's phase: on for half a second, off for half a second, on after every edit.
  bool caretVisible() const;

  // Hands this frame's keyboard reports to the focused field; the event system calls it each frame.
  static void ProcessKeyboard();
  // A press at a screen point: focuses the field under it, or takes the focus away from the one that
  // has it. The event system calls it for every press.
  static void OnPointerDown(Selectable* pressed);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  PLATFORM_CLONE_BY_COPY(InputField)
  void RemapReferences(const CloneMap& map) override;

 private:
  void Handle(const KeyboardReport& report);
  void Insert(const std::string& typed);
  // Typing over the selected text: it goes.
  void TakeSelection();
  void Refresh();
  void Changed();

  std::string text_;
  size_t caret_ = 0;
  std::string composition_;
  int compositionCursor_ = 0;  // characters into the composition
  double blinkStart_ = 0;
  bool allSelected_ = false;
};

}  // namespace platform
