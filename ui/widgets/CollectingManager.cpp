/*
 * Turns gains into collect requests, keeps them per kind in the shared `requests` map and hands
 * them out again. A gain enters through one of the three Added callbacks, which builds a request
 * and passes it to AddRequest; there it is checked for a taker, stored or merged, trimmed and, if
 * asked, announced under the kind's scope. Consumers read or take requests through the Find
 * functions and discard them through the Remove functions. The static initializer at the end hands
 * Init and Allowed to the core handler's services, and gains are heard only after Init has
 * connected the events.
 */
#include "ui/widgets/CollectingManager.h"

#include <algorithm>

#include "definitions/ItemDefinition.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/Log.h"
#include "player/ConsumedRewards.h"
#include "player/CoreHandler.h"
#include "player/Item.h"
#include "player/UserCurrency.h"
#include "player/UserInventory.h"
#include "ui/widgets/CollectHandler.h"

namespace zelko {

// The result is the observer key: Notify, Subcribe, Connect and HasTaker build theirs here, so
// they stay in step if a name changes. A value outside the enum gives its number, so 7 becomes
// "7".
std::string ToString(CollectType type) {
  switch (type) {
    case CollectType::Currency:
      return "Currency";
    case CollectType::Item:
      return "Item";
    case CollectType::ChestKey:
      return "ChestKey";
    case CollectType::Stat:
      return "Stat";
  }
  return std::to_string(static_cast<int32_t>(type));
}

namespace {
// A currency without a definition gives an empty sprite, and its request is still queued.
SpriteRef CurrencyIcon(Currency& currency) {
  const auto definition = currency.Definition();
  return definition ? definition->icon : SpriteRef{};
}

SpriteRef StatIcon(int32_t statId) {
  auto* properties = UserPropertyAsset::Ins();
  const auto stat = properties ? properties->FindStat(statId) : nullptr;
  return stat ? stat->displayIcon : SpriteRef{};
}
}  // namespace

CollectCurrency::CollectCurrency(Currency& currency, int64_t amount_)
    : CollectRequest(CollectType::Currency, amount_, CurrencyIcon(currency)), currencyId(currency.Id()) {}

CollectStat::CollectStat(int32_t statId_, int32_t amount_)
    : CollectRequest(CollectType::Stat, amount_, StatIcon(statId_)), statId(statId_) {}

void CollectingManager::Init() {
  if (initialized_) {
    platform::Log::Warning("CollectingManager: Init was called again; the gains are already wired");
    return;
  }
  // The wallet and the inventory must exist by now: a missing one is skipped, and this flag turns
  // away a later call that would connect it.
  initialized_ = true;
  // The callbacks capture `this`, so the connections are kept as members and cut in OnDestroy.
  if (auto* wallet = UserCurrency::Ins())
    currencyAdded_ = wallet->OnCurrencyAdded.Connect(
        [this](Currency& currency, UnitApplyType applyType) { OnCurrencyAdded(currency, applyType); });
  if (auto* inventory = UserInventory::Ins()) {
    itemAdded_ = inventory->onItemAdded.Connect(
        [this](const std::shared_ptr<Item>& item, int32_t amount, UnitApplyType applyType) {
          OnItemAdded(item, amount, applyType);
        });
    chestKeyAdded_ = inventory->onChestKeyAdded.Connect(
        [this](const std::shared_ptr<ChestKey>& key, int32_t amount, UnitApplyType applyType) {
          OnChestKeyAdded(key, amount, applyType);
        });
  }
}

bool CollectingManager::Allowed() {
  const CollectingManager* live = instance.get();
  return !live || live->AllowCollect();
}

void CollectingManager::PushAllowPopup() {
  // Only true is pushed, so the stack acts as a depth count: after two pushes and one pop, popups
  // still allow collecting.
  if (auto* self = Ins()) self->allowFlags.push_back(true);
}

void CollectingManager::PopAllowPopup() {
  auto* self = Ins();
  if (!self) return;
  if (self->allowFlags.empty()) {
    platform::Log::Error("CollectingManager: PopAllowPopup without a matching PushAllowPopup");
    return;
  }
  self->allowFlags.pop_back();
}

// Disconnects before the base class tears down, so no later gain calls into a destroyed manager.
void CollectingManager::OnDestroy() {
  currencyAdded_.Disconnect();
  itemAdded_.Disconnect();
  chestKeyAdded_.Disconnect();
  SingletonMono<CollectingManager>::OnDestroy();
}

void CollectingManager::OnCurrencyAdded(Currency& currency, UnitApplyType) {
  const double modifier = currency.Modifier();
  // Written as a negated test so that NaN is turned away too; `modifier <= 0` would let it
  // through.
  if (!(modifier > 0)) return;
  if (std::find(ignoreCurrencies.begin(), ignoreCurrencies.end(), currency.Id()) != ignoreCurrencies.end()) return;
  // The cast drops the fraction, so a gain of 2.9 is queued as 2.
  AddRequest(std::make_shared<CollectCurrency>(currency, static_cast<int64_t>(modifier)), true);
}

void CollectingManager::OnItemAdded(const std::shared_ptr<Item>& item, int32_t amount, UnitApplyType) {
  if (!item) return;
  const auto detail = item->GetDetail();
  if (!detail) return;
  // Stays unset when there is no definition or its prefab has no name; the units then fly as
  // icons.
  std::optional<PrefabRef> prefab;
  if (const auto definition = detail->Definition(); definition && !definition->uiPrefab.name.empty())
    prefab = definition->uiPrefab;
  AddRequest(std::make_shared<CollectItem>(ItemDefinitionId(detail->definitionId), amount, detail->icon, prefab), true);
}

void CollectingManager::OnChestKeyAdded(const std::shared_ptr<ChestKey>& chestKey, int32_t amount, UnitApplyType) {
  if (!chestKey) return;
  const auto chest = chestKey->ChestDetail();
  AddRequest(std::make_shared<CollectRequest>(CollectType::ChestKey, amount, chest ? chest->keyIcon : SpriteRef{}), true);
}

void CollectingManager::AddHandler(CollectHandler* handler) {
  if (!handler) return;
  // Entries whose handler is gone are dropped at each registration, so the list does not grow as
  // widgets come and go. The search below then keeps a handler from being listed twice.
  std::erase_if(handlers_, [](const platform::Ref<CollectHandler>& h) { return !h; });
  for (const auto& h : handlers_)
    if (h.get() == handler) return;
  handlers_.emplace_back(handler);
}

// Looks at handlers first, then at observers of the kind's scope. A scope whose observer list has
// become empty does not count as a taker.
bool CollectingManager::HasTaker(CollectType type) {
  for (const auto& h : handlers_)
    if (CollectHandler* handler = h.get(); handler && handler->type == type) return true;
  const auto& observers = provider.ObserverMaps();
  const auto it = observers.find(ToString(type));
  return it != observers.end() && !it->second.empty();
}

bool CollectingManager::Keep(const CollectRequest& request) {
  if (HasTaker(request.type)) {
    // Re-arms the warning. Three gains without a taker warn once; if a handler then appears, a
    // gain is kept and the handler goes away again, the next gain warns anew.
    warnedNoTaker_.erase(request.type);
    return true;
  }
  // Once while the kind has no taker, not at every gain.
  if (warnedNoTaker_.insert(request.type).second)
    platform::Log::Warning("CollectingManager: no collect handler of kind " + ToString(request.type) +
                           "; its requests are dropped (the first of " + std::to_string(request.amount) + ")");
  return false;
}

// Requests are appended at the back, so the front holds the oldest. With 65 entries `extra` is 1
// and the first entry goes, leaving 64.
void CollectingManager::Trim(RequestList& list, CollectType type) {
  if (list.size() <= kMaxPendingPerKind) return;
  const size_t extra = list.size() - kMaxPendingPerKind;
  platform::Log::Warning("CollectingManager: " + std::to_string(extra) + " pending request(s) of kind " +
                         ToString(type) + " are dropped, the oldest first; at most " +
                         std::to_string(kMaxPendingPerKind) + " wait");
  list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(extra));
}

void CollectingManager::AddRequest(RequestPtr request, bool notify) {
  if (!request) return;
  // A currency request always merges, whichever form it came through.
  if (auto currency = std::dynamic_pointer_cast<CollectCurrency>(request)) {
    // The pointer's static type selects the CollectCurrency overload, so this is not a call to
    // itself.
    AddRequest(std::move(currency), notify);
    return;
  }
  if (!Keep(*request)) return;
  // Read before the move below, which leaves `request` null.
  const CollectType type = request->type;
  auto& list = requests[type];
  list.push_back(std::move(request));
  Trim(list, type);
  // Comes last so that the request is already in the list when observers hear of it. Do not use
  // `list` after this point: an observer that calls Find with andRemove erases the map entry it
  // refers to.
  if (notify) Notify(type);
}

void CollectingManager::AddRequest(std::shared_ptr<CollectCurrency> request, bool notify) {
  if (!request || !Keep(*request)) return;
  auto& list = requests[CollectType::Currency];
  // FindCurrency returns the queued object itself, so adding to it changes the queue: 50 pending
  // plus a gain of 30 leaves one request of 80. The list does not get longer, so only the other
  // branch has to trim.
  if (auto pending = FindCurrency(request->currencyId.id, false)) {
    pending->amount += request->amount;
  } else {
    list.push_back(std::move(request));
    Trim(list, CollectType::Currency);
  }
  if (notify) Notify(CollectType::Currency);
}

void CollectingManager::AddRequest(const ConsumedReward& reward) {
  if (reward.Type != RewardType::Chest) return;
  AddRequest(std::make_shared<CollectRequest>(CollectType::ChestKey, reward.Amount, reward.Icon), false);
}

// Returns a copy of the list, made before the erase invalidates `it`, so the caller can loop over
// it while the queue changes. The requests themselves are shared: without andRemove, a later
// currency merge also shows in the caller's copy.
std::optional<CollectingManager::RequestList> CollectingManager::Find(CollectType type, bool andRemove) {
  const auto it = requests.find(type);
  if (it == requests.end()) return std::nullopt;
  RequestList list = it->second;
  if (andRemove) requests.erase(it);
  return list;
}

std::shared_ptr<CollectCurrency> CollectingManager::FindCurrency(int32_t currencyId, bool andRemove) {
  const auto it = requests.find(CollectType::Currency);
  if (it == requests.end()) return nullptr;
  auto& list = it->second;
  for (auto at = list.begin(); at != list.end(); ++at) {
    auto request = std::dynamic_pointer_cast<CollectCurrency>(*at);
    if (!request || request->currencyId.id != currencyId) continue;
    // Erasing invalidates the loop's iterator, so the function must return right after. `request`
    // holds its own share and keeps the object alive.
    if (andRemove) list.erase(at);
    return request;
  }
  return nullptr;
}

// Has two empty results: nullopt when the item kind has no list, and an empty vector when the list
// exists but nothing matches.
std::optional<std::vector<std::shared_ptr<CollectItem>>> CollectingManager::FindItems(int32_t definitionId,
                                                                                      bool andRemove) {
  const auto it = requests.find(CollectType::Item);
  if (it == requests.end()) return std::nullopt;
  std::vector<std::shared_ptr<CollectItem>> found;
  for (const auto& entry : it->second)
    if (auto request = std::dynamic_pointer_cast<CollectItem>(entry); request && request->definitionId.id == definitionId)
      found.push_back(std::move(request));
  // Removal is a second pass, so the loop above never erases from the list it walks. Entries are
  // matched by pointer, which removes exactly the requests being returned.
  if (andRemove && !found.empty())
    std::erase_if(it->second, [&](const RequestPtr& entry) {
      return std::find(found.begin(), found.end(), entry) != found.end();
    });
  return found;
}

// Stat requests are not merged, and this yields the oldest match. With gains of 1 and then 2
// pending for one stat, the first call with andRemove returns 1 and the next returns 2.
std::shared_ptr<CollectStat> CollectingManager::FindStat(int32_t statId, bool andRemove) {
  const auto it = requests.find(CollectType::Stat);
  if (it == requests.end()) return nullptr;
  auto& list = it->second;
  for (auto at = list.begin(); at != list.end(); ++at) {
    auto request = std::dynamic_pointer_cast<CollectStat>(*at);
    if (!request || request->statId != statId) continue;
    if (andRemove) list.erase(at);
    return request;
  }
  return nullptr;
}

// Removes all matches, where FindCurrency stops at the first. An emptied list stays in the map, so
// Find then returns an empty list, not nullopt. RemoveItems and RemoveStat work the same way.
void CollectingManager::RemoveCurrency(int32_t currencyId) {
  if (const auto it = requests.find(CollectType::Currency); it != requests.end())
    std::erase_if(it->second, [&](const RequestPtr& r) {
      const auto* c = dynamic_cast<const CollectCurrency*>(r.get());
      return c && c->currencyId.id == currencyId;
    });
}

void CollectingManager::RemoveItems(int32_t definitionId) {
  if (const auto it = requests.find(CollectType::Item); it != requests.end())
    std::erase_if(it->second, [&](const RequestPtr& r) {
      const auto* item = dynamic_cast<const CollectItem*>(r.get());
      return item && item->definitionId.id == definitionId;
    });
}

void CollectingManager::RemoveStat(int32_t statId) {
  if (const auto it = requests.find(CollectType::Stat); it != requests.end())
    std::erase_if(it->second, [&](const RequestPtr& r) {
      const auto* stat = dynamic_cast<const CollectStat*>(r.get());
      return stat && stat->statId == statId;
    });
}

void CollectingManager::Notify(CollectType type) { provider.Notify(this, ToString(type)); }

void CollectingManager::NotifyAll() {
  for (CollectType type : {CollectType::Currency, CollectType::Item, CollectType::ChestKey, CollectType::Stat})
    Notify(type);
}

void CollectingManager::Subcribe(IObserver* observer, CollectType type) {
  if (!observer) return;
  provider.Subscribe(observer, ToString(type));
  // Lets the observer pick up requests queued before it subscribed. It is registered first, so the
  // scope already has a taker if the observer queues a request from this call.
  observer->OnNotify(this, {ToString(type)});
}

void CollectingManager::Unsubcribe(IObserver* observer) { provider.Unsubscribe(observer); }

platform::Connection CollectingManager::Connect(IObserver* observer, CollectType type) {
  if (!observer) return {};
  platform::Connection connection = provider.Connect(observer, ToString(type));
  observer->OnNotify(this, {ToString(type)});
  return connection;
}

// Ids are not counted: after two adds, one RemoveIgnoredCurrency makes the currency's gains
// animate again.
void CollectingManager::AddIgnoredCurrency(int32_t currencyId) {
  if (std::find(ignoreCurrencies.begin(), ignoreCurrencies.end(), currencyId) == ignoreCurrencies.end())
    ignoreCurrencies.push_back(currencyId);
}

void CollectingManager::RemoveIgnoredCurrency(int32_t currencyId) { std::erase(ignoreCurrencies, currencyId); }

namespace {
// The constant exists to run this lambda during static initialization, so CoreHandler::services()
// must be usable that early. The hooks only store what to call; the manager is not touched until
// initCollecting runs.
const bool kInstalled = [] {
  auto& services = CoreHandler::services();
  services.initCollecting = [] {
    if (auto* collecting = CollectingManager::Ins()) collecting->Init();
  };
  services.allowCollect = &CollectingManager::Allowed;
  return true;
}();
}  // namespace

}  // namespace zelko
