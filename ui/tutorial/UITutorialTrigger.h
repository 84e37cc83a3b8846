#pragma once
// Starts a tutorial one frame after it is enabled (with activeOnStart) or asked (TriggerUpdate), when the
// player has not played it yet and its condition holds: by default, that the tutorial it depends on has
// been played.
#include "core/util/Ids.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

class UITutorialTrigger : public platform::CopyableComponent {
 public:
  bool activeOnStart = false;
  TutorialId tutorialId;

  void TriggerUpdate();
  // Holds for an unknown tutorial, one without dependency, and one whose dependency was played.
  virtual bool CheckCondition();

  void OnEnable() override;
  void OnDisable() override;
  PLATFORM_CLONE_BY_COPY(UITutorialTrigger)
};

}  // namespace zelko
