#include "player/UserInventory.h"

#include "platform/Application.h"

namespace zelko {

UserInventory* UserInventory::Ins() {
  static UserInventory inventory;
  static const bool hooked = [] {
    platform::Application::AddResetHook([] { inventory.items.clear(); });
    return true;
  }();
  (void)hooked;
  return &inventory;
}

}  // namespace zelko
