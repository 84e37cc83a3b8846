#pragma once
// What the player owns besides currencies: one Item per owned item (several for the items of a kind
// told apart by distinct stat or enum values) and one ChestKey count per chest. Mirrored into the
// cloud document's "Items" and "ChestKeys". Most operations are class-level and act on Ins().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/ItemAsset.h"
#include "definitions/OrderedMap.h"
#include "definitions/RandomDetail.h"
#include "definitions/UnlockContentAsset.h"
#include "platform/Event.h"
#include "platform/TypeName.h"
#include "player/FirestoreUserData.h"
#include "player/Item.h"
#include "player/LocalData.h"
#include "player/RemotableUserData.h"

namespace zelko {

class UserInventory : public RemotableUserData<FirestoreUserData> {
 public:
  using ItemPtr = std::shared_ptr<Item>;
  using ItemList = std::vector<ItemPtr>;
  using KindPtr = std::shared_ptr<ItemDefinition>;
  using KeyPtr = std::shared_ptr<ChestKey>;
  using DistinctStats = std::vector<DistinctStat>;
  using DistinctEnums = std::vector<DistinctEnum>;

  static constexpr const char* kItemDetailIdMissing = "Can not FindOrCreate. ItemDetailId {0} is not exist in assets";
  static constexpr const char* kItemDetailNull = "Can not FindOrCreate. ItemDetail is null.";

  // Saved: every owned item by its id, every chest key by chest id.
  OrderedMap<int32_t, ItemPtr> items;
  OrderedMap<int32_t, KeyPtr> chestKeys;
  // Not saved, rebuilt at load: the items of each kind (kinds in first-seen order); the same lists for
  // the kinds unlocked by progress; the items of each definition of a kind with a distinct stat.
  OrderedMap<KindPtr, std::shared_ptr<ItemList>> definitionItemMap;
  OrderedMap<KindPtr, std::shared_ptr<ItemList>> lockedItems;
  OrderedMap<int32_t, ItemList> distinctItems;

  // `amount` is the change actually made (negative for a removal).
  platform::Event<const ItemPtr&, int32_t, UnitApplyType> onItemAdded;
  platform::Event<const ItemPtr&, int32_t, UnitApplyType> onItemRemoved;
  // A plain item was created; an item changed.
  platform::Event<const ItemPtr&> onItemCreated;
  platform::Event<const ItemPtr&> onItemUpdated;
  // Raised by the unlock watcher with the items it unlocked.
  platform::Event<const ItemList&> onItemsUnlocked;
  platform::Event<const KeyPtr&, int32_t, UnitApplyType> onChestKeyAdded;
  platform::Event<const KeyPtr&, int32_t, UnitApplyType> onChestKeyRemoved;
  platform::Event<const KeyPtr&> onChestKeyUpdated;

  // None once the app is quitting.
  static UserInventory* Ins() { return LocalData::Get<UserInventory>(); }

  // A new distinct item of the definition (with `customId`, or a random id for 0), as T: none when the
  // new item is not a T. platform::NullReferenceException kItemDetailIdMissing for an unknown id.
  template <class T = Item>
  static std::shared_ptr<T> Create(int32_t itemDetailId, int32_t customId = 0) {
    return std::dynamic_pointer_cast<T>(CreateById(itemDetailId, customId));
  }
  template <class T = Item>
  static std::shared_ptr<T> Create(const std::shared_ptr<ItemDetail>& detail, int32_t customId = 0) {
    UserInventory* ins = Ins();
    return ins ? std::dynamic_pointer_cast<T>(ins->CreateDistinct(detail, customId)) : nullptr;
  }

  // The item with that id as T, or none.
  template <class T = Item>
  static std::shared_ptr<T> Find(int32_t itemId) {
    UserInventory* ins = Ins();
    return ins ? std::dynamic_pointer_cast<T>(ins->FindById(itemId)) : nullptr;
  }

  // The items of the kind named like T, in kind-list order (those that are a T and pass the
  // predicate); none when no item of such a kind is held.
  template <class T = Item>
  static std::optional<std::vector<std::shared_ptr<T>>> FindAll(
      const std::function<bool(const std::shared_ptr<T>&)>& predicate = {}) {
    UserInventory* ins = Ins();
    const ItemList* list = ins ? ins->KindList(platform::SimpleTypeName<T>()) : nullptr;
    if (!list) return std::nullopt;
    std::vector<std::shared_ptr<T>> out;
    for (const auto& item : *list)
      if (auto typed = std::dynamic_pointer_cast<T>(item); typed && (!predicate || predicate(typed)))
        out.push_back(std::move(typed));
    return out;
  }

  // The item of the definition with those distinct values; the plain item without distinct stats.
  template <class T = Item>
  static std::shared_ptr<T> FindByDetail(int32_t detailId, const DistinctStats& distincts) {
    return FindByDetail<T>(detailId, distincts, DistinctEnums{});
  }
  template <class T = Item>
  static std::shared_ptr<T> FindByDetail(int32_t detailId, const DistinctEnums& distincts) {
    return FindByDetail<T>(detailId, DistinctStats{}, distincts);
  }
  template <class T = Item>
  static std::shared_ptr<T> FindByDetail(int32_t detailId, const DistinctStats& distinctStats,
                                         const DistinctEnums& distinctEnums) {
    UserInventory* ins = Ins();
    return ins ? std::dynamic_pointer_cast<T>(ins->FindByDetailInternal(detailId, distinctStats, distinctEnums))
               : nullptr;
  }

  // The plain item of the definition, created when missing. The by-id forms throw
  // platform::NullReferenceException kItemDetailIdMissing for an unknown id.
  template <class T = Item>
  static std::shared_ptr<T> FindOrCreate(int32_t itemDetailId) {
    return FindOrCreate<T>(DetailOrThrow(itemDetailId));
  }
  template <class T = Item>
  static std::shared_ptr<T> FindOrCreate(const std::shared_ptr<ItemDetail>& detail) {
    UserInventory* ins = Ins();
    return ins ? std::dynamic_pointer_cast<T>(ins->FindOrCreatePlain(detail)) : nullptr;
  }
  // The item with those distinct values, created with a random id when missing. The detail forms
  // throw platform::NullReferenceException kItemDetailNull for no detail.
  template <class T = Item>
  static std::shared_ptr<T> FindOrCreate(int32_t itemDetailId, const DistinctStats& distincts) {
    return FindOrCreate<T>(DetailOrThrow(itemDetailId), distincts, DistinctEnums{});
  }
  template <class T = Item>
  static std::shared_ptr<T> FindOrCreate(int32_t itemDetailId, const DistinctEnums& distinctEnums) {
    return FindOrCreate<T>(DetailOrThrow(itemDetailId), DistinctStats{}, distinctEnums);
  }
  template <class T = Item>
  static std::shared_ptr<T> FindOrCreate(int32_t itemDetailId, const DistinctStats& distinctStats,
                                         const DistinctEnums& distinctEnums) {
    return FindOrCreate<T>(DetailOrThrow(itemDetailId), distinctStats, distinctEnums);
  }
  template <class T = Item>
  static std::shared_ptr<T> FindOrCreate(const std::shared_ptr<ItemDetail>& detail, const DistinctStats& distinctStats) {
    return FindOrCreate<T>(detail, distinctStats, DistinctEnums{});
  }
  template <class T = Item>
  static std::shared_ptr<T> FindOrCreate(const std::shared_ptr<ItemDetail>& detail, const DistinctEnums& distinctEnums) {
    return FindOrCreate<T>(detail, DistinctStats{}, distinctEnums);
  }
  template <class T = Item>
  static std::shared_ptr<T> FindOrCreate(const std::shared_ptr<ItemDetail>& detail, const DistinctStats& distinctStats,
                                         const DistinctEnums& distinctEnums) {
    UserInventory* ins = Ins();
    return ins ? std::dynamic_pointer_cast<T>(ins->FindOrCreateDistinct(detail, distinctStats, distinctEnums))
               : nullptr;
  }

  // Drops every item of the kind named like T; marks the inventory dirty when it dropped any.
  template <class T = Item>
  static void RemoveAll() {
    if (UserInventory* ins = Ins()) ins->RemoveAllOfKind(platform::SimpleTypeName<T>());
  }

  // The key count of the chest, or none.
  static KeyPtr FindChestKey(int32_t chestId);
  // The key count, made with 0 and stored when missing (no dirty mark, no event).
  static KeyPtr FindOrCreateChestKey(int32_t chestId);

  // A new list of every chest key.
  std::vector<KeyPtr> ChestKeys() const;
  // Unlocks the locked items whose unlock content has this condition; returns them.
  ItemList UnlockItems(const std::shared_ptr<UnlockConditionDetail>& unlockCondition);

  // Saved as lists of records; an item is read back as the class of its kind.
  struct ItemRecords {
    nlohmann::json Write(const OrderedMap<int32_t, ItemPtr>& map) const;
    bool Read(const nlohmann::json& j, OrderedMap<int32_t, ItemPtr>& out, const json_io::Reader& at) const;
  };
  struct KeyRecords {
    nlohmann::json Write(const OrderedMap<int32_t, KeyPtr>& map) const;
    bool Read(const nlohmann::json& j, OrderedMap<int32_t, KeyPtr>& out, const json_io::Reader& at) const;
  };

  template <class V>
  void Fields(V& v) {
    RemotableUserData::Fields(v);
    v("items", items, ItemRecords{});
    v("chestKeys", chestKeys, KeyRecords{});
  }
  void ToJson(nlohmann::json& out) const override;
  void FromJson(const nlohmann::json& in) override;

 protected:
  void OnLoad() override;
  void OnRemoteDataSync(FirestoreUserData* remoteData) override;
  void OnRemoteDataCreated(FirestoreUserData* remoteData) override;

 private:
  static std::shared_ptr<ItemDetail> DetailOrThrow(int32_t itemDetailId);
  static ItemPtr CreateById(int32_t itemDetailId, int32_t customId);

  void InitItems();
  ItemPtr FindById(int32_t itemId) const;
  const ItemList* KindList(const std::string& kindName) const;
  ItemPtr CreateInternal(const std::shared_ptr<ItemDetail>& detail);
  ItemPtr CreateDistinct(const std::shared_ptr<ItemDetail>& detail, int32_t customId = 0);
  ItemPtr FindOrCreatePlain(const std::shared_ptr<ItemDetail>& detail);
  ItemPtr FindOrCreateDistinct(const std::shared_ptr<ItemDetail>& detail, const DistinctStats& distinctStats,
                               const DistinctEnums& distinctEnums);
  ItemPtr FindByDetailInternal(int32_t detailId, const DistinctStats& stats, const DistinctEnums& enums) const;
  ItemList FindAllByDetailInternal(int32_t detailId, const DistinctStats& stats) const;
  static bool Satify(const Item& item, const DistinctStat& stat);
  static bool Satify(const Item& item, const DistinctEnum& value);
  void RemoveAllOfKind(const std::string& kindName);
  ItemList& KindListOf(const KindPtr& kind);

  // Cloud writers.
  void OnItemCreated(const Item& item);
  void OnItemUpdated(const Item& item);
  void OnChestKeyUpdated(const ChestKey& key);
};

}  // namespace zelko
