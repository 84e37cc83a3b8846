/*
 * Keeps the player's items and chest keys in memory, in the save and in the cloud document. The
 * saved maps are the source, and the per-kind, locked and distinct maps are indexes over the same
 * item objects, so creating or removing an item has to touch the indexes along with the saved map.
 * Loading reads the records, drops items without a definition, creates missing plain items,
 * rebuilds the indexes and then subscribes the cloud writers. From there on, item and chest key
 * events become requests on the cloud document, while a sync copies its item values back into the
 * items held here.
 */
#include "player/UserInventory.h"

#include <algorithm>
#include <utility>

#include "core/config/GlobalConfig.h"
#include "core/util/RecordJson.h"
#include "platform/Log.h"
#include "platform/ui/FlowErrors.h"

namespace zelko {

namespace {

// Fills the first {0} of a message with the id; a text without the placeholder comes back
// unchanged.
std::string WithId(std::string text, int32_t id) {
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(id));
  return text;
}

}  // namespace

// ---- class-level operations ----

std::shared_ptr<ItemDetail> UserInventory::DetailOrThrow(int32_t itemDetailId) {
  // A missing asset ends in the same exception as an unknown id, so callers may use the result
  // without a null check.
  const ItemAsset* asset = ItemAsset::Ins();
  auto detail = asset ? asset->Find(itemDetailId) : nullptr;
  if (!detail) throw platform::NullReferenceException(WithId(kItemDetailIdMissing, itemDetailId));
  return detail;
}

UserInventory::ItemPtr UserInventory::CreateById(int32_t itemDetailId, int32_t customId) {
  // Resolved before the inventory is asked for, so an unknown id throws even when there is no
  // inventory to create in.
  auto detail = DetailOrThrow(itemDetailId);
  UserInventory* ins = Ins();
  return ins ? ins->CreateDistinct(detail, customId) : nullptr;
}

UserInventory::KeyPtr UserInventory::FindChestKey(int32_t chestId) {
  UserInventory* ins = Ins();
  if (!ins) return nullptr;
  const KeyPtr* found = ins->chestKeys.Find(chestId);
  return found ? *found : nullptr;
}

UserInventory::KeyPtr UserInventory::FindOrCreateChestKey(int32_t chestId) {
  UserInventory* ins = Ins();
  if (!ins) return nullptr;
  // The lookup inserts an empty pointer for a new chest, and the reference lets the next line fill
  // that very slot.
  KeyPtr& key = ins->chestKeys[chestId];
  if (!key) key = std::make_shared<ChestKey>(chestId);
  return key;
}

std::vector<UserInventory::KeyPtr> UserInventory::ChestKeys() const {
  std::vector<KeyPtr> out;
  out.reserve(chestKeys.size());
  for (const auto& [chestId, key] : chestKeys) out.push_back(key);
  return out;
}

// ---- lookups ----

UserInventory::ItemPtr UserInventory::FindById(int32_t itemId) const {
  const ItemPtr* found = items.Find(itemId);
  return found ? *found : nullptr;
}

const UserInventory::ItemList* UserInventory::KindList(const std::string& kindName) const {
  // Kinds are matched by name because the template callers know just the name of their C++ type.
  // The null return tells a kind with no list apart from one whose list is empty.
  for (const auto& [kind, list] : definitionItemMap)
    if (kind && kind->name == kindName) return list.get();
  return nullptr;
}

// Gives the kind's list, making it on first use. The list sits behind a shared pointer, so an item
// appended through the returned reference shows up in lockedItems too.
UserInventory::ItemList& UserInventory::KindListOf(const KindPtr& kind) {
  auto& list = definitionItemMap[kind];
  if (!list) list = std::make_shared<ItemList>();
  // A kind met after the load keeps the two maps sharing its list.
  if (kind && kind->unlockedByProgress && !lockedItems.Contains(kind)) lockedItems[kind] = list;
  return *list;
}

// An item that lacks the stat fails the test; absence is not read as zero.
bool UserInventory::Satify(const Item& item, const DistinctStat& stat) {
  const auto it = item.stats.find(stat.id);
  return it != item.stats.end() && it->second == StatValue(stat.value);
}

bool UserInventory::Satify(const Item& item, const DistinctEnum& value) {
  const auto it = item.enums.find(value.id);
  return it != item.enums.end() && it->second == value.value;
}

// Narrows a copy of the definition's items one wanted value at a time and returns the first
// survivor. An item may carry further values that were not asked for: wanting stat 1 = 5 also
// matches an item with stat 1 = 5 and stat 2 = 9.
UserInventory::ItemPtr UserInventory::FindByDetailInternal(int32_t detailId, const DistinctStats& stats,
                                                           const DistinctEnums& enums) const {
  // Without distinct values the plain item is meant; enum values alone choose among the distinct ones.
  if (stats.empty() && enums.empty()) return FindById(detailId);
  const ItemList* all = distinctItems.Find(detailId);
  if (!all || all->empty()) return nullptr;
  // Copied because the filters below erase from it, and the index itself has to stay whole.
  ItemList list = *all;
  for (const auto& stat : stats) {
    if (list.empty()) break;
    std::erase_if(list, [&](const ItemPtr& item) { return !item || !Satify(*item, stat); });
  }
  for (const auto& value : enums) {
    if (list.empty()) break;
    std::erase_if(list, [&](const ItemPtr& item) { return !item || !Satify(*item, value); });
  }
  return list.empty() ? nullptr : list.front();
}

// Same narrowing as FindByDetailInternal, but returns every match. Without stats the result is the
// plain item alone, or an empty list.
UserInventory::ItemList UserInventory::FindAllByDetailInternal(int32_t detailId, const DistinctStats& stats) const {
  if (stats.empty()) {
    if (ItemPtr plain = FindById(detailId)) return {plain};
    return {};
  }
  const ItemList* all = distinctItems.Find(detailId);
  if (!all) return {};
  ItemList list = *all;
  for (const auto& stat : stats)
    std::erase_if(list, [&](const ItemPtr& item) { return !item || !Satify(*item, stat); });
  return list;
}

// ---- creation ----

UserInventory::ItemPtr UserInventory::CreateInternal(const std::shared_ptr<ItemDetail>& detail) {
  // Creates the plain item of a definition. The lookups find it under the definition's own id,
  // which is why a definition has one plain item at most.
  const KindPtr kind = detail ? detail->Definition() : nullptr;
  if (!kind) {
    platform::Log::Error("Can not create an item of " + (detail ? detail->name : std::string("no definition")) +
                         ": its item kind does not exist");
    return nullptr;
  }
  ItemPtr item = Item::MakeForKind(kind->name);
  item->Init(*detail);
  items[item->id] = item;
  // Joins a distinct group that exists already but does not start one; whether a definition has a
  // group is settled by InitItems or CreateDistinct.
  if (ItemList* distinct = distinctItems.Find(detail->id)) distinct->push_back(item);
  KindListOf(kind).push_back(item);
  // Raised last, so a handler finds the new item in the maps already.
  onItemCreated.Invoke(item);
  return item;
}

// Creates a further item of a definition under its own id, where 0 asks for a random one. It does
// not raise onItemCreated, and the distinct values are left for the caller to set.
UserInventory::ItemPtr UserInventory::CreateDistinct(const std::shared_ptr<ItemDetail>& detail, int32_t customId) {
  const KindPtr kind = detail ? detail->Definition() : nullptr;
  if (!kind) {
    platform::Log::Error("Can not create an item of " + (detail ? detail->name : std::string("no definition")) +
                         ": its item kind does not exist");
    return nullptr;
  }
  // An id already taken keeps the item that holds it: nothing owned is replaced.
  if (customId != 0 && items.Contains(customId)) {
    platform::Log::Error(WithId("Item with Id {0} exists", customId));
    return nullptr;
  }
  ItemPtr item = Item::MakeForKind(kind->name);
  item->InitDistinct(*detail, customId);
  // A random id that happens to be taken is drawn again.
  while (customId == 0 && items.Contains(item->id)) item->InitDistinct(*detail);
  items[item->id] = item;
  distinctItems[detail->id].push_back(item);
  KindListOf(kind).push_back(item);
  return item;
}

UserInventory::ItemPtr UserInventory::FindOrCreatePlain(const std::shared_ptr<ItemDetail>& detail) {
  if (!detail) throw platform::NullReferenceException(kItemDetailNull);
  if (ItemPtr found = FindById(detail->id)) return found;
  return CreateInternal(detail);
}

UserInventory::ItemPtr UserInventory::FindOrCreateDistinct(const std::shared_ptr<ItemDetail>& detail,
                                                           const DistinctStats& distinctStats,
                                                           const DistinctEnums& distinctEnums) {
  if (!detail) throw platform::NullReferenceException(kItemDetailNull);
  // A partial match counts as found, so an existing item with extra values is returned rather than
  // a new one made.
  if (ItemPtr found = FindByDetailInternal(detail->id, distinctStats, distinctEnums)) return found;
  ItemPtr item = CreateDistinct(detail);
  if (!item) return nullptr;
  // Set after the item was indexed, which works because the indexes go by kind and definition, not
  // by stat or enum values.
  if (!distinctStats.empty()) item->SetStats(distinctStats);
  if (!distinctEnums.empty()) item->SetEnums(distinctEnums);
  return item;
}

// ---- removal and unlocks ----

void UserInventory::RemoveAllOfKind(const std::string& kindName) {
  KindPtr kind;
  for (const auto& [k, list] : definitionItemMap)
    if (k && k->name == kindName) kind = k;
  // Leaving here keeps KindListOf from adding an empty list for a kind that was not found.
  if (!kind) return;
  ItemList& list = KindListOf(kind);
  // The loop erases from the shared list, so it walks a copy; walking the list itself would
  // invalidate the iteration.
  const ItemList copy = list;
  for (const auto& item : copy) {
    std::erase(list, item);
    if (!item) continue;
    items.Erase(item->id);
    // Drops the definition's whole group at once, since its items share the kind being removed.
    // Repeating it for the next item of that definition finds nothing left to erase. Active
    // definitions get a plain item again from InitItems at the next load.
    distinctItems.Erase(item->detailId);
  }
  // Written with the next save, like every other change.
  if (!copy.empty()) dirty = true;
}

UserInventory::ItemList UserInventory::UnlockItems(const std::shared_ptr<UnlockConditionDetail>& unlockCondition) {
  ItemList unlocked;
  if (!unlockCondition) return unlocked;
  // Only kinds unlocked by progress are searched. Any missing link from item to definition to
  // content to condition leaves the item locked.
  for (const auto& [kind, list] : lockedItems) {
    if (!list) continue;
    for (const auto& item : *list) {
      if (!item || !item->locked) continue;
      const auto detail = item->Detail();
      const auto content = detail ? detail->UnlockContent() : nullptr;
      const auto condition = content ? content->UnlockCondition() : nullptr;
      if (condition && condition->id == unlockCondition->id) unlocked.push_back(item);
    }
  }
  // Unlocking waits until the search is over, so nothing it sets off can change the lists while
  // they are walked.
  for (const auto& item : unlocked) item->Unlock();
  return unlocked;
}

// ---- load ----

void UserInventory::InitItems() {
  const ItemAsset* asset = ItemAsset::Ins();
  // Ids are collected first because erasing during the walk would disturb it. An item whose
  // definition exists but is inactive is kept.
  std::vector<int32_t> stale;
  for (const auto& [id, item] : items) {
    const auto detail = item ? item->Detail() : nullptr;
    if (!detail || !detail->Definition()) stale.push_back(id);
  }
  for (int32_t id : stale) items.Erase(id);

  if (asset)
    for (const auto& detail : asset->items)
      if (detail && detail->active && !items.Contains(detail->id)) CreateInternal(detail);

  // CreateInternal has put the new items into these maps already; without clearing, the refill
  // would list them twice.
  definitionItemMap.Clear();
  lockedItems.Clear();
  distinctItems.Clear();
  for (const auto& [id, item] : items) {
    const KindPtr kind = item->Definition();
    auto& list = definitionItemMap[kind];
    if (!list) list = std::make_shared<ItemList>();
    list->push_back(item);
  }
  // Stores the same list pointer, not a copy, which is what keeps both maps in step later.
  for (const auto& [kind, list] : definitionItemMap)
    if (kind->unlockedByProgress) lockedItems[kind] = list;
  for (const auto& [kind, list] : definitionItemMap) {
    const bool hasDistinct =
        std::any_of(kind->stats.begin(), kind->stats.end(), [](const auto& stat) { return stat && stat->distinct; });
    if (!hasDistinct) continue;
    // Groups the kind's items by definition: items of definitions 3, 3 and 4 give a group of two
    // under 3 and a group of one under 4.
    OrderedMap<int32_t, ItemList> byDetail;
    for (const auto& item : *list) byDetail[item->detailId].push_back(item);
    for (auto& [detailId, group] : byDetail) distinctItems[detailId] = std::move(group);
  }
}

void UserInventory::OnLoad() {
  RemotableUserData::OnLoad();
  InitItems();
  if (GlobalConfig::Ins()->StoreRemoteData()) {
    // Subscribed after InitItems, so the plain items it creates do not each become a cloud request
    // through these handlers.
    onItemCreated.Add([this](const ItemPtr& item) { OnItemCreated(*item); });
    onItemUpdated.Add([this](const ItemPtr& item) { OnItemUpdated(*item); });
    onChestKeyUpdated.Add([this](const KeyPtr& key) { OnChestKeyUpdated(*key); });
  }
}

// ---- cloud document ----

void UserInventory::OnItemCreated(const Item& item) {
  // With saveLocally off the document is treated as absent, and nothing is written.
  FirestoreUserData* doc = saveLocally ? FindRemoteData() : nullptr;
  if (!doc) return;
  RemoteItem record(item);
  // The record goes into the local copy of the document as well as the request, so a later
  // OnItemUpdated finds it there. The map is keyed by the id as text.
  if (!doc->Items) doc->Items.emplace();
  (*doc->Items)[std::to_string(item.id)] = record;
  doc->AddRequest("Items", item.id, json_io::Write(record));
}

// Refreshes the amount, lock and stats of the document's record and leaves its other fields as
// they were. When the document has no record of the item, a fresh one built from the item is sent
// instead.
void UserInventory::OnItemUpdated(const Item& item) {
  FirestoreUserData* doc = saveLocally ? FindRemoteData() : nullptr;
  if (!doc) return;
  RemoteItem fresh(item);
  RemoteItem* record = &fresh;
  if (doc->Items)
    if (auto it = doc->Items->find(std::to_string(item.id)); it != doc->Items->end()) {
      record = &it->second;
      record->Amount = item.amount;
      record->Locked = item.locked;
      for (const auto& [statId, value] : item.stats) record->Stats[statId] = value.AsInt();
    }
  doc->AddRequest("Items", item.id, json_io::Write(*record));
}

void UserInventory::OnChestKeyUpdated(const ChestKey& key) {
  FirestoreUserData* doc = saveLocally ? FindRemoteData() : nullptr;
  if (!doc) return;
  RemoteChestKey fresh(key);
  RemoteChestKey* record = &fresh;
  if (doc->ChestKeys)
    if (auto it = doc->ChestKeys->find(std::to_string(key.chestId)); it != doc->ChestKeys->end()) {
      // Points into the document's map, so the new amount lands in the local copy and in the
      // request alike.
      record = &it->second;
      record->Amount = key.amount;
    }
  doc->AddRequest("ChestKeys", key.chestId, json_io::Write(*record));
}

void UserInventory::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc || !saveLocally) return;
  // A document without items counts as new and is filled from the device; otherwise its values
  // replace the local ones.
  if (!doc->Items) {
    OnRemoteDataCreated(doc);
    return;
  }
  for (const auto& [key, record] : *doc->Items) {
    const ItemPtr item = FindById(record.Id);
    if (!item) continue;
    // Assigned directly, without raising onItemUpdated, so values just received are not sent back
    // as requests.
    item->amount = record.Amount;
    item->locked = record.Locked;
    // Takes over stats the item already has; a stat id known to the record alone is skipped.
    for (const auto& [statId, value] : record.Stats)
      if (auto it = item->stats.find(statId); it != item->stats.end()) it->second = StatValue(value);
  }
}

void UserInventory::OnRemoteDataCreated(FirestoreUserData* doc) {
  if (!doc || !saveLocally) return;
  std::map<std::string, RemoteItem> itemRecords;
  for (const auto& [id, item] : items) itemRecords[std::to_string(id)] = RemoteItem(*item);
  std::map<std::string, RemoteChestKey> keyRecords;
  for (const auto& [chestId, key] : chestKeys) keyRecords[std::to_string(chestId)] = RemoteChestKey(*key);
  // Both requests are written before the maps are moved into the document, since a moved-from map
  // can no longer be relied on for its contents.
  doc->AddRequest("Items", json_io::Write(itemRecords));
  doc->AddRequest("ChestKeys", json_io::Write(keyRecords));
  doc->Items = std::move(itemRecords);
  doc->ChestKeys = std::move(keyRecords);
}

// ---- saved form ----

nlohmann::json UserInventory::ItemRecords::Write(const OrderedMap<int32_t, ItemPtr>& map) const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, item] : map) {
    if (!item) continue;
    nlohmann::json record;
    item->Write(record);
    list.push_back(std::move(record));
  }
  return list;
}

// Reads into a local map and hands it over at the end, so a bad record fails the read and leaves
// the caller's map untouched.
bool UserInventory::ItemRecords::Read(const nlohmann::json& j, OrderedMap<int32_t, ItemPtr>& out,
                                      const json_io::Reader& at) const {
  if (!j.is_array()) return at.Bad(json_io::Mismatch{json_io::Expected::List, j});
  OrderedMap<int32_t, ItemPtr> read;
  const ItemAsset* asset = ItemAsset::Ins();
  for (size_t i = 0; i < j.size(); ++i) {
    const json_io::Reader here = at.At(i);
    const auto& record = j[i];
    if (!record.is_object()) return here.Bad(json_io::Mismatch{json_io::Expected::Map, record});
    // The class of the item's kind; an item whose definition is gone reads as a plain item and is
    // dropped at load.
    Item probe;
    if (!probe.Read(record, here)) return false;
    const auto detail = asset ? asset->Find(probe.detailId) : nullptr;
    const auto kind = detail ? detail->Definition() : nullptr;
    ItemPtr item = kind ? Item::MakeForKind(kind->name) : std::make_shared<Item>();
    if (!item->Read(record, here)) return false;
    // The key comes from the item itself, so of two records with id 7 the later one is kept.
    read[item->id] = std::move(item);
  }
  out = std::move(read);
  return true;
}

nlohmann::json UserInventory::KeyRecords::Write(const OrderedMap<int32_t, KeyPtr>& map) const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [chestId, key] : map)
    if (key) list.push_back(json_io::Write(*key));
  return list;
}

bool UserInventory::KeyRecords::Read(const nlohmann::json& j, OrderedMap<int32_t, KeyPtr>& out,
                                     const json_io::Reader& at) const {
  std::vector<std::shared_ptr<ChestKey>> list;
  if (!json_io::Read(j, list, at)) return false;
  OrderedMap<int32_t, KeyPtr> read;
  // Empty entries are skipped, and a repeated chest id keeps its last record.
  for (auto& key : list)
    if (key) read[key->chestId] = std::move(key);
  out = std::move(read);
  return true;
}

void UserInventory::ToJson(nlohmann::json& out) const { WriteSaved(out, *this); }

void UserInventory::FromJson(const nlohmann::json& in) { ReadSaved(in, *this); }

}  // namespace zelko
