#pragma once
// What design data reads of the player's state: a stat's value (the layer a stat reaches, unlock
// conditions) and whether an item is owned and unlocked (random tables draw only those). The player
// data sits above design data, so it fills these at start (player/DesignLookups.cpp); until then a
// stat reads as 0 and nothing is owned.
#include <cstdint>
#include <functional>

#include "definitions/StatValue.h"

namespace zelko {

class PlayerLookup {
 public:
  using StatOf = std::function<StatValue(int32_t statId)>;
  using OwnsUnlocked = std::function<bool(int32_t itemId)>;

  // An empty function puts the neutral answer back.
  static void SetStat(StatOf stat);
  static void SetOwnsUnlocked(OwnsUnlocked owns);

  static StatValue Stat(int32_t statId);
  static bool OwnsUnlockedItem(int32_t itemId);
};

}  // namespace zelko
