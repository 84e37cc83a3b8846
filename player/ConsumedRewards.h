#pragma once
// What a grant actually gave, one record per thing given, in the order given: the reward screens show
// them (icon or item view, name, amount) and callers ask which kinds were given.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/ChestAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/ItemDefinition.h"
#include "definitions/Reward.h"
#include "platform/GameObject.h"
#include "player/Currency.h"
#include "player/Item.h"

namespace zelko {

class ConsumedReward {
 public:
  RewardType Type = RewardType::None;
  SpriteRef Icon;
  // The item's view, shown instead of the icon for items that have one.
  platform::Ref<UIItemDetail> Prefab;
  // Already multiplied.
  int32_t Amount = 0;
  std::string Name;
  // Nothing here sets it.
  bool New = false;

  ConsumedReward() = default;
  ConsumedReward(std::string name, int32_t amount);
  ConsumedReward(std::string name, SpriteRef icon, int32_t amount);
  ConsumedReward(std::string name, UIItemDetail* prefab, int32_t amount);
  virtual ~ConsumedReward() = default;

  virtual std::string ToString() const;
};

class CurrencyConsumedReward : public ConsumedReward {
 public:
  std::shared_ptr<zelko::Currency> Currency;

  // Name and icon of the currency.
  CurrencyConsumedReward(std::shared_ptr<zelko::Currency> currency, int32_t fund);
  CurrencyConsumedReward(SpriteRef icon, std::shared_ptr<zelko::Currency> currency, int32_t fund);

  // "Currency: <name>\t<amount>"
  std::string ToString() const override;
};

class ItemConsumedReward : public ConsumedReward {
 public:
  std::shared_ptr<zelko::Item> Item;

  // Name, icon and view of the item's definition.
  ItemConsumedReward(std::shared_ptr<zelko::Item> item, int32_t amount);

  // "Item: <name> - <amount>"
  std::string ToString() const override;
};

class ChestKeyConsumedReward : public ConsumedReward {
 public:
  std::shared_ptr<ChestDetail> Chest;

  // Named by the chest's display name.
  ChestKeyConsumedReward(SpriteRef icon, std::shared_ptr<ChestDetail> chest, int32_t amount);

  // "Chest Key: <chest name>\t<amount>"
  std::string ToString() const override;
};

class StatConsumedReward : public ConsumedReward {
 public:
  int32_t StatId = 0;
  // The stat's value after the grant.
  int32_t Value = 0;

  // No name, amount 0.
  StatConsumedReward(int32_t statId, int32_t value);

  // "User Stat: <stat name> - <value>"
  std::string ToString() const override;
};

class ConsumedRewards {
 public:
  using RewardPtr = std::shared_ptr<ConsumedReward>;

  // In the order added.
  std::vector<RewardPtr> list;

  bool Contains(RewardType type) const;
  std::vector<RewardPtr> FindAll(RewardType type) const;
  void Clear();
  // Each record's text followed by "\n"; empty for no record.
  std::string ToString() const;
};

}  // namespace zelko
