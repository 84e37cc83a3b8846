#pragma once
// The game's currency counter: the full amount with "," separators and no sign.
#include "player/UICurrency.h"

class CustomUserCurrency : public zelko::UICurrency {
 public:
  void UpdateUI() override;
};
