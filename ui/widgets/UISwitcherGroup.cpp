#include "ui/widgets/UISwitcherGroup.h"

namespace zelko {

void UISwitcherGroup::Start() {
  run_.members.clear();
  switchers.clear();
  for (UISwitcher* s : gameObject()->GetComponentsInChildren<UISwitcher>(true))
    switchers.push_back(platform::Ref<UISwitcher>(s));
  switcherOn.reset();
  for (const auto& s : switchers)
    if (s && s->On()) {
      switcherOn = s;
      break;
    }
  for (const auto& member : switchers) {
    UISwitcher* s = member.get();
    if (!s) continue;
    if (!(switcherOn == s)) s->set_On(false);
    s->set_SelfOff(false);
    // Added after the switch-offs above, so they do not reach the group.
    run_.members.push_back(s->OnSwitched.Connect([self = platform::Ref<UISwitcherGroup>(this), member](bool) {
      UISwitcherGroup* group = self.get();
      UISwitcher* changed = member.get();
      if (group && changed) group->OnSwitched(changed);
    }));
  }
}

void UISwitcherGroup::OnSwitched(UISwitcher* switcher) {
  if (!switcher || !switcher->On()) return;
  // Switching the previous one off tells the group too, which ignores a member that went off.
  if (UISwitcher* previous = switcherOn.get(); previous && previous != switcher) previous->set_On(false);
  switcherOn = platform::Ref<UISwitcher>(switcher);
}

void UISwitcherGroup::RemapReferences(const platform::CloneMap& map) {
  switchers.clear();
  switcherOn.reset();
}

}  // namespace zelko
