/*
 * Waits one frame in a coroutine, then tests the condition and the played record before asking the
 * manager to start the tutorial, so both are judged as they stand after the wait.
 */
#include "ui/tutorial/UITutorialTrigger.h"

#include "platform/Task.h"
#include "player/UserTutorial.h"
#include "ui/tutorial/TutorialAsset.h"
#include "ui/tutorial/TutorialManager.h"

namespace zelko {

void UITutorialTrigger::OnEnable() {
  if (activeOnStart) TriggerUpdate();
}

// Drops an attempt still waiting for its frame, so a trigger disabled in between starts nothing.
void UITutorialTrigger::OnDisable() { StopAllCoroutines(); }

void UITutorialTrigger::TriggerUpdate() {
  StartCoroutine([this]() -> platform::Task<void> {
    co_await platform::NextFrame();
    if (!CheckCondition()) co_return;
    UserTutorial* progress = UserTutorial::Ins();
    if (!progress || progress->IsTutorialPlayed(tutorialId.id)) co_return;
    if (auto* manager = TutorialManager::Ins()) manager->StartTutorial(tutorialId.id);
  });
}

bool UITutorialTrigger::CheckCondition() {
  const TutorialAsset* asset = TutorialAsset::Ins();
  const auto tutorial = asset ? asset->FindTutorial(tutorialId.id) : nullptr;
  // A dependency of -1 means none; for any other id, missing progress data makes the condition
  // fail.
  if (!tutorial || tutorial->dependOnTutorial == -1) return true;
  const UserTutorial* progress = UserTutorial::Ins();
  return progress && progress->IsTutorialPlayed(tutorial->dependOnTutorial);
}

}  // namespace zelko
