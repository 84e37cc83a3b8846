/*
 * Spreads one on/off state over several widgets. Changes go through set_On, which stores the
 * state, pushes it to the targets and then raises the event; Start takes the push alone, so
 * showing the first state raises nothing. The targets find their widget on their own object on
 * first use and keep a reference to it.
 */
#include "ui/widgets/UISwitcher.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localize.h"
#include "platform/ui/Text.h"

namespace zelko {

void UISwitchColorTarget::set_On(bool value) {
  _on = value;
  if (!run_.image) run_.image = platform::Ref<platform::Image>(GetComponent<platform::Image>());
  if (platform::Image* image = run_.image.get()) image->set_color(value ? on : off);
}

void UISwitchImageTarget::set_On(bool value) {
  _on = value;
  if (!run_.image) run_.image = platform::Ref<platform::Image>(GetComponent<platform::Image>());
  if (platform::Image* image = run_.image.get()) image->set_sprite(value ? on : off);
}

void UISwitchTextTarget::set_On(bool value) {
  _on = value;
  // One search, found or not: a label added to the object later is not picked up.
  if (!run_.looked) {
    run_.looked = true;
    run_.target = platform::Ref<platform::Text>(GetComponent<platform::Text>());
    if (platform::Text* label = run_.target.get())
      run_.targetLoc = platform::Ref<platform::Localize>(label->GetComponent<platform::Localize>());
  }
  platform::Text* label = run_.target.get();
  if (!label) return;
  const std::string& shown = value ? on : off;
  if (platform::Localize* loc = run_.targetLoc.get()) loc->SetTerm(shown);
  else label->set_text(shown);
}

void UISwitcher::set_On(bool value) {
  if (value == on) return;
  // Stored before the push, so a target or handler that calls set_On with the same value returns
  // at once instead of looping.
  on = value;
  PushToTargets();
  OnSwitched.Invoke(on);
}

void UISwitcher::Toggle() {
  if (selfOff_) set_On(!on);
  else if (!on) set_On(true);
}

void UISwitcher::PushToTargets() {
  // The state and the list are copied first, so a target that changes either from its set_On does
  // not upset this pass.
  const bool state = on;
  for (const auto& target : std::vector<platform::Ref<UISwitchTarget>>(targets))
    if (UISwitchTarget* t = target.get()) t->set_On(state);
}

void UISwitcher::Start() { PushToTargets(); }

void UISwitcher::RemapReferences(const platform::CloneMap& map) {
  for (auto& target : targets) target = map.Map(target);
  OnSwitched.Clear();
}

platform::Button* UISwitcherButton::button() {
  if (!run_.button) run_.button = platform::Ref<platform::Button>(GetComponent<platform::Button>());
  return run_.button.get();
}

void UISwitcherButton::Start() {
  if (platform::Button* b = button())
    run_.click = b->onClick.Connect([self = platform::Ref<UISwitcherButton>(this)] {
      if (UISwitcherButton* s = self.get()) s->Toggle();
    });
}

}  // namespace zelko
