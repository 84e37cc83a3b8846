#include "ui/widgets/CollectingManager.h"

#include <algorithm>

#include "definitions/ItemDefinition.h"
#include "player/CoreHandler.h"
#include "player/Item.h"
#include "player/UserCurrency.h"
#include "player/UserInventory.h"

namespace zelko {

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
SpriteRef CurrencyIcon(Currency& currency) {
  const auto definition = currency.Definition();
  return definition ? definition->icon : SpriteRef{};
}
}  // namespace

CollectCurrency::CollectCurrency(Currency& currency, int64_t amount_)
    : CollectRequest(CollectType::Currency, amount_, CurrencyIcon(currency)), currencyId(currency.Id()) {}

void CollectingManager::Init() {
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

void CollectingManager::OnDestroy() {
  currencyAdded_.Disconnect();
  itemAdded_.Disconnect();
  chestKeyAdded_.Disconnect();
  SingletonMono<CollectingManager>::OnDestroy();
}

void CollectingManager::OnCurrencyAdded(Currency& currency, UnitApplyType) {
  const double modifier = currency.Modifier();
  if (!(modifier > 0)) return;
  if (std::find(ignoreCurrencies.begin(), ignoreCurrencies.end(), currency.Id()) != ignoreCurrencies.end()) return;
  AddRequest(std::make_shared<CollectCurrency>(currency, static_cast<int64_t>(modifier)), true);
}

void CollectingManager::OnItemAdded(const std::shared_ptr<Item>& item, int32_t amount, UnitApplyType) {
  if (!item) return;
  const auto detail = item->GetDetail();
  if (!detail) return;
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

void CollectingManager::AddRequest(RequestPtr request, bool notify) {
  if (!request) return;
  const CollectType type = request->type;
  requests[type].push_back(std::move(request));
  if (notify) Notify(type);
}

void CollectingManager::AddRequest(std::shared_ptr<CollectCurrency> request, bool notify) {
  if (!request) return;
  auto& list = requests[CollectType::Currency];
  if (auto pending = FindCurrency(request->currencyId.id, false))
    pending->amount += request->amount;
  else
    list.push_back(std::move(request));
  if (notify) Notify(CollectType::Currency);
}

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
    if (andRemove) list.erase(at);
    return request;
  }
  return nullptr;
}

std::optional<std::vector<std::shared_ptr<CollectItem>>> CollectingManager::FindItems(int32_t definitionId,
                                                                                      bool andRemove) {
  const auto it = requests.find(CollectType::Item);
  if (it == requests.end()) return std::nullopt;
  std::vector<std::shared_ptr<CollectItem>> found;
  for (const auto& entry : it->second)
    if (auto request = std::dynamic_pointer_cast<CollectItem>(entry); request && request->definitionId.id == definitionId)
      found.push_back(std::move(request));
  if (andRemove && !found.empty())
    std::erase_if(it->second, [&](const RequestPtr& entry) {
      return std::find(found.begin(), found.end(), entry) != found.end();
    });
  return found;
}

void CollectingManager::Notify(CollectType type) { provider.Notify(this, ToString(type)); }

void CollectingManager::Subcribe(IObserver* observer, CollectType type) {
  if (!observer) return;
  provider.Subscribe(observer, ToString(type));
  observer->OnNotify(this, {ToString(type)});
}

void CollectingManager::Unsubcribe(IObserver* observer) { provider.Unsubscribe(observer); }

void CollectingManager::AddIgnoredCurrency(int32_t currencyId) {
  if (std::find(ignoreCurrencies.begin(), ignoreCurrencies.end(), currencyId) == ignoreCurrencies.end())
    ignoreCurrencies.push_back(currencyId);
}

void CollectingManager::RemoveIgnoredCurrency(int32_t currencyId) { std::erase(ignoreCurrencies, currencyId); }

namespace {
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
