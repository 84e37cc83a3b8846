/*
 * Holds two replaceable callbacks through which design data asks about the player; a query gives a
 * neutral answer while its callback is empty.
 */
#include "definitions/PlayerLookup.h"

#include <utility>

namespace zelko {
namespace {

// Function-local, so the slot is constructed on first use, even during static initialization.
PlayerLookup::StatOf& StatSlot() {
  static PlayerLookup::StatOf stat;
  return stat;
}

PlayerLookup::OwnsUnlocked& OwnsSlot() {
  static PlayerLookup::OwnsUnlocked owns;
  return owns;
}

}  // namespace

void PlayerLookup::SetStat(StatOf stat) { StatSlot() = std::move(stat); }
void PlayerLookup::SetOwnsUnlocked(OwnsUnlocked owns) { OwnsSlot() = std::move(owns); }

StatValue PlayerLookup::Stat(int32_t statId) {
  const auto& stat = StatSlot();
  return stat ? stat(statId) : StatValue(0);
}

bool PlayerLookup::OwnsUnlockedItem(int32_t itemId) {
  const auto& owns = OwnsSlot();
  return owns && owns(itemId);
}

}  // namespace zelko
