#pragma once
// A text field the player types into: a press on it gives it the keyboard (and a press anywhere else
// takes it away); while it has it, the frame's typed characters (Input::inputString) go into its text
// label, a backspace removes the last character and return lets the keyboard go. The label holds
// exactly what was typed; how it shows (a hint, dots for a password) is up to the scene.
#include <cstddef>
#include <string>

#include "platform/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace platform {

class InputField : public Selectable {
 public:
  Ref<Text> textComponent;
  // Shown while the field has the keyboard; optional.
  Ref<GameObject> focusMark;
  // Characters (code points) at most; 0 for no limit.
  size_t characterLimit = 0;
  // Raised with the text after each change made by typing.
  Event<const std::string&> onValueChanged;

  std::string text() const;
  void set_text(const std::string& value);

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();
  // The field that has the keyboard; none when none has.
  static InputField* focused();
  // A press landed on `control` (or on no control): a field other than it lets the keyboard go.
  static void PointerPressed(Selectable* control);

  void Update() override;
  void OnDisable() override;

  PLATFORM_CLONE_BY_COPY(InputField)
  void RemapReferences(const CloneMap& map) override;

 private:
  void ShowFocus(bool on);
  long long focusFrame_ = -1;
};

}  // namespace platform
