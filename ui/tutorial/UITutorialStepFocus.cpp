/*
 * Keeps the component registered with the tutorial manager from OnEnable to OnDisable, and answers
 * which steps it serves by searching a list of step ids built on first request.
 */
#include "ui/tutorial/UITutorialStepFocus.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "ui/tutorial/TutorialManager.h"

namespace zelko {

const std::vector<int32_t>& UITutorialStepFocus::StepIds() {
  if (!cache_.built) {
    // Set even when there are no entries; ids added to tutorialStepIds after the first call are
    // not picked up.
    cache_.built = true;
    for (const TutorialStepId& id : tutorialStepIds) cache_.stepIds.push_back(id.stepId);
  }
  return cache_.stepIds;
}

bool UITutorialStepFocus::ServesStep(int32_t stepId) {
  const auto& ids = StepIds();
  return std::find(ids.begin(), ids.end(), stepId) != ids.end();
}

void UITutorialStepFocus::Reset() {
  if (!button.get()) button = platform::Ref<platform::Button>(GetComponentInChildren<platform::Button>(true));
}

void UITutorialStepFocus::OnEnable() {
  if (auto* manager = TutorialManager::Ins()) manager->RegisterStepFocus(this);
}

void UITutorialStepFocus::OnDisable() {
  if (auto* manager = TutorialManager::Existing()) manager->UnregisterStepFocus(this);
}

void UITutorialStepFocus::OnDestroy() { OnDestroyed.Invoke(this); }

void UITutorialStepFocus::RemapReferences(const platform::CloneMap& map) {
  button = map.Map(button);
  // Listeners waiting for the original's destruction are not told about the clone's.
  OnDestroyed.Clear();
}

}  // namespace zelko
