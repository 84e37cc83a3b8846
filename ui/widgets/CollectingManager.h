#pragma once
// The queue of collect animations: gains of currency, items and chest keys wait here as collect
// requests, one list per kind, until a collect handler of that kind takes those that are its own. The
// player data feeds it through the events that Init wires during the boot; stat handlers feed it
// themselves. Pending requests of one currency merge into one. Observers subscribe by the kind's name
// ("Currency", "Item", "ChestKey", "Stat") and hear when requests of that kind arrive.
//
// A request is kept only while something can take it: one of a kind that has no collect handler (live,
// enabled or not) and no observer is dropped with a warning, and each kind keeps at most
// kMaxPendingPerKind requests (the oldest goes first), so the queue never grows without bound.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "core/util/Singleton.h"
#include "definitions/EngineRefs.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "player/Currency.h"

namespace zelko {

class Item;
class ChestKey;
class ConsumedReward;
class CollectHandler;

enum class CollectType : int32_t { Currency = 0, Item = 1, ChestKey = 2, Stat = 3 };
// The observer scope of the kind.
std::string ToString(CollectType type);

class CollectRequest {
 public:
  CollectType type = CollectType::Currency;
  int64_t amount = 0;
  SpriteRef icon;
  // When set, the flying units are copies of this template instead of icons.
  std::optional<PrefabRef> prefab;

  CollectRequest(CollectType type_, int64_t amount_, SpriteRef icon_) : type(type_), amount(amount_), icon(std::move(icon_)) {}
  CollectRequest(CollectType type_, int64_t amount_, SpriteRef icon_, std::optional<PrefabRef> prefab_)
      : type(type_), amount(amount_), icon(std::move(icon_)), prefab(std::move(prefab_)) {}
  virtual ~CollectRequest() = default;
};

class CollectCurrency : public CollectRequest {
 public:
  CurrencyId currencyId;
  // The currency definition's icon.
  CollectCurrency(Currency& currency, int64_t amount);
};

class CollectItem : public CollectRequest {
 public:
  ItemDefinitionId definitionId;
  CollectItem(ItemDefinitionId definitionId_, int32_t amount_, SpriteRef icon_, std::optional<PrefabRef> prefab_)
      : CollectRequest(CollectType::Item, amount_, std::move(icon_), std::move(prefab_)), definitionId(definitionId_) {}
};

class CollectStat : public CollectRequest {
 public:
  int32_t statId = -1;
  // The stat definition's display icon.
  CollectStat(int32_t statId, int32_t amount);
};

class CollectingManager : public SingletonMono<CollectingManager>, public IObservable {
 public:
  using RequestPtr = std::shared_ptr<CollectRequest>;
  using RequestList = std::vector<RequestPtr>;

  static constexpr size_t kMaxPendingPerKind = 64;

  // Pending requests per kind, in arrival order; a kind's list is made with its first request.
  std::map<CollectType, RequestList> requests;
  // Pushed by PushAllowPopup, popped by PopAllowPopup.
  std::vector<bool> allowFlags;
  // Currencies whose gains are not animated.
  std::vector<int32_t> ignoreCurrencies;
  ObserverProvider<CollectingManager> provider;

  // Master switch of playing; on from construction.
  bool AllowCollect() const { return allowCollect_; }
  void set_AllowCollect(bool value) { allowCollect_ = value; }
  // The switch of the live manager, without making one: on while there is none.
  static bool Allowed();
  // Flights may play over popups: true while a PushAllowPopup is not yet popped.
  bool AllowPopupCollect() const { return !allowFlags.empty() && allowFlags.back(); }
  static void PushAllowPopup();
  // Popping an empty stack is the caller's mistake: logged, nothing changes.
  static void PopAllowPopup();

  // Wires the wallet's and the inventory's gains to the queue; called once by the core handler's Init.
  // A second call is ignored with a warning, so a gain never queues twice.
  void Init();

  void OnCurrencyAdded(Currency& currency, UnitApplyType applyType);
  void OnItemAdded(const std::shared_ptr<Item>& item, int32_t amount, UnitApplyType applyType);
  void OnChestKeyAdded(const std::shared_ptr<ChestKey>& chestKey, int32_t amount, UnitApplyType applyType);

  // Appended to its kind's list.
  void AddRequest(RequestPtr request, bool notify);
  // Merged into the pending request of the same currency when there is one (that keeps its icon).
  void AddRequest(std::shared_ptr<CollectCurrency> request, bool notify);
  // A granted chest key becomes a chest-key request, without a notification; other kinds are ignored.
  void AddRequest(const ConsumedReward& reward);

  // The kind's whole list, or none; with andRemove the list leaves the map.
  std::optional<RequestList> Find(CollectType type, bool andRemove);
  // The pending request of that currency, or none; with andRemove it leaves its list.
  std::shared_ptr<CollectCurrency> FindCurrency(int32_t currencyId, bool andRemove);
  // Every pending request of that item kind, in arrival order; none while no item was queued.
  std::optional<std::vector<std::shared_ptr<CollectItem>>> FindItems(int32_t definitionId, bool andRemove);
  std::shared_ptr<CollectStat> FindStat(int32_t statId, bool andRemove);
  void RemoveCurrency(int32_t currencyId);
  void RemoveItems(int32_t definitionId);
  void RemoveStat(int32_t statId);

  void Notify(CollectType type);
  // Every kind's scope in turn.
  void NotifyAll();
  // Registers under the kind's scope and tells the observer at once.
  void Subcribe(IObserver* observer, CollectType type);
  void Unsubcribe(IObserver* observer);
  // The same, held by the returned connection.
  [[nodiscard]] platform::Connection Connect(IObserver* observer, CollectType type);

  void AddIgnoredCurrency(int32_t currencyId);
  void RemoveIgnoredCurrency(int32_t currencyId);

  // The collect handlers that exist, enabled or not; each adds itself when it wakes.
  void AddHandler(CollectHandler* handler);
  // Whether a request of the kind can be taken: a live handler of the kind or an observer of its scope.
  bool HasTaker(CollectType type);

  void OnDestroy() override;

 private:
  // False (with a warning) when nothing can take requests of the kind.
  bool Keep(const CollectRequest& request);
  void Trim(RequestList& list, CollectType type);

  bool allowCollect_ = true;
  bool initialized_ = false;
  std::set<CollectType> warnedNoTaker_;
  platform::Connection currencyAdded_;
  platform::Connection itemAdded_;
  platform::Connection chestKeyAdded_;
  std::vector<platform::Ref<CollectHandler>> handlers_;
};

}  // namespace zelko
