/*
 * Hands its step handlers to the tutorial manager on enable and withdraws them on disable; one
 * added while enabled waits for the next OnEnable.
 */
#include "ui/tutorial/TutorialHandler.h"

namespace zelko {

TutorialStepHandler& TutorialHandler::Add(TutorialStepId step) {
  auto handler = std::make_shared<TutorialStepHandler>();
  handler->tutorialStep = step;
  stepHandlers.push_back(handler);
  return *handler;
}

void TutorialHandler::OnEnable() {
  if (auto* manager = TutorialManager::Ins()) manager->RegisterHandlers(stepHandlers);
}

void TutorialHandler::OnDisable() {
  if (auto* manager = TutorialManager::Existing()) manager->UnregisterHandlers(stepHandlers);
}

void TutorialHandler::RemapReferences(const platform::CloneMap&) {
  // The copied list still points to the original's handlers, so each is replaced by a copy.
  for (auto& handler : stepHandlers)
    if (handler) handler = std::make_shared<TutorialStepHandler>(*handler);
}

}  // namespace zelko
