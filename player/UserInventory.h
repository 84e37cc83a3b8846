#pragma once
// What the player owns besides currencies. So far only the lookup of an owned item by id: the
// inventory holds what was put in `items`, which is nothing at start.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/Object.h"

namespace zelko {

class Item : public platform::Object {
 public:
  int32_t id = 0;
  int32_t detailId = 0;
  int64_t amount = 0;
  bool locked = false;

  int64_t Amount() const { return amount; }
  bool Locked() const { return locked; }
};

class UserInventory {
 public:
  // Every owned item by item id.
  std::unordered_map<int32_t, std::shared_ptr<Item>> items;

  // The one inventory; a fresh empty one after an engine reset.
  static UserInventory* Ins();

  // The owned item with that id as a T; none when not owned or not a T.
  template <class T>
  static std::shared_ptr<T> Find(int32_t itemId) {
    auto& owned = Ins()->items;
    auto it = owned.find(itemId);
    return it == owned.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }
};

}  // namespace zelko
