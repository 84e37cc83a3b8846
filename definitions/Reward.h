#pragma once
// The reward model: a bundle (`RewardDetail`) of four typed lists of entries (chests, currencies,
// items, player stats) and the flat list of `RewardObject` views over them that the reward screens
// show, chests first, then currencies, items and stats.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Range.h"
#include "core/util/Record.h"
#include "definitions/EngineRefs.h"
#include "definitions/RandomDetail.h"
#include "platform/GameObject.h"

namespace zelko {

class UIItemDetail;

namespace reward_detail {
// A lookup cache that every copy starts without.
template <class T>
struct Cache {
  T value{};
  Cache() = default;
  Cache(const Cache&) {}
  Cache& operator=(const Cache&) {
    value = T{};
    return *this;
  }
};
}  // namespace reward_detail

enum class RewardType : int32_t { None = 0, Currency = 1, Item = 2, Chest = 3, Stat = 4 };
enum class ItemRewardType : int32_t { Specific = 0, Random = 1 };
enum class ApplyType : int32_t { Override = 0, Addition = 1 };

class BaseReward : public Cloneable {
 public:
  // A currency definition id, an item or random table id, a chest id or a stat id; -1 none.
  int32_t contentId = -1;
  // Overrides the looked-up icon.
  SpriteRef icon;
  Range amount = Range(1, 1);
  // The amount text shows the range; the draw ignores it.
  bool useRange = false;

  BaseReward() = default;
  ZELKO_CLONE_VALUE(BaseReward)

  // "{0}~{1}" of the bounds with useRange, else the short notation of amount.min (up to six digits).
  std::string AmountString() const;

  template <class V>
  void Fields(V& v) {
    v("contentId", contentId);
    v("icon", icon);
    v("amount", amount);
    v("useRange", useRange);
  }
};

class CurrencyReward : public BaseReward {
 public:
  CurrencyReward() = default;
  ZELKO_CLONE_VALUE(CurrencyReward)

  // The currency's big icon, kept once found.
  SpriteRef Icon() const;
  // The currency's name, or empty; kept after the first read, also when empty.
  std::string DisplayName() const;

  template <class V>
  void Fields(V& v) {
    BaseReward::Fields(v);
  }

 private:
  mutable reward_detail::Cache<SpriteRef> icon_;
  mutable reward_detail::Cache<std::optional<std::string>> displayName_;
};

class ItemReward : public BaseReward {
 public:
  ItemRewardType type = ItemRewardType::Specific;
  // The item kind; nothing at run time reads it.
  int32_t definitionId = -1;
  // The distinct stat values that choose which owned record of the item receives it.
  std::vector<DistinctStat> stats;
  // The chance that the entry is given at all.
  float probability = 1.0f;

  ItemReward() = default;
  ZELKO_CLONE_VALUE(ItemReward)

  // A draw in [0, 1] below `probability`.
  bool RandomAbilityAdd() const;

  // The item's (Specific) or random table's (Random) icon, kept once found.
  SpriteRef Icon() const;
  // Specific only: the item's view, kept once found.
  UIItemDetail* Prefab() const;
  // Looked up on every read: the item's name or the table's display name; empty when missing.
  std::string DisplayName() const;

  template <class V>
  void Fields(V& v) {
    BaseReward::Fields(v);
    v("type", type);
    v("definitionId", definitionId);
    v("stats", stats);
    v("probability", probability);
  }

 private:
  mutable reward_detail::Cache<SpriteRef> icon_;
  mutable reward_detail::Cache<platform::Ref<UIItemDetail>> prefab_;
};

// What a chest entry shows of its chest.
struct ChestLook {
  SpriteRef icon;
  SpriteRef keyIcon;
  std::string displayName;
};

class ChestReward : public BaseReward {
 public:
  // Give the chest's keys instead of opening it.
  bool useKey = false;

  ChestReward() = default;
  ZELKO_CLONE_VALUE(ChestReward)

  // The chest's key icon with useKey, else its icon; kept once found.
  SpriteRef Icon() const;
  // The chest's display name, or empty; kept after the first read.
  std::string DisplayName() const;

  // The chest definitions answer chest ids through this hook; until one is installed a chest entry
  // has no icon and an empty name. An empty function removes it.
  using ChestLookup = std::function<std::optional<ChestLook>(int32_t chestId)>;
  static void SetChestLookup(ChestLookup lookup);
  static std::optional<ChestLook> LookUpChest(int32_t chestId);

  template <class V>
  void Fields(V& v) {
    BaseReward::Fields(v);
    v("useKey", useKey);
  }

 private:
  mutable reward_detail::Cache<SpriteRef> icon_;
  mutable reward_detail::Cache<std::optional<std::string>> displayName_;
};

class StatReward : public BaseReward {
 public:
  std::string displayName;
  // The amount applied to the stat.
  int32_t value = 0;
  ApplyType applyType = ApplyType::Override;

  StatReward() = default;
  ZELKO_CLONE_VALUE(StatReward)

  // The player stat definition's display icon, kept once found.
  SpriteRef Icon() const;

  template <class V>
  void Fields(V& v) {
    BaseReward::Fields(v);
    v("displayName", displayName);
    v("value", value);
    v("applyType", applyType);
  }

 private:
  mutable reward_detail::Cache<SpriteRef> icon_;
};

ZELKO_JSON(BaseReward)
ZELKO_JSON(CurrencyReward)
ZELKO_JSON(ItemReward)
ZELKO_JSON(ChestReward)
ZELKO_JSON(StatReward)

// One entry of a bundle as the reward screens show it; only the field of `type` is set.
class RewardObject {
 public:
  RewardType type = RewardType::None;
  std::shared_ptr<ChestReward> chest;
  std::shared_ptr<CurrencyReward> currency;
  std::shared_ptr<ItemReward> item;
  std::shared_ptr<StatReward> stat;

  RewardObject() = default;
  explicit RewardObject(std::shared_ptr<ChestReward> reward);
  explicit RewardObject(std::shared_ptr<CurrencyReward> reward);
  explicit RewardObject(std::shared_ptr<ItemReward> reward);
  explicit RewardObject(std::shared_ptr<StatReward> reward);

  // The entry of its type; none for None.
  std::shared_ptr<BaseReward> OriginReward() const;
  SpriteRef Icon() const;
  // Only a Specific item entry has a view.
  UIItemDetail* Prefab() const;
  std::string AmountString() const;
  // Drawn again on every read (a stat entry gives its value, None 0).
  int32_t Amount() const;
  std::string DisplayName() const;
};

class RewardDetail : public BaseData {
 public:
  using RewardObjects = std::vector<std::shared_ptr<RewardObject>>;

  std::vector<std::shared_ptr<ChestReward>> chests;
  std::vector<std::shared_ptr<CurrencyReward>> currencies;
  std::vector<std::shared_ptr<ItemReward>> items;
  std::vector<std::shared_ptr<StatReward>> stats;

  // id 0, empty name.
  RewardDetail() = default;
  // A fresh random id.
  explicit RewardDetail(std::string name) : BaseData(std::move(name)) {}
  // Each entry goes to the list of its kind, in order; null and unknown entries are dropped.
  explicit RewardDetail(const std::vector<std::shared_ptr<BaseReward>>& rewards);
  // A list for showing only: the typed lists stay empty and `rewards` is the flat list.
  explicit RewardDetail(RewardObjects rewards);
  ZELKO_CLONE_DATA(RewardDetail)

  // Built on the first read from the typed lists (chests, currencies, items, stats) and kept: entries
  // added afterwards do not appear.
  const RewardObjects& rewards() const;

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("chests", chests);
    v("currencies", currencies);
    v("items", items);
    v("stats", stats);
  }

 private:
  mutable reward_detail::Cache<std::optional<RewardObjects>> _rewards;
};

ZELKO_JSON(RewardDetail)

// A bundle is kept with its kind: a plain bundle as it is, a LayerRewardDetail with "$type":
// "LayerRewardDetail" (an unknown kind does not read). A missing bundle is written as null, which
// does not read back.
void json_write(nlohmann::json& j, const std::shared_ptr<RewardDetail>& reward,
                json_io::Exactly<std::shared_ptr<RewardDetail>>);
bool json_read(const nlohmann::json& j, std::shared_ptr<RewardDetail>& out, const json_io::Reader& at,
               json_io::Exactly<std::shared_ptr<RewardDetail>>);

// A reward reached at a point total (quest groups, spin wheels).
class PointReward {
 public:
  int32_t point = 10;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>();

  virtual ~PointReward() = default;
  // The same point and a copy of the bundle with a fresh id.
  virtual std::shared_ptr<PointReward> Clone() const;

  template <class V>
  void Fields(V& v) {
    v("point", point);
    v("reward", reward);
  }
};

ZELKO_JSON(PointReward)

}  // namespace zelko
