#pragma once
// The game's items: item kinds, items, and weighted random tables, with maps by item id and by kind.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/Record.h"
#include "definitions/DesignAsset.h"
#include "definitions/ItemDefinition.h"
#include "definitions/ItemDetail.h"
#include "definitions/OrderedMap.h"
#include "definitions/RandomDetail.h"
#include "definitions/UnlockContentAsset.h"

namespace zelko {

class ItemAsset : public DesignAsset<ItemAsset> {
 public:
  using ItemPtr = std::shared_ptr<ItemDetail>;
  using KindPtr = std::shared_ptr<ItemDefinition>;
  using Selector = std::function<bool(const ItemPtr&)>;

  std::vector<KindPtr> definitions;
  std::vector<ItemPtr> items;
  std::vector<std::shared_ptr<RandomDetail>> itemRandoms;
  // Not saved; filled by Init.
  std::unordered_map<int32_t, ItemPtr> itemMap;
  OrderedMap<KindPtr, std::vector<ItemPtr>> definitionItemsMap;

  // Maps the items by id and by kind; an item whose kind does not exist is dropped.
  void Init();

  KindPtr FindDefinition(int32_t id) const;
  KindPtr FindDefinition(const std::string& name) const;
  ItemPtr Find(int32_t id) const;
  std::shared_ptr<RandomDetail> FindRandomDetail(int32_t itemRandomId) const;

  // A new list of the kind's items in `items` order, filtered by `selector` when given.
  std::vector<ItemPtr> FindByDefinition(const KindPtr& definition, const Selector& selector = {});
  std::vector<ItemPtr> FindByDefinition(int32_t definitionId);
  std::vector<ItemPtr> FindByDefinition(const std::string& itemDefinitionName, const Selector& selector = {});
  // The items of kinds unlocked by progress whose unlock content has `condition` as its condition.
  std::vector<ItemPtr> FindByUnlockCondition(const std::shared_ptr<UnlockConditionDetail>& condition);

  std::vector<ItemPtr>& GetOrCreateList(const KindPtr& definition);
  void Clear();
  void RemoveItemByDefinition(const KindPtr& definition);

  template <class V>
  void Fields(V& v) {
    v("definitions", definitions);
    v("items", items);
    v("itemRandoms", itemRandoms);
  }
};

ZELKO_JSON(ItemAsset)

}  // namespace zelko
