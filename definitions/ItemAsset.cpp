/*
 * Keeps the item list and answers lookups on it by id, name, kind and unlock condition. Init
 * derives itemMap and definitionItemsMap from the saved lists, so it has to run after loading and
 * before the queries that go through the kind lists. Lookups by id or name read the saved lists
 * directly and do not depend on Init.
 */
#include "definitions/ItemAsset.h"

#include <algorithm>

#include "core/util/RecordJson.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<ItemAsset> registrar("ItemAsset");
}  // namespace

void ItemAsset::Init() {
  definitionItemsMap.Clear();
  itemMap.clear();
  // The loop walks a copy because erasing from `items` while iterating over it would invalidate
  // the iterators. The copy also keeps a dropped item alive until the loop ends.
  const std::vector<ItemPtr> walk = items;
  for (const auto& item : walk) {
    // The kind is looked up in this asset, which is the one its items belong to.
    KindPtr kind = FindDefinition(item->definitionId);
    if (!kind) {
      // With items {A, B, C} and no kind for B, `items` ends as {A, C} and B enters neither map.
      std::erase(items, item);
      continue;
    }
    GetOrCreateList(kind).push_back(item);
    // When two items share an id, the later one takes this entry, while both stay in `items` and
    // in their kind lists.
    itemMap[item->id] = item;
  }
}

ItemAsset::KindPtr ItemAsset::FindDefinition(int32_t id) const {
  return data_detail::FirstById(definitions, id);
}

ItemAsset::KindPtr ItemAsset::FindDefinition(const std::string& name) const {
  return data_detail::FirstByName(definitions, name);
}

ItemAsset::ItemPtr ItemAsset::Find(int32_t id) const {
  return data_detail::FirstById(items, id);
}

std::shared_ptr<RandomDetail> ItemAsset::FindRandomDetail(int32_t itemRandomId) const {
  return data_detail::FirstById(itemRandoms, itemRandomId);
}

std::vector<ItemAsset::ItemPtr> ItemAsset::FindByDefinition(const KindPtr& definition, const Selector& selector) {
  if (!definition) return {};
  const auto& list = GetOrCreateList(definition);
  if (!selector) return list;
  std::vector<ItemPtr> out;
  for (const auto& item : list)
    if (selector(item)) out.push_back(item);
  return out;
}

// An unknown id resolves to a null kind, which the overload above turns into an empty list.
std::vector<ItemAsset::ItemPtr> ItemAsset::FindByDefinition(int32_t definitionId) {
  return FindByDefinition(FindDefinition(definitionId));
}

std::vector<ItemAsset::ItemPtr> ItemAsset::FindByDefinition(const std::string& itemDefinitionName,
                                                            const Selector& selector) {
  return FindByDefinition(FindDefinition(itemDefinitionName), selector);
}

// The condition is matched by pointer, so the caller must pass the very object the content holds;
// an equal copy finds nothing.
std::vector<ItemAsset::ItemPtr> ItemAsset::FindByUnlockCondition(
    const std::shared_ptr<UnlockConditionDetail>& condition) {
  std::vector<ItemPtr> out;
  if (!condition) return out;
  for (const auto& [kind, list] : definitionItemsMap) {
    // This also leaves out items that were given content through SetUnlockContent although their
    // kind is not unlocked by progress.
    if (!kind->unlockedByProgress) continue;
    for (const auto& item : list) {
      auto content = item->UnlockContent();
      if (content && content->UnlockCondition() == condition) out.push_back(item);
    }
  }
  return out;
}

// Returns the stored list itself, not a copy, which is what lets Init fill the map through
// push_back.
std::vector<ItemAsset::ItemPtr>& ItemAsset::GetOrCreateList(const KindPtr& definition) {
  return definitionItemsMap.GetOrCreate(definition);
}

void ItemAsset::Clear() {
  items.clear();
  definitionItemsMap.Clear();
}

// Which items go is decided by the kind's list and not by definitionId, so an item that Init has
// not mapped stays in `items`.
void ItemAsset::RemoveItemByDefinition(const KindPtr& definition) {
  if (!definition) return;
  const auto& list = GetOrCreateList(definition);
  std::erase_if(items, [&](const ItemPtr& item) { return std::find(list.begin(), list.end(), item) != list.end(); });
}

ZELKO_JSON_DEFINE(ItemAsset)

}  // namespace zelko
