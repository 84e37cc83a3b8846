#pragma once
// One owned item (`Item`) and one chest's key count (`ChestKey`) of the player's inventory. An item
// is an instance of the game class named like its kind; kinds without a class of their own use Item.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/RecordJson.h"
#include "definitions/ChestAsset.h"
#include "definitions/ItemDetail.h"
#include "definitions/RandomDetail.h"
#include "definitions/StatValue.h"
#include "platform/Object.h"
#include "player/Currency.h"
#include "player/DataObject.h"

namespace zelko {

class UserInventory;

class Item : public platform::Object, public DataObject<ItemDetail> {
 public:
  // Saved (with id and detailId).
  int64_t amount = 0;
  bool locked = false;
  std::map<int32_t, StatValue> stats;
  std::map<int32_t, uint8_t> enums;

  Item() = default;

  std::shared_ptr<ItemDetail> GetDetail() const override;

  int64_t Amount() const { return amount; }
  bool Locked() const { return locked; }
  // The kind of the item's definition; none while the definition is missing.
  std::shared_ptr<ItemDefinition> Definition() const;

  // Adds a signed amount, kept within 0 and a positive capacity, then notifies and raises the
  // inventory's events with the change actually made (onItemUpdated also when nothing changed).
  void AddAmount(int32_t value, UnitApplyType applyType = UnitApplyType::Single);
  // The item's own value; an integer -1 when it has none for that stat.
  StatValue GetStat(int32_t statId) const;
  // Stores the value, marks the inventory dirty and notifies; returns the stored value.
  StatValue SetStat(int32_t statId, StatValue value);
  // The item's own value as an integer; 0 when it has none.
  int32_t GetEnum(int32_t enumId) const;
  void SetEnum(int32_t enumId, uint8_t value);
  // The definition's attribute / reference with that id, or none.
  std::shared_ptr<AttributeDetail> Attr(int32_t attrId) const;
  std::shared_ptr<ReferenceDetail> Reference(int32_t attrId) const;
  // Clears `locked`, marks the inventory dirty and notifies.
  void Unlock();

  // The observer scopes of every change: the item class's full name and the item definition id.
  std::vector<std::string> Scopes() const;
  // This item as held by its owner.
  std::shared_ptr<Item> Self();

  // The saved fields; a class of a kind that keeps more overrides these (and calls the base).
  virtual void Write(nlohmann::json& out) const;
  virtual bool Read(const nlohmann::json& in, const json_io::Reader& at);

  template <class V>
  void Fields(V& v) {
    DataObject<ItemDetail>::Fields(v);
    v("amount", amount);
    v("locked", locked);
    v("stats", stats);
    v("enums", enums);
  }

  using DataObject<ItemDetail>::Init;
  // The plain item of a definition: its id is the definition id; savable stats from the definition.
  void Init(const ItemDetail& detail);
  // A distinct item: as Init, then `customId` as its id, or a random one when it is 0.
  void InitDistinct(const ItemDetail& detail, int32_t customId = 0);
  // These two neither notify nor mark anything dirty.
  void SetStats(const std::vector<DistinctStat>& distincts);
  void SetEnums(const std::vector<DistinctEnum>& distincts);
  void DirtyAndNotifyUpdate();

  // A new item of the class named like the kind (Item when the game has no such class).
  static std::shared_ptr<Item> MakeForKind(const std::string& kindName);
};

class ChestKey : public std::enable_shared_from_this<ChestKey> {
 public:
  // Saved.
  int32_t chestId = 0;
  int32_t amount = 0;

  // For loading.
  ChestKey() = default;
  explicit ChestKey(int32_t id) : chestId(id) {}

  int32_t ChestId() const { return chestId; }
  int32_t Amount() const { return amount; }
  // The chest definition, kept once found.
  std::shared_ptr<zelko::ChestDetail> ChestDetail() const;
  // Adds a signed amount, never below 0; marks the inventory dirty and notifies the chest id's scope,
  // then raises the key events when the count changed.
  void AddAmount(int32_t value, UnitApplyType applyType = UnitApplyType::Single);

  template <class V>
  void Fields(V& v) {
    v("chestId", chestId);
    v("amount", amount);
  }

 private:
  mutable std::shared_ptr<zelko::ChestDetail> chest_;
};

ZELKO_JSON(ChestKey)

}  // namespace zelko
