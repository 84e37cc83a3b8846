#pragma once
// Reactions of a scene to single tutorial steps, registered with the tutorial manager while enabled.
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "ui/tutorial/TutorialManager.h"

namespace zelko {

class TutorialHandler : public platform::CopyableComponent {
 public:
  TutorialStepHandlers stepHandlers;

  // A handler of the step, added to the list.
  TutorialStepHandler& Add(TutorialStepId step);

  void OnEnable() override;
  void OnDisable() override;
  PLATFORM_CLONE_BY_COPY(TutorialHandler)
  // A copy reacts through handlers of its own.
  void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace zelko
