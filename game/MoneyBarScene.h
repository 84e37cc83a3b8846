#pragma once
// The screen that shows a money board: after a case opened it strikes the value and hands back to the
// game; from the game screen's button it shows the board with its back button.
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"

class GameController;
class MoneyBar;

class MoneyBarScene : public platform::Component {
 public:
  platform::Ref<platform::GameObject> buttonBack;
  platform::Ref<GameController> gameController;
  platform::Ref<MoneyBar> moneyBar;
  int caseValue = 0;

  void Show(MoneyBar* bar, int value);
  void ShowMoneyBarIngame(MoneyBar* bar);
  void HideMoneyBoard();

 private:
  void FindGameController();
  platform::DelayedCalls delayed_;
};
