#pragma once
// Makes the switchers on its object and below it mutually exclusive, like radio buttons: when it
// starts, the first one that is on stays on and the others go off; none may switch itself off, and
// switching one on switches the one that was on off.
#include <vector>

#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "ui/widgets/UISwitcher.h"

namespace zelko {

class UISwitcherGroup : public platform::CopyableComponent {
 public:
  // Filled when the group starts, in hierarchy order (inactive ones included).
  std::vector<platform::Ref<UISwitcher>> switchers;
  // The member that is on, or none.
  platform::Ref<UISwitcher> switcherOn;

  // A member changed; the group subscribes itself.
  void OnSwitched(UISwitcher* switcher);

  void Start() override;
  // Its members may outlive it.
  void OnDestroy() override { run_.members.clear(); }
  PLATFORM_CLONE_BY_COPY(UISwitcherGroup)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    std::vector<platform::Connection> members;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
