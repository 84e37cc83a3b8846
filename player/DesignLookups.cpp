// The player's state as design data reads it (definitions/PlayerLookup.h), installed at start.
#include "definitions/PlayerLookup.h"
#include "player/UserData.h"
#include "player/UserInventory.h"

namespace zelko {
namespace {

const bool kInstalled = [] {
  PlayerLookup::SetStat([](int32_t statId) { return UserData::Stat(statId); });
  PlayerLookup::SetOwnsUnlocked([](int32_t itemId) {
    const auto owned = UserInventory::Find<Item>(itemId);
    return owned && !owned->Locked();
  });
  return true;
}();

}  // namespace
}  // namespace zelko
