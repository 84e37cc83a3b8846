#pragma once
// An item kind: its property definitions (from BaseObjectDefinition) and the defaults of its items.
#include <cstdint>
#include <memory>
#include <string>

#include "core/util/Record.h"
#include "definitions/BaseObjectDefinition.h"
#include "definitions/EngineRefs.h"
#include "definitions/ItemFilter.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

class ItemDetail;

enum class StorageType : int32_t { Single = 0, Several = 1 };
enum class ItemDrawMethod : int32_t { Table = 0, Card = 1 };

// The view component that shows one item; a view class copies itself for templates, e.g. with
// PLATFORM_CLONE_BY_COPY.
class UIItemDetail : public platform::CopyableComponent {
 public:
  virtual void SetItemDetail(std::shared_ptr<ItemDetail> item) = 0;
};

class ItemDefinition : public BaseObjectDefinition {
 public:
  bool sellInShop = false;
  bool unlockedByProgress = false;
  int32_t init = 0;
  int32_t capacity = -1;
  StorageType storageType = StorageType::Single;
  // Path of the item view's object template; its root carries a UIItemDetail.
  PrefabRef uiPrefab;
  ItemDrawMethod drawMethod = ItemDrawMethod::Table;
  ItemFilter itemFilter;
  bool showDisplayName = false;
  bool showInitAmount = false;
  bool showCapacity = false;
  std::string scriptableCastName;
  bool showExtended = false;

  ItemDefinition() = default;
  explicit ItemDefinition(std::string name) : BaseObjectDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(ItemDefinition)

  template <class V>
  void Fields(V& v) {
    BaseObjectDefinition::Fields(v);
    v("sellInShop", sellInShop);
    v("unlockedByProgress", unlockedByProgress);
    v("init", init);
    v("capacity", capacity);
    v("storageType", storageType);
    v("uiPrefab", uiPrefab);
    v("drawMethod", drawMethod);
    v("itemFilter", itemFilter);
    v("showDisplayName", showDisplayName);
    v("showInitAmount", showInitAmount);
    v("showCapacity", showCapacity);
    v("scriptableCastName", scriptableCastName);
    v("showExtended", showExtended);
  }
};

ZELKO_JSON(ItemDefinition)

}  // namespace zelko
