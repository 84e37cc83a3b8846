#pragma once
// The header over the case board.
#include "platform/GameObject.h"

class ChooseCaseScene : public platform::Component {
 public:
  platform::Ref<platform::GameObject> followCaseTitle;
  platform::Ref<platform::GameObject> selectCaseTitle;
  platform::Ref<platform::GameObject> popUp;

  // Shows the header with the "select a case" title.
  void WaitForChooseCase() {
    gameObject()->SetActive(true);
    if (followCaseTitle) followCaseTitle->SetActive(false);
    if (selectCaseTitle) selectCaseTitle->SetActive(true);
  }
};
