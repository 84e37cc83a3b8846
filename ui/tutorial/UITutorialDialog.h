#pragma once
// The dialog of a tutorial step: a header and a body. It reports when it has hidden, after its close
// animation when one is authored (an animator and a close trigger), at once otherwise.
#include <cstdint>
#include <string>

#include "platform/DelayedCall.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Animator;
class Text;
}  // namespace platform

namespace zelko {

class UITutorialDialog : public platform::CopyableComponent {
 public:
  platform::Ref<platform::Text> header;
  platform::Ref<platform::Text> content;
  // Optional: plays the close animation, which calls CloseAnimationDone at its end.
  platform::Ref<platform::Animator> animator;
  std::string closeTrigger = "Close";
  int32_t closeKey = 0;
  // The dialog has hidden.
  platform::Event<> OnHide;

  // Texts or "TXT_" terms.
  void Show(const std::string& headerText, const std::string& contentText);
  void Hide();
  // Hide after `seconds` of real time; the handle cancels it.
  platform::DelayedCall HideAfter(float seconds);
  void CloseAnimationDone();

  void Awake() override;
  PLATFORM_CLONE_BY_COPY(UITutorialDialog)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::DelayedCalls delayed;
  };
  platform::NotCopied<Run> run_;
};

// Writes a text on a label: the term of its localisation component when it carries one, else the
// translation of a "TXT_" term (or the text itself).
void ShowTextOrTerm(platform::Text* label, const std::string& textOrTerm);

}  // namespace zelko
