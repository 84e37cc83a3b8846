/*
 * Shows one of the two forms by switching the other off, and takes the chosen case in under its
 * target object.
 */
#include "game/PlayerCaseContainer.h"

#include <string>

#include "game/Case.h"

void PlayerCaseContainer::SetPersonalCase(Case* selectCase) {
  if (!selectCase || !targetCase) return;
  selectCase->gameObject()->SetParent(targetCase.get(), true);
}

void PlayerCaseContainer::ShowFirstType() {
  gameObject()->SetActive(true);
  if (secondType) secondType->SetActive(false);
  if (firstType) firstType->SetActive(true);
}

void PlayerCaseContainer::ShowSecondType(int caseNumber) {
  // The holder is activated here as in ShowFirstType, so either form can be shown first.
  gameObject()->SetActive(true);
  if (firstType) firstType->SetActive(false);
  if (secondType) secondType->SetActive(true);
  if (caseNumberTxt) caseNumberTxt->set_text(std::to_string(caseNumber));
}
