#pragma once
// A ten-second countdown label of the banker's screen; it starts again each time it is shown and
// raises onTimeOut once when it reaches zero.
#include "platform/Event.h"
#include "platform/GameObject.h"

class DealTimer : public platform::Component {
 public:
  float time = 10;
  float eslapedTime = 0;
  bool isCounting = false;
  platform::Event<> onTimeOut;

  void OnEnable() override;
  void Update() override;
};
