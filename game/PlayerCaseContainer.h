#pragma once
// The holder of the player's personal case beside the board, with its two display forms.
#include "platform/GameObject.h"
#include "platform/ui/Text.h"

class Case;

class PlayerCaseContainer : public platform::Component {
 public:
  platform::Ref<platform::GameObject> firstType;
  platform::Ref<platform::GameObject> secondType;
  platform::Ref<platform::Text> caseNumberTxt;
  platform::Ref<platform::GameObject> targetCase;

  // The case goes under `targetCase`, keeping its place on screen.
  void SetPersonalCase(Case* selectCase);
  void ShowFirstType();
  void ShowSecondType(int caseNumber);
};
