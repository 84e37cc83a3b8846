/*
 * Keeps the amounts, stats and enums of owned items and the amounts of chest keys, and reports
 * changes through the player's inventory. A new value is stored in memory first; then the
 * inventory, if there is one, is marked dirty, notified and made to raise its events. Init fills
 * an item from its definition, and InitDistinct builds on it for items with an id of their own.
 * Init, SetStats and SetEnums report nothing themselves.
 */
#include "player/Item.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

#include "core/util/ClassFactoryHelper.h"
#include "definitions/ItemAsset.h"
#include "platform/ClassRegistry.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TypeName.h"
#include "player/UserInventory.h"

namespace zelko {

namespace {

constexpr int32_t kMaxRandomId = 2147483646;

int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::shared_ptr<ItemDetail> Item::GetDetail() const {
  const ItemAsset* asset = ItemAsset::Ins();
  return asset ? asset->Find(detailId) : nullptr;
}

std::shared_ptr<ItemDefinition> Item::Definition() const {
  const auto detail = Detail();
  return detail ? detail->Definition() : nullptr;
}

// typeid reads the object's real class, so an item of a derived class notifies under that class's
// name.
std::vector<std::string> Item::Scopes() const {
  return {platform::FullTypeName(typeid(*this)), std::to_string(detailId)};
}

std::shared_ptr<Item> Item::Self() { return std::static_pointer_cast<Item>(shared_from_this()); }

void Item::AddAmount(int32_t value, UnitApplyType applyType) {
  const auto detail = Detail();
  // With capacity 100, adding 10 to 95 stores 100 and reports +5; taking 30 from 20 stores 0 and
  // reports -20. Listeners get what really changed, not what was asked for. A capacity of 0 or
  // less means no limit.
  const int64_t cap = detail && detail->capacity > 0 ? detail->capacity : std::numeric_limits<int64_t>::max();
  const int64_t old = amount;
  // Summed in 64 bits: an amount near the top of the range does not wrap.
  const int64_t sum = old > 0 && value > std::numeric_limits<int64_t>::max() - old ? std::numeric_limits<int64_t>::max()
                                                                                   : old + value;
  amount = std::clamp<int64_t>(sum, 0, cap);
  UserInventory* inventory = UserInventory::Ins();
  if (!inventory) return;
  inventory->Notify(Scopes());
  // A change beyond 32 bits is reported at the limit of the range. A change of 0 raises neither
  // added nor removed, yet still raises updated.
  const int32_t change = Clamp32(amount - old);
  const auto self = Self();
  if (change > 0) inventory->onItemAdded.Invoke(self, change, applyType);
  if (change < 0) inventory->onItemRemoved.Invoke(self, change, applyType);
  inventory->onItemUpdated.Invoke(self);
  inventory->dirty = true;
}

StatValue Item::GetStat(int32_t statId) const {
  const auto it = stats.find(statId);
  return it == stats.end() ? StatValue(-1) : it->second;
}

StatValue Item::SetStat(int32_t statId, StatValue value) {
  stats[statId] = value;
  DirtyAndNotifyUpdate();
  return value;
}

int32_t Item::GetEnum(int32_t enumId) const {
  const auto it = enums.find(enumId);
  return it == enums.end() ? 0 : it->second;
}

void Item::SetEnum(int32_t enumId, uint8_t value) {
  enums[enumId] = value;
  DirtyAndNotifyUpdate();
}

std::shared_ptr<AttributeDetail> Item::Attr(int32_t attrId) const {
  const auto detail = Detail();
  return detail ? detail->Attr(attrId) : nullptr;
}

std::shared_ptr<ReferenceDetail> Item::Reference(int32_t attrId) const {
  const auto detail = Detail();
  return detail ? detail->Reference(attrId) : nullptr;
}

void Item::Unlock() {
  locked = false;
  DirtyAndNotifyUpdate();
}

void Item::DirtyAndNotifyUpdate() {
  UserInventory* inventory = UserInventory::Ins();
  if (!inventory) return;
  inventory->dirty = true;
  inventory->Notify(Scopes());
  inventory->onItemUpdated.Invoke(Self());
}

void Item::Init(const ItemDetail& detail) {
  id = detailId = detail.id;
  _detail.reset();
  amount = detail.initAmount;
  const auto kind = detail.Definition();
  locked = kind && kind->unlockedByProgress;
  for (const auto& stat : detail.stats) {
    // Stats are matched by name but kept under the kind's stat id, and only savable ones are
    // copied. Without a kind none are.
    if (!stat || !kind) continue;
    const auto definition = kind->FindStat(stat->name);
    if (definition && definition->savable) stats[definition->id] = stat->value;
  }
}

void Item::InitDistinct(const ItemDetail& detail, int32_t customId) {
  Init(detail);
  // Set after Init, which would write the definition's id over it. A customId of 0 asks for a
  // random id.
  id = customId != 0 ? customId : platform::Random::Range(0, kMaxRandomId + 1);
}

void Item::SetStats(const std::vector<DistinctStat>& distincts) {
  for (const auto& stat : distincts) stats[stat.id] = StatValue(stat.value);
}

void Item::SetEnums(const std::vector<DistinctEnum>& distincts) {
  for (const auto& value : distincts) enums[value.id] = value.value;
}

void Item::Write(nlohmann::json& out) const { json_io::WriteFields(out, const_cast<Item&>(*this)); }

bool Item::Read(const nlohmann::json& in, const json_io::Reader& at) { return json_io::ReadFieldsAt(in, *this, at); }

std::shared_ptr<Item> Item::MakeForKind(const std::string& kindName) {
  // A kind with no registered class quietly becomes a plain Item; a registered class that is not
  // an item does too, but logs an error. The result is never null.
  const auto module = ClassFactoryHelper::GetAssemblyNameContainingType(ClassFactoryHelper::kGameModule);
  if (module && platform::ClassRegistry::IsRegistered(*module, kindName)) {
    auto made = std::dynamic_pointer_cast<Item>(platform::ClassRegistry::Create(*module, kindName));
    if (made) return made;
    platform::Log::Error("Item kind " + kindName + ": its class is not an item; kept as a plain item");
  }
  return std::make_shared<Item>();
}

std::shared_ptr<zelko::ChestDetail> ChestKey::ChestDetail() const {
  if (!chest_)
    if (const ChestAsset* asset = ChestAsset::Ins()) chest_ = asset->Find(chestId);
  return chest_;
}

void ChestKey::AddAmount(int32_t value, UnitApplyType applyType) {
  const int32_t old = amount;
  // Keys have a floor of 0 but no capacity. The sum is made in 64 bits so that it cannot wrap
  // before it is clamped: 5 keys minus 8 gives 0, reported as -5.
  amount = Clamp32(std::max<int64_t>(0, int64_t{old} + value));
  UserInventory* inventory = UserInventory::Ins();
  if (!inventory) return;
  inventory->DirtyAndNotify(std::to_string(chestId));
  const int32_t change = amount - old;
  // By now the inventory is dirty and the chest's scope notified even for a change of 0; only the
  // events, updated included, are left out.
  if (change == 0) return;
  const auto self = shared_from_this();
  if (change > 0) inventory->onChestKeyAdded.Invoke(self, change, applyType);
  if (change < 0) inventory->onChestKeyRemoved.Invoke(self, change, applyType);
  inventory->onChestKeyUpdated.Invoke(self);
}

ZELKO_JSON_DEFINE(ChestKey)

}  // namespace zelko
