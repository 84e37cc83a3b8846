/*
 * Resolves what reward entries show and gathers them into bundles. An entry names its content by
 * id, and its getters look up icons, names and views in the asset singletons or, for chests,
 * through an installed hook. RewardObject wraps one entry and forwards to it by type, while
 * RewardDetail sorts entries into typed lists and wraps them on the first read. Many results are
 * cached and do not follow later changes to the entry, so contentId and type must be set before
 * the first read.
 */
#include "definitions/Reward.h"

#include <utility>

#include "core/util/NumberExt.h"
#include "core/util/StringExt.h"
#include "core/util/RecordJson.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/ItemAsset.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/Random.h"

namespace zelko {

namespace {

// The one hook slot of the program. A function-local static is built on first use, so a hook can
// be installed during static initialization, whatever order the files are initialized in.
ChestReward::ChestLookup& ChestLookupSlot() {
  static ChestReward::ChestLookup lookup;
  return lookup;
}

}  // namespace

// ---- entries ----

std::string BaseReward::AmountString() const {
  if (useRange) return StringExt::Format("{0}~{1}", amount.min, amount.max);
  // Only the lower bound is shown: an entry with bounds 5 and 10 displays 5, though the draw may
  // give more.
  return NumberExt::ToShortString(amount.min, 6, 0);
}

SpriteRef CurrencyReward::Icon() const {
  if (icon) return icon;
  // An id of -1 skips the lookup. A failed search keeps nothing, so a currency that appears later
  // is still found.
  if (icon_.value || contentId == -1) return icon_.value;
  if (auto currency = GameDefinitionAsset::Ins()->FindCurrency(contentId)) icon_.value = currency->bigIcon;
  return icon_.value;
}

std::string CurrencyReward::DisplayName() const {
  // The optional tells "not looked up yet" from "looked up, no name"; a missing currency is
  // therefore not searched for again.
  if (!displayName_.value) {
    auto currency = GameDefinitionAsset::Ins()->FindCurrency(contentId);
    displayName_.value = currency ? currency->name : std::string();
  }
  return *displayName_.value;
}

// The comparison is strict, so probability 0 never passes; 0.25 passes about one time in four.
bool ItemReward::RandomAbilityAdd() const { return platform::Random::Range(0.0f, 1.0f) < probability; }

SpriteRef ItemReward::Icon() const {
  if (icon) return icon;
  if (icon_.value) return icon_.value;
  // The type decides whether contentId is searched among items or among random tables, so changing
  // one means changing the other.
  if (type == ItemRewardType::Specific) {
    if (auto item = ItemAsset::Ins()->Find(contentId)) icon_.value = item->icon;
  } else if (type == ItemRewardType::Random) {
    if (auto table = ItemAsset::Ins()->FindRandomDetail(contentId)) icon_.value = table->icon;
  }
  return icon_.value;
}

UIItemDetail* ItemReward::Prefab() const {
  if (type != ItemRewardType::Specific) return nullptr;
  // An empty Ref leads to a fresh lookup, so a missing item or view is tried again on the next
  // call.
  if (UIItemDetail* kept = prefab_.value.get()) return kept;
  auto item = ItemAsset::Ins()->Find(contentId);
  if (!item) return nullptr;
  UIItemDetail* view = item->UIPrefab();
  if (view) prefab_.value = platform::Ref<UIItemDetail>(view);
  return view;
}

std::string ItemReward::DisplayName() const {
  if (type == ItemRewardType::Specific) {
    if (auto item = ItemAsset::Ins()->Find(contentId)) return item->name;
  } else if (type == ItemRewardType::Random) {
    if (auto table = ItemAsset::Ins()->FindRandomDetail(contentId)) return table->displayName;
  }
  return {};
}

void ChestReward::SetChestLookup(ChestLookup lookup) { ChestLookupSlot() = std::move(lookup); }

std::optional<ChestLook> ChestReward::LookUpChest(int32_t chestId) {
  const auto& lookup = ChestLookupSlot();
  // Calling an empty std::function would throw std::bad_function_call.
  if (!lookup) return std::nullopt;
  return lookup(chestId);
}

SpriteRef ChestReward::Icon() const {
  if (icon) return icon;
  if (icon_.value) return icon_.value;
  // useKey is consulted only when the icon is looked up; flipping it later leaves the kept icon in
  // place.
  if (auto chest = LookUpChest(contentId)) icon_.value = useKey ? chest->keyIcon : chest->icon;
  return icon_.value;
}

std::string ChestReward::DisplayName() const {
  if (!displayName_.value) {
    // With no hook installed yet, the empty name is kept for good, so SetChestLookup must run
    // before any chest name is read. The icon is more forgiving: a null one is looked up again.
    auto chest = LookUpChest(contentId);
    displayName_.value = chest ? chest->displayName : std::string();
  }
  return *displayName_.value;
}

SpriteRef StatReward::Icon() const {
  if (icon) return icon;
  if (icon_.value) return icon_.value;
  if (auto stat = UserPropertyAsset::Ins()->FindStat(contentId)) icon_.value = stat->displayIcon;
  return icon_.value;
}

ZELKO_JSON_DEFINE(BaseReward)
ZELKO_JSON_DEFINE(CurrencyReward)
ZELKO_JSON_DEFINE(ItemReward)
ZELKO_JSON_DEFINE(ChestReward)
ZELKO_JSON_DEFINE(StatReward)

// ---- views ----

RewardObject::RewardObject(std::shared_ptr<ChestReward> reward) : type(RewardType::Chest), chest(std::move(reward)) {}
// A null entry still sets the type, which is why the getters below test the pointer as well as the
// type.
RewardObject::RewardObject(std::shared_ptr<CurrencyReward> reward)
    : type(RewardType::Currency), currency(std::move(reward)) {}
RewardObject::RewardObject(std::shared_ptr<ItemReward> reward) : type(RewardType::Item), item(std::move(reward)) {}
RewardObject::RewardObject(std::shared_ptr<StatReward> reward) : type(RewardType::Stat), stat(std::move(reward)) {}

// The result shares ownership with this view, so changes made through it reach the entry in the
// bundle.
std::shared_ptr<BaseReward> RewardObject::OriginReward() const {
  switch (type) {
    case RewardType::Currency: return currency;
    case RewardType::Item: return item;
    case RewardType::Chest: return chest;
    case RewardType::Stat: return stat;
    default: return nullptr;
  }
}

SpriteRef RewardObject::Icon() const {
  switch (type) {
    case RewardType::Currency: return currency ? currency->Icon() : SpriteRef();
    case RewardType::Item: return item ? item->Icon() : SpriteRef();
    case RewardType::Chest: return chest ? chest->Icon() : SpriteRef();
    case RewardType::Stat: return stat ? stat->Icon() : SpriteRef();
    default: return {};
  }
}

UIItemDetail* RewardObject::Prefab() const {
  return type == RewardType::Item && item ? item->Prefab() : nullptr;
}

std::string RewardObject::AmountString() const {
  // A stat entry keeps its amount in value; going through the base would show the amount range
  // instead, which is 1 by default.
  if (type == RewardType::Stat) return stat ? std::to_string(stat->value) : std::string();
  auto origin = OriginReward();
  return origin ? origin->AmountString() : std::string();
}

int32_t RewardObject::Amount() const {
  if (type == RewardType::Stat) return stat ? stat->value : 0;
  auto origin = OriginReward();
  // Code that both shows and grants an amount must read it once and keep the number, as two reads
  // can differ.
  return origin ? origin->amount.RandomInt() : 0;
}

std::string RewardObject::DisplayName() const {
  switch (type) {
    case RewardType::Currency: return currency ? currency->DisplayName() : std::string();
    case RewardType::Item: return item ? item->DisplayName() : std::string();
    case RewardType::Chest: return chest ? chest->DisplayName() : std::string();
    case RewardType::Stat: return stat ? stat->displayName : std::string();
    default: return {};
  }
}

// ---- bundles ----

RewardDetail::RewardDetail(const std::vector<std::shared_ptr<BaseReward>>& rewards) {
  // The bundle shares the entries with the caller rather than copying them. The four kinds are
  // siblings, so the order of the casts does not matter: {stat, chest A, chest B} gives chests {A,
  // B} and stats {stat}. The id stays 0, as no name is passed to BaseData.
  for (const auto& reward : rewards) {
    if (!reward) continue;
    if (auto c = std::dynamic_pointer_cast<ChestReward>(reward))
      chests.push_back(std::move(c));
    else if (auto cu = std::dynamic_pointer_cast<CurrencyReward>(reward))
      currencies.push_back(std::move(cu));
    else if (auto it = std::dynamic_pointer_cast<ItemReward>(reward))
      items.push_back(std::move(it));
    else if (auto s = std::dynamic_pointer_cast<StatReward>(reward))
      stats.push_back(std::move(s));
  }
}

// Filling the cache up front keeps rewards() from building a list out of the empty typed lists.
// Copies start without the cache and Fields does not save it, so the list lives only in this
// object.
RewardDetail::RewardDetail(RewardObjects rewards) { _rewards.value = std::move(rewards); }

const RewardDetail::RewardObjects& RewardDetail::rewards() const {
  // The optional separates "not built" from "built but empty". The views point at the same entries
  // as the typed lists, so edits inside an entry show through. One chest and two currencies give
  // the chest at index 0 and the currencies at 1 and 2.
  if (!_rewards.value) {
    RewardObjects list;
    for (const auto& r : chests) list.push_back(std::make_shared<RewardObject>(r));
    for (const auto& r : currencies) list.push_back(std::make_shared<RewardObject>(r));
    for (const auto& r : items) list.push_back(std::make_shared<RewardObject>(r));
    for (const auto& r : stats) list.push_back(std::make_shared<RewardObject>(r));
    _rewards.value = std::move(list);
  }
  return *_rewards.value;
}

ZELKO_JSON_DEFINE(RewardDetail)

std::shared_ptr<PointReward> PointReward::Clone() const {
  auto copy = std::make_shared<PointReward>();
  copy->point = point;
  // A null bundle becomes an empty one in the copy instead of being carried over; null would be
  // written to JSON but not read back.
  copy->reward = reward ? CloneOf(*reward) : std::make_shared<RewardDetail>();
  return copy;
}

ZELKO_JSON_DEFINE(PointReward)

}  // namespace zelko
