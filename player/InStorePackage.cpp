/*
 * Decides which rewards a package shows and grants, and carries them through saving and loading.
 * Activation rolls them: UpdateMultiRewards draws one bundle, then RandomItemOnActive fixes the
 * random items, both on copies held in the record. When nothing was rolled, RewardDetail falls
 * back on the bundles the group gives for its layer. The built detail is cached, so the methods
 * here that change the rewards also reset it. Definitions are looked up by id through the asset
 * singletons, and a missing one yields empty or neutral values.
 */
#include "player/InStorePackage.h"

#include <string>

#include "core/util/ListExt.h"
#include "definitions/ItemAsset.h"
#include "definitions/LayerDetail.h"
#include "platform/Log.h"
#include "player/UserStore.h"

namespace zelko {

namespace {

constexpr const char* kTypeKey = "$type";

// The reward's kind name in the saved form, and a new reward of a kind name.
std::string KindOf(const BaseReward& reward) {
  if (dynamic_cast<const CurrencyReward*>(&reward)) return "CurrencyReward";
  if (dynamic_cast<const ItemReward*>(&reward)) return "ItemReward";
  if (dynamic_cast<const ChestReward*>(&reward)) return "ChestReward";
  if (dynamic_cast<const StatReward*>(&reward)) return "StatReward";
  return "BaseReward";
}

template <class T>
bool ReadAs(const nlohmann::json& j, std::shared_ptr<BaseReward>& out, const json_io::Reader& at) {
  auto reward = std::make_shared<T>();
  if (!json_io::Read(j, *reward, at)) return false;
  out = std::move(reward);
  return true;
}

// The random table's draw fixes the item of a Random item reward.
void RollItem(BaseReward& reward) {
  // A successful draw puts the drawn item's id in place of the table's and turns the reward
  // Specific, so a second pass leaves it alone. If table 7 draws item 42, contentId goes from 7 to
  // 42. A failed draw leaves the reward Random and unchanged.
  auto* item = dynamic_cast<ItemReward*>(&reward);
  if (!item || item->type != ItemRewardType::Random) return;
  const ItemAsset* asset = ItemAsset::Ins();
  const auto table = asset ? asset->FindRandomDetail(item->contentId) : nullptr;
  const auto drawn = table ? table->DoRandom() : nullptr;
  if (!drawn) {
    platform::Log::Error("Can not roll the item of random table " + std::to_string(item->contentId));
    return;
  }
  item->contentId = drawn->contentId;
  item->type = ItemRewardType::Specific;
}

std::shared_ptr<BaseReward> CopyOf(const std::shared_ptr<BaseReward>& reward) {
  // Rolling writes into the reward, so it must work on a clone; otherwise the draw would change
  // the definition itself.
  return reward ? std::dynamic_pointer_cast<BaseReward>(reward->Clone()) : nullptr;
}

}  // namespace

// ---- package record ----

InStorePackage::InStorePackage(const std::shared_ptr<IAPPackage>& package) {
  // A past end time keeps InPromotion false until an activation starts a promotion. With a null
  // package the rest stays at the defaults: inactive, with no stock.
  promotionEndTime = platform::Calendar::Today().AddDays(-1);
  if (!package) return;
  id = BaseData::NewId();
  detailId = package->id;
  _detail = package;
  quantity = package->quantity;
  if (package->activeOnLoad) Activate();
}

std::shared_ptr<IAPPackage> InStorePackage::GetDetail() const {
  const IAPPackageAsset* asset = IAPPackageAsset::Ins();
  return asset ? asset->Find(detailId) : nullptr;
}

int32_t InStorePackage::GroupId() const {
  const auto detail = Detail();
  return detail ? detail->groupId : -1;
}

float InStorePackage::EffectiveValue() const {
  const auto detail = Detail();
  return detail ? detail->effectiveValue : 0;
}

std::string InStorePackage::OriginProductId() const {
  const auto detail = Detail();
  return detail ? detail->productId : std::string();
}

std::string InStorePackage::AvailableProductId() const {
  const auto detail = Detail();
  if (!detail) return {};
  return InPromotion() ? detail->promotionProductId : detail->productId;
}

bool InStorePackage::InPromotion() const { return promotionEndTime > platform::Calendar::Now(); }

double InStorePackage::PromotionLastSeconds() const {
  return (promotionEndTime - platform::Calendar::Now()).TotalSeconds();
}

std::shared_ptr<InStorePackageGroup> InStorePackage::Group() const {
  if (_group) return _group;
  UserStore* store = UserStore::Ins();
  if (store) _group = store->FindGroup(GroupId());
  return _group;
}

std::shared_ptr<zelko::RewardDetail> InStorePackage::RewardDetail() const {
  // The built detail is reused until something resets it. A null result is not held, so a
  // definition that turns up later is still found.
  if (_rewardDetail) return _rewardDetail;
  if (!rewards.empty()) {
    _rewardDetail = std::make_shared<zelko::RewardDetail>(rewards);
  } else if (const auto detail = Detail()) {
    const auto group = Group();
    const auto bundles = group ? group->GetRewards(*detail) : detail->rewards;
    if (!bundles.empty()) _rewardDetail = bundles.front();
  }
  return _rewardDetail;
}

bool InStorePackage::Activate() {
  if (active) return false;
  active = true;
  const auto detail = Detail();
  if (detail && detail->promotedOnActive)
    promotionEndTime = platform::Calendar::Now().AddMinutes(detail->promotionDuration);
  // The bundle must be drawn first: for a multi-reward package RandomItemOnActive rolls the items
  // inside the copies made here. In the other order the new copies would keep their Random items.
  UpdateMultiRewards();
  RandomItemOnActive();
  return true;
}

void InStorePackage::UpdateBuy() {
  ++purchaseCount;
  // Stock 3 becomes 2 and stock 1 becomes 0, which is sold out. The test keeps -1 as it is, and
  // keeps 0 from slipping to -1, which would mean unlimited.
  if (quantity > 0) --quantity;
}

void InStorePackage::UpdateMultiRewards() {
  const auto detail = Detail();
  if (!detail || !detail->useMultiRewards) return;
  const auto group = Group();
  const auto bundles = group ? group->GetRewards(*detail) : detail->rewards;
  if (bundles.empty()) return;
  const auto bundle = ListExt::Random(bundles);
  rewards.clear();
  if (bundle)
    for (const auto& entry : bundle->rewards())
      if (auto copy = entry ? CopyOf(entry->OriginReward()) : nullptr) rewards.push_back(std::move(copy));
  _rewardDetail.reset();
}

void InStorePackage::RandomItemOnActive() {
  const auto detail = Detail();
  if (!detail || !detail->randomOnActive) return;
  // A multi-reward package already holds its own copies, so they are rolled in place. Otherwise
  // the first bundle is copied afresh, which brings back the definition's Random items, so a later
  // call draws anew instead of meeting items already made Specific.
  if (detail->useMultiRewards) {
    for (const auto& reward : rewards)
      if (reward) RollItem(*reward);
    _rewardDetail.reset();
    return;
  }
  const auto group = Group();
  const auto bundles = group ? group->GetRewards(*detail) : detail->rewards;
  rewards.clear();
  if (!bundles.empty() && bundles.front())
    for (const auto& entry : bundles.front()->rewards()) {
      auto copy = entry ? CopyOf(entry->OriginReward()) : nullptr;
      if (!copy) continue;
      RollItem(*copy);
      rewards.push_back(std::move(copy));
    }
  _rewardDetail.reset();
}

void InStorePackage::RefreshRewards() {
  // Reset here as well, because both calls below return early for a package that does not use
  // them.
  _rewardDetail.reset();
  UpdateMultiRewards();
  RandomItemOnActive();
  if (UserStore* store = UserStore::Ins()) store->DirtyAndNotify(std::to_string(detailId));
}

nlohmann::json InStorePackage::RewardList::Write(const std::vector<std::shared_ptr<BaseReward>>& list) const {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& reward : list) {
    if (!reward) continue;
    nlohmann::json j;
    if (auto* r = dynamic_cast<const CurrencyReward*>(reward.get()))
      j = json_io::Write(*r);
    else if (auto* r = dynamic_cast<const ItemReward*>(reward.get()))
      j = json_io::Write(*r);
    else if (auto* r = dynamic_cast<const ChestReward*>(reward.get()))
      j = json_io::Write(*r);
    else if (auto* r = dynamic_cast<const StatReward*>(reward.get()))
      j = json_io::Write(*r);
    else
      j = json_io::Write(*reward);
    // Added after the fields, since the assignments above replace the whole object and would wipe
    // the tag.
    j[kTypeKey] = KindOf(*reward);
    out.push_back(std::move(j));
  }
  return out;
}

bool InStorePackage::RewardList::Read(const nlohmann::json& j, std::vector<std::shared_ptr<BaseReward>>& out,
                                      const json_io::Reader& at) const {
  if (!j.is_array()) return at.Bad(json_io::Mismatch{json_io::Expected::List, j});
  // Entries gather in a local list that replaces out only at the end, so a bad third entry does
  // not leave the first two behind.
  std::vector<std::shared_ptr<BaseReward>> read;
  for (size_t i = 0; i < j.size(); ++i) {
    const json_io::Reader here = at.At(i);
    const auto& entry = j[i];
    if (!entry.is_object()) return here.Bad(json_io::Mismatch{json_io::Expected::Map, entry});
    std::string kind = "BaseReward";
    if (const auto it = entry.find(kTypeKey); it != entry.end() && !json_io::Read(*it, kind, here.At(kTypeKey)))
      return false;
    std::shared_ptr<BaseReward> reward;
    bool ok = false;
    if (kind == "CurrencyReward")
      ok = ReadAs<CurrencyReward>(entry, reward, here);
    else if (kind == "ItemReward")
      ok = ReadAs<ItemReward>(entry, reward, here);
    else if (kind == "ChestReward")
      ok = ReadAs<ChestReward>(entry, reward, here);
    else if (kind == "StatReward")
      ok = ReadAs<StatReward>(entry, reward, here);
    else
      return here.At(kTypeKey).Bad("unknown reward kind \"" + kind + "\"");
    if (!ok) return false;
    read.push_back(std::move(reward));
  }
  out = std::move(read);
  return true;
}

// ---- group record ----

InStorePackageGroup::InStorePackageGroup(const IAPPackageGroup& detail) : GroupObject(detail), refreshTime(detail.id) {}

std::shared_ptr<IAPPackageGroup> InStorePackageGroup::GetDetail() const {
  const IAPPackageAsset* asset = IAPPackageAsset::Ins();
  return asset ? asset->FindGroup(id) : nullptr;
}

std::string InStorePackageGroup::ToString() const {
  const auto detail = Detail();
  return detail ? detail->name : std::string();
}

bool InStorePackageGroup::Refreshable() const {
  const auto detail = Detail();
  return detail && detail->refreshConfig.enabled;
}

double InStorePackageGroup::LastSeconds() const {
  return (refreshTime.LocalTime() - platform::Calendar::Now()).TotalSeconds();
}

std::vector<std::shared_ptr<RewardDetail>> InStorePackageGroup::GetRewards(const IAPPackage& package) const {
  // The bundles come from the layer's own entry for the package when there is one, else from the
  // definition. The layer id is saved but the layer object is not, so after a load it is fetched
  // here on first use.
  if (layerId == -1) return package.rewards;
  if (!groupLayer)
    if (const IAPPackageAsset* asset = IAPPackageAsset::Ins()) groupLayer = asset->GetIAPGroupLayer(layerId, id);
  if (!groupLayer) return package.rewards;
  for (const auto& entry : groupLayer->packages)
    if (entry && entry->iapPackageId == package.id) return entry->rewards;
  return package.rewards;
}

void InStorePackageGroup::UpdateLayer() {
  const IAPPackageAsset* asset = IAPPackageAsset::Ins();
  const auto layer = asset ? asset->GetActiveLayer() : nullptr;
  // The id and the cached layer change together; a new id alone would leave GetRewards serving the
  // old layer's bundles. With no active layer the id becomes -1 and the definition's own bundles
  // apply.
  layerId = layer ? layer->id : -1;
  groupLayer = asset ? asset->GetIAPGroupLayer(layerId, id) : nullptr;
}

ZELKO_JSON_DEFINE(InStorePackage)
ZELKO_JSON_DEFINE(InStorePackageGroup)

}  // namespace zelko
