#pragma once
// The instruction box of a tutorial step: types its text one UTF-16 unit at a time (game time), shows
// the whole text at once when tapped while typing, then shows a continue hint and reports taps.
#include <string>

#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace zelko {

class UITutorialInstruction : public platform::CopyableComponent {
 public:
  // Backdrop shown with the text when the step asks for it.
  platform::Ref<platform::GameObject> overlay;
  platform::Ref<platform::Text> instructionText;
  platform::Ref<platform::GameObject> continueText;
  // Seconds of game time per UTF-16 unit; 0 or less shows the text at once.
  float writingSpeed = 0.05f;
  // A tap on the completed text.
  platform::Event<> OnClicked;
  // The text has become complete.
  platform::Event<> OnWritingEnded;

  // The button on the instruction's own object; fetched once.
  platform::Button* Button();
  bool Writing() const { return writing_; }
  // The whole text being shown (translated when it was a "TXT_" term).
  const std::string& instruction() const { return instruction_; }
  bool showContinueText() const { return showContinueText_; }

  void Show(const std::string& text, bool showOverlay);
  void Hide();
  // The button's interactable state and its target graphic's hits.
  void EnableClick(bool enabled);
  void ShowContinueText(bool show);
  void DisplayInstruction(const std::string& content);
  void DisplayImmediately();
  void OnInstructionClicked();

  void Awake() override;
  PLATFORM_CLONE_BY_COPY(UITutorialInstruction)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void ShowHint(bool show);
  void Complete();

  bool writing_ = false;
  std::string instruction_;
  bool showContinueText_ = false;
  struct Run {
    platform::Ref<platform::Button> button;
    bool buttonLooked = false;
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

// The UTF-8 text cut after each of its UTF-16 units: entry i is what shows once i + 1 units are typed
// (the first unit of a surrogate pair adds nothing visible). Bytes that are not UTF-8 count as one unit
// each and stay as they are.
std::vector<std::string> Utf16Prefixes(const std::string& utf8);

}  // namespace zelko
