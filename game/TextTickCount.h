#pragma once
// Counts a money label up from 0 to a target in random steps, one step per frame once its delay has
// passed (measured in fixed time steps, not frame time), then raises onCountDone once.
#include "platform/Event.h"
#include "platform/GameObject.h"

class TextTickCount : public platform::Component {
 public:
  int scoreBonus = 0;
  float delayAnim = 0;
  int minMoneyStep = 0;
  int maxMoneyStep = 0;
  platform::Event<> onCountDone;
  float eslapedTime = 0;
  int currentScore = 0;
  bool isCount = false;

  void SetMoneyBonus(int money);
  void Update() override;
};
