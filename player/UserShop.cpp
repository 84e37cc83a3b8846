/*
 * Rotates, loads and mirrors the player's shops. On load, saved offers get their definitions back
 * and a handler that ties them to their shop; UpdateLogin starts the rotations, which obtain the
 * next time before drawing offers. A stock change runs from ShopItem::AddQuantity through
 * Shop::OnShopItemUpdated to UserShop, which marks the data dirty, notifies scopes and raises its
 * own events. With remote storage on, handlers added in UserShop::OnLoad turn those events into
 * edits of the cloud document. Data coming the other way is written straight into the fields,
 * without raising these events.
 */
#include "player/UserShop.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/config/GlobalConfig.h"
#include "core/util/ListExt.h"
#include "core/util/RecordJson.h"
#include "core/util/StringExt.h"
#include "definitions/ChestAsset.h"
#include "definitions/GameDefinitionAsset.h"
#include "definitions/ItemAsset.h"
#include "definitions/LayerDetail.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "player/GrantJournal.h"
#include "player/UserData.h"

namespace zelko {

namespace {
// Registration is a side effect of initialising this constant; the comma operator drops the call's
// result and yields true. The lambda asks for Ins() when it is called, so the store object need
// not exist yet here.
[[maybe_unused]] const bool kGrantStore =
    (GrantJournal::RegisterStore(UserShop::kStoreName, []() -> BaseUserData* { return UserShop::Ins(); }), true);
}  // namespace

using platform::Calendar;

namespace {

using DetailPtr = std::shared_ptr<ShopItemDetail>;

ShopAsset& Asset() { return *ShopAsset::Ins(); }

std::vector<DetailPtr> ItemsOf(const ShopDetail& detail) { return Asset().FindByGroup(detail.id); }

// Null entries are passed over, the first match wins, and null means the list has no such
// definition.
DetailPtr FindIn(const std::vector<DetailPtr>& list, int32_t detailId) {
  for (const auto& d : list)
    if (d && d->id == detailId) return d;
  return nullptr;
}

// Offers are keyed by string in the record, so offer 12 goes under "12" while its Id stays a
// number. contentId is copied as stored, -1 included, rather than resolved through ContentId().
RemoteShop MakeRemoteShop(const Shop& shop) {
  RemoteShop record;
  record.Id = shop.shopId;
  record.LayerId = shop.layerId;
  record.NextRefreshTime = shop.refreshTime.LocalTime();
  for (const auto& [id, item] : shop.shopItems) {
    RemoteShopItem entry;
    entry.Id = item->detailId;
    entry.Quantity = item->quantity;
    entry.ContentId = item->contentId;
    record.ShopItems[std::to_string(item->detailId)] = entry;
  }
  return record;
}

std::string Key(int32_t id) { return std::to_string(id); }

}  // namespace

// --- offers ---

ShopItem::ShopItem(const DetailPtr& detail)
    : detailId(detail->id), quantity(detail->quantity), contentId(GetContentId(*detail)), detail_(detail) {}

// Each call makes a new draw, so the constructor calls it once and keeps the result in contentId;
// being saved, the drawn item survives a reload.
int32_t ShopItem::GetContentId(const ShopItemDetail& detail) {
  if (detail.type != ShopItemType::Random) return -1;
  // In a Random definition, contentId is the id of a random table, not of an item.
  const auto table = ItemAsset::Ins()->FindRandomDetail(detail.contentId);
  const auto drawn = table ? table->DoRandom() : nullptr;
  return drawn ? drawn->contentId : -1;
}

// A drawn item 42 gives 42; a Currency offer keeps -1 in the field and so answers with the id from
// its definition.
int32_t ShopItem::ContentId() const {
  if (contentId != -1) return contentId;
  return detail_ ? detail_->contentId : -1;
}

// An icon set on the definition wins over the content's own; otherwise the offer type decides
// which asset contentId is looked up in.
SpriteRef ShopItem::Icon() const {
  if (!detail_) return {};
  if (detail_->icon) return detail_->icon;
  switch (detail_->type) {
    case ShopItemType::Currency:
      if (const auto currency = GameDefinitionAsset::Ins()->FindCurrency(detail_->contentId)) return currency->bigIcon;
      return {};
    case ShopItemType::Item:
      if (const auto item = ItemAsset::Ins()->Find(detail_->contentId)) return item->icon;
      return {};
    case ShopItemType::Chest:
      if (const auto chest = ChestAsset::Ins()->Find(detail_->contentId)) return chest->icon;
      return {};
    case ShopItemType::Random:
      // The definition's contentId can't stand in here, since for this type it names a table.
      if (contentId == -1) return {};
      if (const auto item = ItemAsset::Ins()->Find(contentId)) return item->icon;
      return {};
    default:
      return {};
  }
}

// Item and Random offers are the ones with an item id; other types leave it at -1 and get null.
UIItemDetail* ShopItem::ItemPrefab() const {
  if (!detail_) return nullptr;
  int32_t itemId = -1;
  if (detail_->type == ShopItemType::Random) itemId = contentId;
  else if (detail_->type == ShopItemType::Item) itemId = detail_->contentId;
  if (itemId == -1) return nullptr;
  const auto item = ItemAsset::Ins()->Find(itemId);
  return item ? item->UIPrefab() : nullptr;
}

// With 3 left, -1 gives 2 and -5 gives 0. The test for -1 has to come first: the clamp would
// otherwise turn an unlimited offer into one with 0 left. Listeners run after the new quantity is
// stored.
void ShopItem::AddQuantity(int32_t amount) {
  if (quantity == -1) return;
  quantity = std::max(0, quantity + amount);
  OnUpdated.Invoke(*this);
}

ZELKO_JSON_DEFINE(ShopItem)

// --- one shop ---

Shop::Shop(const ShopDetail& shopDetail) : shopId(shopDetail.id), refreshTime(SynchronizableTime(shopDetail.id)) {}

// The handlers capture a raw pointer to this shop, and ShopItems() hands out shared offers that
// can outlive it. Without the detach, a later AddQuantity on such an offer would call into a
// destroyed shop.
Shop::~Shop() {
  for (const auto& [id, item] : shopItems) Detach(*item);
}

std::shared_ptr<ShopDetail> Shop::Detail() const { return Asset().FindShop(shopId); }

ShopType Shop::Type() const {
  const auto detail = Detail();
  return detail ? detail->type : ShopType::List;
}

std::vector<Shop::ItemPtr> Shop::ShopItems() const {
  std::vector<ItemPtr> out;
  out.reserve(shopItems.size());
  for (const auto& [id, item] : shopItems) out.push_back(item);
  return out;
}

double Shop::LastSeconds() const { return (refreshTime.LocalTime() - Calendar::Now()).TotalSeconds(); }

bool Shop::RefreshEnabled() const {
  const auto detail = Detail();
  return detail && detail->refreshConfig.enabled;
}

// Works on the locally held time. DoRefreshAsync(false) asks refreshTime.GetTime again, so a true
// here can still end without a rotation.
bool Shop::CanRefresh() const { return RefreshEnabled() && refreshTime.LocalTime() < Calendar::Now() && !refreshing; }

bool Shop::HaveFreeItem() const {
  for (const auto& [id, item] : shopItems)
    if (item->quantity > 0 && item->Price().value == 0) return true;
  return false;
}

Shop::ItemPtr Shop::FindShopItem(int32_t detailId) const {
  const auto* found = shopItems.Find(detailId);
  return found ? *found : nullptr;
}

// A nonzero shopHandler_ means a handler is already in place; leaving early keeps one stock change
// from being reported twice.
void Shop::Attach(ShopItem& item) {
  if (item.shopHandler_ != 0) return;
  item.shopHandler_ = item.OnUpdated.Add([this](ShopItem& changed) { OnShopItemUpdated(changed); });
}

void Shop::Detach(ShopItem& item) {
  if (item.shopHandler_ == 0) return;
  item.OnUpdated.Remove(item.shopHandler_);
  item.shopHandler_ = 0;
}

// A different offer stored under the same id is detached first, or it would go on reporting to the
// shop after being replaced. Nothing is notified here; the callers do that once their whole change
// is done.
void Shop::Add(const ItemPtr& item) {
  if (!item) return;
  if (const auto* old = shopItems.Find(item->detailId); old && *old != item) Detach(**old);
  shopItems[item->detailId] = item;
  Attach(*item);
}

// The item is still read after Erase, so the caller must pass a pointer of its own, not a
// reference to the entry inside shopItems.
void Shop::Remove(const ItemPtr& item) {
  if (!item) return;
  Detach(*item);
  shopItems.Erase(item->detailId);
  if (UserShop* owner = UserShop::Ins()) owner->NotifyShopItemRemoved(*this, *item);
}

// A sold-out offer in a shop with removeItemOutStock is reported as removed, not as updated. The
// identity check matters during a rotation: offers set aside by DoRefresh still have their
// handlers but are no longer found under their id, so they take the plain update path.
void Shop::OnShopItemUpdated(ShopItem& item) {
  const auto detail = Detail();
  if (detail && detail->removeItemOutStock && item.quantity == 0) {
    // Kept alive through the removal: the shop may hold the last reference.
    const ItemPtr held = FindShopItem(item.detailId);
    if (held.get() == &item) return Remove(held);
  }
  if (UserShop* owner = UserShop::Ins()) owner->NotifyShopItemUpdated(*this, item);
}

void Shop::Notify() {
  if (UserShop* owner = UserShop::Ins()) owner->Notify(Key(shopId));
}

// The flag covers the whole run, waits included, so a second call in that time returns at once. An
// unforced run rotates only when the obtained time has passed; before that it just notifies the
// shop's scope. Exceptions end here as a log line, as callers such as UpdateLogin drop the task
// and could not catch them.
platform::Task<void> Shop::DoRefreshAsync(bool forced) {
  if (refreshing) co_return;
  // The record must outlive the waits.
  const auto self = shared_from_this();
  refreshing = true;
  std::exception_ptr failed;
  try {
    if (forced) {
      co_await DoRefresh();
    } else {
      const auto due = co_await refreshTime.GetTime(UserData::UserId());
      if (due > Calendar::Now()) Notify();
      else co_await DoRefresh();
    }
  } catch (...) {
    failed = std::current_exception();
  }
  // Reached after success and failure alike; if it stayed set, CanRefresh would stay false and
  // later calls would return at once.
  refreshing = false;
  if (failed)
    platform::Log::Warning("Shop " + Key(shopId) + ": the rotation failed and is tried again at the next tick: " +
                           platform::detail::DescribeException(failed));
}

// Sets the next time first and draws afterwards, so a failed wait costs the player no offers.
// shared_from_this needs the shop to be owned by a shared_ptr. The refreshing flag is left to
// DoRefreshAsync; a direct call is not guarded by it.
platform::Task<void> Shop::DoRefresh() {
  const auto self = shared_from_this();
  const auto detail = Detail();
  if (!detail) {
    platform::Log::Warning("Shop " + Key(shopId) + ": the shop definition is gone; nothing to rotate");
    co_return;
  }
  // Set aside, so that a failed wait can put the shop back as it was.
  auto previous = std::move(shopItems);
  // A moved-from container is valid but may still hold entries, so it is emptied explicitly.
  shopItems.Clear();
  const int32_t previousLayer = std::exchange(layerId, -1);
  std::exception_ptr failed;
  try {
    // The period is in minutes: 90 becomes 5400 seconds.
    co_await refreshTime.UpdateTimeBySecond(UserData::UserId(), detail->refreshConfig.period * 60);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    // Offers added during the wait give way to the restored ones, which kept their handlers and
    // need no new Attach.
    for (const auto& [id, item] : shopItems) Detach(*item);
    shopItems = std::move(previous);
    layerId = previousLayer;
    std::rethrow_exception(failed);
  }
  // From here the rotation stands, so the old offers stop reporting to this shop even if a screen
  // still holds them.
  for (const auto& [id, item] : previous) Detach(*item);

  std::vector<DetailPtr> candidates = ItemsOf(*detail);
  // The active layer replaces the shop's own list only when it has offers for this shop; otherwise
  // layerId stays -1 and the own list is drawn from.
  if (const auto layer = Asset().GetActiveLayer()) {
    const auto entry = Asset().GetShopLayer(layer, *detail);
    if (entry && !entry->shopItems.empty()) {
      layerId = layer->id;
      candidates = entry->shopItems;
    }
  }
  // Offers are added without separate notifications; the single NotifyShopRefresh below comes when
  // the new set is complete.
  for (const auto& chosen : Draw(*detail, std::move(candidates))) Add(std::make_shared<ShopItem>(chosen));
  if (UserShop* owner = UserShop::Ins()) owner->NotifyShopRefresh(*this);
}

// Candidates come by value, so taking picks out of them leaves the asset's lists alone. A Slot
// shop gets one offer per slot; other types get either their full own list or up to maxSlot picks.
std::vector<DetailPtr> Shop::Draw(const ShopDetail& detail, std::vector<DetailPtr> candidates) const {
  // The lambdas and loops below dereference the candidates, so nulls must go first.
  std::erase(candidates, nullptr);
  std::vector<DetailPtr> chosen;
  if (detail.type == ShopType::Slot) {
    // Candidates in slots 1, 1 and 2 form two groups and give two offers: one of the first two,
    // and the third.
    const auto bySlot = ListExt::ToListMap<OrderedMap>(candidates, [](const DetailPtr& d) { return d->slot; });
    for (const auto& [slot, group] : bySlot) chosen.push_back(ListExt::Random(group));
    return chosen;
  }
  const int32_t maxSlot = detail.refreshConfig.maxSlot;
  if (maxSlot <= 0) {
    // Every offer of the shop's own list, whatever the layer gives.
    for (const auto& d : ItemsOf(detail))
      if (d) chosen.push_back(d);
    return chosen;
  }
  std::vector<DetailPtr> ones;
  for (const auto& d : candidates)
    if (d->kind == ShopItemKind::One) ones.push_back(d);
  // At most one offer of kind One may appear, so the rest of them leave the pool before it is
  // filled up.
  std::erase_if(candidates, [](const DetailPtr& d) { return d->kind == ShopItemKind::One; });
  if (!ones.empty()) chosen.push_back(ListExt::Random(ones));
  // With maxSlot 4, two One candidates and five others, the result is one One and three others.
  // With only two others the pool runs dry and the shop gets three offers. PopRandom takes its
  // pick out of the pool, which keeps the same entry from being picked twice.
  while (static_cast<int32_t>(chosen.size()) < maxSlot && !candidates.empty())
    chosen.push_back(ListExt::PopRandom(candidates));
  return chosen;
}

// Definitions are not saved with the offers, so they are looked up again by id, first through the
// saved layer and otherwise across the shop asset. Offers whose definition can't be found are
// dropped.
void Shop::OnLoad() {
  const auto detail = Detail();
  bool resolved = false;
  if (detail && detail->layerEnabled && layerId != -1) {
    if (const auto entry = Asset().GetShopLayer(Asset().GetLayerById(layerId), *detail)) {
      // A List shop without maxSlot names the layer but offers its own list: those offers are found there.
      const auto own = ItemsOf(*detail);
      // Loops over the copy that ShopItems() returns, because Erase changes the container.
      for (const auto& item : ShopItems()) {
        auto d = FindIn(entry->shopItems, item->detailId);
        if (!d) d = FindIn(own, item->detailId);
        if (d) item->set_Detail(std::move(d));
        else shopItems.Erase(item->detailId);
      }
      resolved = true;
    } else {
      platform::Log::Warning("Shop " + Key(shopId) + ": layer " + Key(layerId) +
                             " has no offers for the shop; its offers are looked up in the shop's own list");
    }
  }
  // Reached without a usable layer. A non-rotating shop shown from the start first gains offers
  // for definitions it does not hold yet; those already there keep their saved quantity and drawn
  // item.
  if (!resolved) {
    if (detail && detail->activeOnLoad && !detail->refreshConfig.enabled)
      for (const auto& d : ItemsOf(*detail))
        if (d && !shopItems.Contains(d->id)) shopItems[d->id] = std::make_shared<ShopItem>(d);
    for (const auto& item : ShopItems()) {
      if (auto d = Asset().FindItem(item->detailId)) item->set_Detail(std::move(d));
      else shopItems.Erase(item->detailId);
    }
  }
  // Handlers are not saved either; without this step, stock changes on loaded offers would reach
  // neither the save flag nor the cloud document.
  for (const auto& [id, item] : shopItems) Attach(*item);
}

void Shop::RegisterServerTimer() {
  const auto detail = Detail();
  if (detail) PushServerTimer(detail->refreshConfig.period * 60).Forget();
}

// Holding self keeps the shop alive during the wait, since the coroutine itself stores only a raw
// this. A standard exception is logged here because the caller has dropped the task.
platform::Task<void> Shop::PushServerTimer(int32_t seconds) {
  const auto self = shared_from_this();
  try {
    co_await refreshTime.UpdateTimeBySecond(UserData::UserId(), seconds);
  } catch (const std::exception& e) {
    platform::Log::Warning("Shop " + Key(shopId) + ": the server timer could not be started: " + e.what());
  }
}

ZELKO_JSON_DEFINE(Shop)

// --- the shops ---

std::vector<std::shared_ptr<Shop>> UserShop::Shops() const {
  std::vector<std::shared_ptr<Shop>> out;
  out.reserve(shops.size());
  for (const auto& [id, shop] : shops) out.push_back(shop);
  return out;
}

std::shared_ptr<Shop> UserShop::Find(int32_t shopId) const {
  const auto* found = shops.Find(shopId);
  return found ? *found : nullptr;
}

std::vector<Shop::ItemPtr> UserShop::FindShopItems(int32_t shopId) const {
  const auto shop = Find(shopId);
  return shop ? shop->ShopItems() : std::vector<Shop::ItemPtr>{};
}

// Non-rotating shops are skipped, as OnLoad makes those. A shop made here starts without offers
// and gets them from its first rotation.
void UserShop::UpdateLogin() {
  for (const auto& detail : Asset().Shops()) {
    if (!detail || !detail->activeOnLoad || !detail->refreshConfig.enabled) continue;
    auto& shop = shops[detail->id];
    if (!shop) shop = std::make_shared<Shop>(*detail);
    shop->DoRefreshAsync(false).Forget();
  }
}

// The data is marked dirty before the event, whose handler may copy the shop into the cloud
// document.
void UserShop::NotifyShopRefresh(Shop& shop) {
  DirtyAndNotify(Key(shop.shopId));
  OnShopRefresh.Invoke(shop);
}

// Two scopes are told, the offer's and the shop's, so a view bound to either one updates.
void UserShop::NotifyShopItemUpdated(Shop& shop, ShopItem& item) {
  dirty = true;
  Notify(Key(item.detailId));
  Notify(Key(shop.shopId));
  OnShopItemUpdated.Invoke(shop, item);
}

void UserShop::NotifyShopItemRemoved(Shop& shop, ShopItem& item) {
  DirtyAndNotify(Key(shop.shopId));
  OnShopItemRemoved.Invoke(shop, item);
}

// Fills shopItems directly, without handlers; Shop::OnLoad attaches them, so it has to run on the
// result.
std::shared_ptr<Shop> UserShop::MakeFullShop(const ShopDetail& detail) {
  auto shop = std::make_shared<Shop>(detail);
  for (const auto& d : ItemsOf(detail))
    if (d) shop->shopItems[d->id] = std::make_shared<ShopItem>(d);
  return shop;
}

// The order matters: shops without a definition go first, missing non-rotating ones are then made,
// and only after that does Shop::OnLoad run, so it covers saved and new shops alike.
void UserShop::OnLoad() {
  RemotableUserData::OnLoad();
  // Shops() returns a copy, which lets the loop erase from the container.
  for (const auto& shop : Shops())
    if (!shop || !shop->Detail()) shops.Erase(shop ? shop->shopId : 0);
  for (const auto& detail : Asset().Shops())
    if (detail && detail->activeOnLoad && !detail->refreshConfig.enabled && !shops.Contains(detail->id))
      shops[detail->id] = MakeFullShop(*detail);
  for (const auto& [id, shop] : shops) shop->OnLoad();

  if (GlobalConfig::Ins()->StoreRemoteData()) {
    OnShopRefresh.Add([this](Shop& shop) { CreateRemoteShop(shop); });
    OnShopItemUpdated.Add([this](Shop& shop, ShopItem& item) { UpdateRemoteShopItem(shop, item); });
    OnShopItemRemoved.Add([this](Shop& shop, ShopItem& item) { RemoveRemoteShopItem(shop, item); });
  }
}

// --- cloud document ---

void UserShop::CreateRemoteShop(const Shop& shop) {
  // The record is stored in the in-memory document and queued under a path such as "Shops.7", so
  // both hold the same full shop.
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  if (!doc->Shops) doc->Shops.emplace();
  const RemoteShop record = MakeRemoteShop(shop);
  (*doc->Shops)[Key(shop.shopId)] = record;
  doc->AddRequest("Shops." + Key(shop.shopId), json_io::Write(record));
}

// Queues just the one offer, for example at "Shops.7.ShopItems.12". A shop or offer the document
// does not have is left alone rather than created.
void UserShop::UpdateRemoteShopItem(const Shop& shop, const ShopItem& item) {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc || !doc->Shops) return;
  const auto remote = doc->Shops->find(Key(shop.shopId));
  if (remote == doc->Shops->end()) return;
  const auto entry = remote->second.ShopItems.find(Key(item.detailId));
  if (entry == remote->second.ShopItems.end()) return;
  entry->second.Quantity = item.quantity;
  entry->second.ContentId = item.contentId;
  doc->AddRequest(StringExt::Format("Shops.{0}.ShopItems", shop.shopId) + "." + Key(item.detailId),
                  json_io::Write(entry->second));
}

// The entry is erased from the in-memory record first, then the whole shop is queued, so the
// queued record no longer contains the offer. An offer that was not there queues nothing.
void UserShop::RemoveRemoteShopItem(const Shop& shop, const ShopItem& item) {
  FirestoreUserData* doc = FindRemoteData();
  if (!doc || !doc->Shops) return;
  const auto remote = doc->Shops->find(Key(shop.shopId));
  if (remote == doc->Shops->end() || remote->second.ShopItems.erase(Key(item.detailId)) == 0) return;
  doc->AddRequest("Shops." + Key(shop.shopId), json_io::Write(remote->second));
}

// Looks only for absent records; one that exists is not compared with the local shop.
void UserShop::CorrectSyncShops() {
  if (!GlobalConfig::Ins()->StoreRemoteData()) return;
  FirestoreUserData* doc = FindRemoteData();
  if (!doc) return;
  for (const auto& [id, shop] : shops) {
    const auto detail = shop->Detail();
    const bool missing = !doc->Shops || !doc->Shops->count(Key(id));
    if (missing && detail && detail->sync) CreateRemoteShop(*shop);
  }
}

// Fills a new document with the shops whose definition has sync set, queued as one write of the
// whole "Shops" field.
void UserShop::OnRemoteDataCreated(FirestoreUserData* doc) {
  if (!doc) return;
  std::map<std::string, RemoteShop> records;
  std::vector<std::shared_ptr<Shop>> synced;
  for (const auto& [id, shop] : shops) {
    const auto detail = shop->Detail();
    if (!detail || !detail->sync) continue;
    records[Key(id)] = MakeRemoteShop(*shop);
    synced.push_back(shop);
  }
  doc->Shops = records;
  doc->AddRequest("Shops", json_io::Write(records));
  if (GlobalConfig::Ins()->SyncDate())
    for (const auto& shop : synced) shop->RegisterServerTimer();
}

// A document without the field is treated as new and filled from local data. Otherwise its values
// win over the local ones.
void UserShop::OnRemoteDataSync(FirestoreUserData* doc) {
  if (!doc) return;
  if (!doc->Shops) {
    OnRemoteDataCreated(doc);
    return;
  }
  for (const auto& [key, record] : *doc->Shops) {
    if (const auto shop = Find(record.Id)) {
      shop->refreshTime.SetLocalTime(record.NextRefreshTime);
      shop->layerId = record.LayerId;
      // Fields are set directly instead of through AddQuantity, so no event fires and values just
      // read are not queued back to the document.
      for (const auto& [itemKey, entry] : record.ShopItems) {
        if (const auto item = shop->FindShopItem(entry.Id)) {
          item->quantity = entry.Quantity;
          item->contentId = entry.ContentId;
        }
      }
      continue;
    }
    // The player has no such shop locally, so it is rebuilt from the record, unless its definition
    // no longer exists.
    const auto detail = Asset().FindShop(record.Id);
    if (!detail) continue;
    auto shop = std::make_shared<Shop>(*detail);
    shop->layerId = record.LayerId;
    shop->refreshTime.SetLocalTime(record.NextRefreshTime);
    std::vector<DetailPtr> candidates = ItemsOf(*detail);
    if (detail->layerEnabled && record.LayerId != -1)
      if (const auto entry = Asset().GetShopLayer(Asset().GetLayerById(record.LayerId), *detail))
        candidates = entry->shopItems;
    for (const auto& [itemKey, entry] : record.ShopItems) {
      const auto d = FindIn(candidates, entry.Id);
      if (!d) continue;
      auto item = std::make_shared<ShopItem>(d);
      // The constructor took the definition's quantity and may have drawn a new item; the recorded
      // values replace both.
      item->quantity = entry.Quantity;
      item->contentId = entry.ContentId;
      shop->Add(item);
    }
    shops[record.Id] = std::move(shop);
  }
}

}  // namespace zelko
