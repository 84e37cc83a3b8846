/*
 * Fills the two labels and shows the dialog, and hides it either through the close trigger of the
 * animator or at once. Both ways end in CloseAnimationDone, which deactivates the object and
 * raises OnHide.
 */
#include "ui/tutorial/UITutorialDialog.h"

#include "core/util/StringExt.h"
#include "platform/Animator.h"
#include "platform/ui/Localize.h"
#include "platform/ui/Text.h"

namespace zelko {

void ShowTextOrTerm(platform::Text* label, const std::string& textOrTerm) {
  if (!label) return;
  if (auto* localize = label->GetComponent<platform::Localize>()) localize->SetTerm(textOrTerm);
  else label->set_text(StringExt::ToLocalized(textOrTerm));
}

void UITutorialDialog::Awake() {
  run_.delayed.Bind(this);
  // The hash is taken once here, so a closeTrigger changed after Awake does not change what Hide
  // fires.
  closeKey = platform::Animator::StringToHash(closeTrigger);
}

void UITutorialDialog::Show(const std::string& headerText, const std::string& contentText) {
  ShowTextOrTerm(header.get(), headerText);
  ShowTextOrTerm(content.get(), contentText);
  if (auto* object = gameObject()) object->SetActive(true);
}

void UITutorialDialog::Hide() {
  if (auto* anim = animator.get(); anim && !closeTrigger.empty()) {
    anim->SetTrigger(closeKey);
    return;
  }
  CloseAnimationDone();
}

platform::DelayedCall UITutorialDialog::HideAfter(float seconds) {
  // The call can come before Awake has bound the timers, so they are bound on demand.
  if (!run_.delayed.owner()) run_.delayed.Bind(this);
  return run_.delayed.DelayRealtime(seconds, [this] { Hide(); });
}

void UITutorialDialog::CloseAnimationDone() {
  // Deactivated before OnHide, so a listener that shows the dialog again is not undone.
  if (auto* object = gameObject()) object->SetActive(false);
  OnHide.Invoke();
}

void UITutorialDialog::RemapReferences(const platform::CloneMap& map) {
  header = map.Map(header);
  content = map.Map(content);
  animator = map.Map(animator);
  OnHide.Clear();
}

}  // namespace zelko
