#pragma once
// The burst of money icons that flies to the money counter when the player is back at the menu.
// Its icon pool, start points and targets are not in the scene yet: a call shows nothing.
#include <cstdint>

#include "core/util/Singleton.h"
#include "game/GameMode.h"

enum class UIAnimationTarget : int32_t { Exp = 0, Money = 1 };

class UICurrencyMoveAnimation : public zelko::SingletonMono<UICurrencyMoveAnimation> {
 public:
  void DoCurrencyExplodeAnimtion(UIAnimationTarget type, int amount, GameMode beginPosType) {}
};
