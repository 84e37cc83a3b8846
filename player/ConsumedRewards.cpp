/*
 * Builds display records of rewards, with a name, icon and amount copied out of the currency, item
 * or chest when the record is made, and a list that searches and prints them. Each specialised
 * constructor sets `Type`, which the list's searches compare. Missing sources give empty text
 * instead of failing.
 */
#include "player/ConsumedRewards.h"

#include <utility>

#include "player/UserData.h"

namespace zelko {

ConsumedReward::ConsumedReward(std::string name, int32_t amount) : Amount(amount), Name(std::move(name)) {}

ConsumedReward::ConsumedReward(std::string name, SpriteRef icon, int32_t amount)
    : Icon(std::move(icon)), Amount(amount), Name(std::move(name)) {}

ConsumedReward::ConsumedReward(std::string name, UIItemDetail* prefab, int32_t amount)
    : Prefab(prefab), Amount(amount), Name(std::move(name)) {}

std::string ConsumedReward::ToString() const { return Name + "\t" + std::to_string(Amount); }

// `currency` is copied, not moved, into the second argument: arguments have no fixed evaluation
// order, and the first one still reads it.
CurrencyConsumedReward::CurrencyConsumedReward(std::shared_ptr<zelko::Currency> currency, int32_t fund)
    : CurrencyConsumedReward(currency ? currency->Icon() : SpriteRef(), currency, fund) {}

CurrencyConsumedReward::CurrencyConsumedReward(SpriteRef icon, std::shared_ptr<zelko::Currency> currency, int32_t fund)
    : Currency(std::move(currency)) {
  Type = RewardType::Currency;
  Name = Currency ? Currency->Name() : std::string();
  Icon = std::move(icon);
  Amount = fund;
}

std::string CurrencyConsumedReward::ToString() const {
  return "Currency: " + (Currency ? Currency->Name() : std::string()) + "\t" + std::to_string(Amount);
}

ItemConsumedReward::ItemConsumedReward(std::shared_ptr<zelko::Item> item, int32_t amount) : Item(std::move(item)) {
  Type = RewardType::Item;
  Amount = amount;
  // Without an item or its definition, the name, icon and prefab stay as the base constructed
  // them; type and amount are already set.
  if (const auto detail = Item ? Item->Detail() : nullptr) {
    Name = detail->name;
    Icon = detail->icon;
    Prefab = detail->UIPrefab();
  }
}

std::string ItemConsumedReward::ToString() const {
  // Looked up again, so the text follows the definition, not the stored `Name`.
  const auto detail = Item ? Item->Detail() : nullptr;
  return "Item: " + (detail ? detail->name : std::string()) + " - " + std::to_string(Amount);
}

ChestKeyConsumedReward::ChestKeyConsumedReward(SpriteRef icon, std::shared_ptr<ChestDetail> chest, int32_t amount)
    : Chest(std::move(chest)) {
  Type = RewardType::Chest;
  Name = Chest ? Chest->displayName : std::string();
  Icon = std::move(icon);
  Amount = amount;
}

std::string ChestKeyConsumedReward::ToString() const {
  return "Chest Key: " + (Chest ? Chest->name : std::string()) + "\t" + std::to_string(Amount);
}

StatConsumedReward::StatConsumedReward(int32_t statId, int32_t value) : StatId(statId), Value(value) {
  // The number is held in `Value`; `Amount` and `Name` are not set here.
  Type = RewardType::Stat;
}

std::string StatConsumedReward::ToString() const {
  return "User Stat: " + UserData::GetStatName(StatId) + " - " + std::to_string(Value);
}

bool ConsumedRewards::Contains(RewardType type) const {
  for (const auto& reward : list)
    if (reward && reward->Type == type) return true;
  return false;
}

// The result shares the records with the list, in list order, and they outlive a later Clear.
std::vector<ConsumedRewards::RewardPtr> ConsumedRewards::FindAll(RewardType type) const {
  std::vector<RewardPtr> out;
  for (const auto& reward : list)
    if (reward && reward->Type == type) out.push_back(reward);
  return out;
}

void ConsumedRewards::Clear() { list.clear(); }

std::string ConsumedRewards::ToString() const {
  std::string out;
  // One line per record, the last also ending in a newline; an item named Sword with amount 2
  // gives "Item: Sword - 2".
  for (const auto& reward : list)
    if (reward) out += reward->ToString() + "\n";
  return out;
}

}  // namespace zelko
