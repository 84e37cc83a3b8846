/*
 * Writes a winning amount, formatted by GameUIManager, into the popup's label, and does nothing
 * when the label is gone.
 */
#pragma once
// The text of the winning popup.
#include "game/GameUIManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"

class WinningPopupScene : public platform::Component {
 public:
  platform::Ref<platform::Text> winningMoney;

  void SetWinningMoney(int value) {
    if (auto* label = winningMoney.get()) label->set_text(GameUIManager::FormatMoney(value, true));
  }
};
