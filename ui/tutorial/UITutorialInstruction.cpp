/*
 * Types a text on a label piece by piece and turns a tap into either finishing the text or raising
 * OnClicked. DisplayInstruction starts the typing routine, or goes straight to Complete when
 * nothing can be typed. The flag writing_ decides what a tap means. A text raises OnWritingEnded
 * when it is typed out, completed at once or cut short by a tap, but not when another text
 * replaces it halfway.
 */
#include "ui/tutorial/UITutorialInstruction.h"

#include <vector>

#include "core/util/StringExt.h"
#include "platform/Log.h"
#include "platform/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace zelko {

// Returns the growing beginnings of the text, one for each UTF-16 unit. "aé" gives "a" and "aé";
// an "a" followed by an emoji of four bytes gives "a", "a" again, then both. An empty text gives
// an empty list.
std::vector<std::string> Utf16Prefixes(const std::string& utf8) {
  std::vector<std::string> out;
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    size_t length = 1;
    if (lead >= 0xF0 && lead < 0xF8) length = 4;
    else if (lead >= 0xE0) length = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC0) length = 2;
    // A sequence that is cut off or lacks its continuation bytes is taken as a single byte. A lone
    // 0xC3 at the end asks for two bytes, finds one and advances by one, so nothing is read past
    // the end and the loop always moves on.
    bool whole = i + length <= n;
    for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!whole) length = 1;
    // A code point beyond the basic plane is two UTF-16 units: the first shows nothing yet.
    if (length == 4) out.push_back(utf8.substr(0, i));
    i += length;
    out.push_back(utf8.substr(0, i));
  }
  return out;
}

void UITutorialInstruction::Awake() {
  if (platform::Button* button = Button())
    run_.click = button->onClick.Connect([self = platform::Ref<UITutorialInstruction>(this)] {
      if (auto* me = self.get()) me->OnInstructionClicked();
    });
}

platform::Button* UITutorialInstruction::Button() {
  if (!run_.buttonLooked) {
    run_.buttonLooked = true;
    run_.button = platform::Ref<platform::Button>(GetComponent<platform::Button>());
  }
  return run_.button.get();
}

void UITutorialInstruction::OnInstructionClicked() {
  if (writing_) DisplayImmediately();
  else OnClicked.Invoke();
}

void UITutorialInstruction::Show(const std::string& text, bool showOverlay) {
  if (showOverlay && !overlay.get())
    platform::Log::Error("Require show overlay Instruction but Overlay reference is not set!");
  if (auto* backdrop = overlay.get()) backdrop->SetActive(showOverlay);
  if (auto* object = gameObject()) object->SetActive(true);
  // Set before DisplayInstruction, since Complete may read it within that same call.
  showContinueText_ = true;
  EnableClick(true);
  DisplayInstruction(text);
}

void UITutorialInstruction::Hide() {
  if (auto* object = gameObject()) object->SetActive(false);
}

void UITutorialInstruction::EnableClick(bool enabled) {
  platform::Button* button = Button();
  if (!button) return;
  button->set_interactable(enabled);
  // Without its raycast target the graphic also stops catching taps, so they reach what lies
  // behind it; a button that is merely not interactable would still swallow them.
  if (auto* graphic = button->targetGraphic.get()) graphic->raycastTarget = enabled;
}

void UITutorialInstruction::ShowHint(bool show) {
  if (auto* hint = continueText.get()) hint->SetActive(show);
}

void UITutorialInstruction::ShowContinueText(bool show) {
  showContinueText_ = show;
  ShowHint(show);
}

void UITutorialInstruction::DisplayInstruction(const std::string& content) {
  instruction_ = StringExt::ToLocalized(content);
  writing_ = true;
  // The routine of an earlier text would go on writing to the same label.
  StopAllCoroutines();
  ShowHint(false);
  auto* object = gameObject();
  if (writingSpeed <= 0 || !object || !object->activeInHierarchy() || !enabled()) {
    // Nothing types on an inactive box: the text is there when it shows.
    Complete();
    return;
  }
  StartCoroutine([this]() -> platform::Task<void> {
    platform::Text* label = instructionText.get();
    if (label) label->set_text("");
    const std::vector<std::string> shown = Utf16Prefixes(instruction_);
    for (const std::string& part : shown) {
      if (platform::Text* l = instructionText.get()) l->set_text(part);
      // writingSpeed is the wait per unit, so a larger value types more slowly: 40 units at 0.05
      // wait 2 in all. The last unit is waited for too, and a tap during that wait still counts as
      // one while writing.
      co_await platform::Delay(writingSpeed);
    }
    OnWritingEnded.Invoke();
    ShowHint(showContinueText_);
    writing_ = false;
  });
}

void UITutorialInstruction::Complete() {
  if (platform::Text* label = instructionText.get()) label->set_text(instruction_);
  writing_ = false;
  ShowHint(showContinueText_);
  // On this path the event is raised before Show returns, so listeners have to be connected before
  // the call.
  OnWritingEnded.Invoke();
}

void UITutorialInstruction::DisplayImmediately() {
  writing_ = false;
  if (platform::Text* label = instructionText.get()) label->set_text(instruction_);
  ShowHint(showContinueText_);
  // A routine left running would put a shorter beginning back on the label and raise
  // OnWritingEnded a second time.
  StopAllCoroutines();
  OnWritingEnded.Invoke();
}

void UITutorialInstruction::RemapReferences(const platform::CloneMap& map) {
  overlay = map.Map(overlay);
  instructionText = map.Map(instructionText);
  continueText = map.Map(continueText);
  // The copy starts without the listeners of its template, so whoever uses it connects its own.
  OnClicked.Clear();
  OnWritingEnded.Clear();
}

}  // namespace zelko
