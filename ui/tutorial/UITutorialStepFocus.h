#pragma once
// A focus target of tutorial steps: a button or an area that the steps it names point at. It registers
// with the tutorial manager while enabled; the step that begins while it is registered focuses it, and
// its button's presses count towards closing the step.
#include <cstdint>
#include <vector>

#include "core/util/Ids.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
}

namespace zelko {

class UITutorialStepFocus : public platform::CopyableComponent {
 public:
  // Pressed to go on.
  platform::Ref<platform::Button> button;
  // Size of the focus when the marker has no rectangle (an object of the scene, not of a canvas).
  platform::Vector2 size{};
  std::vector<TutorialStepId> tutorialStepIds;
  platform::Event<UITutorialStepFocus*> OnDestroyed;

  // The step id of each entry, read once on first use.
  const std::vector<int32_t>& StepIds();
  bool ServesStep(int32_t stepId);

  // Takes the first button on its object or below when none is set (an authoring aid).
  void Reset();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  PLATFORM_CLONE_BY_COPY(UITutorialStepFocus)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Cache {
    bool built = false;
    std::vector<int32_t> stepIds;
  };
  platform::NotCopied<Cache> cache_;
};

}  // namespace zelko
