#pragma once
// The screen of one rotating shop of the player: one row per offer (picture, amount, name, price,
// sold-out mark) and a purchase when a row is pressed. A purchase is one grant of the journal: the
// price, the stock and the content are decided and checked before anything changes, then kept
// together, so a purchase is paid and given once or not at all, whatever moment the app stops.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "core/util/Ids.h"
#include "core/util/ObserverProvider.h"
#include "core/util/UICountDownTime.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "player/UserShop.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace zelko {

class BaseUserData;
class ChestDetail;
class Currency;
class Item;
class RewardGrant;
class UIPrice;
class UIShop;

class UIShopItem : public platform::Cloneable<UIShopItem, BaseUIData<std::shared_ptr<zelko::ShopItem>>> {
 public:
  using ItemPtr = std::shared_ptr<zelko::ShopItem>;

  platform::Ref<platform::Image> icon;                  // optional
  platform::Ref<platform::GameObject> prefabContainer;  // optional: parent of the item's view
  platform::Ref<platform::Text> nameText;               // optional
  platform::Ref<platform::Text> valueText;              // optional
  bool alwaysShowValue = true;
  // Required unless selectable.
  platform::Ref<UIPrice> price;
  platform::Ref<platform::Button> button;  // optional
  // The row can be pressed while the player cannot pay.
  bool selectable = false;
  platform::Ref<platform::GameObject> outStockNode;  // optional
  ItemPtr ShopItem;
  // The copy of the item's view shown now.
  platform::Ref<platform::GameObject> uiPrefab;
  // Set by the shop for every row it binds.
  std::function<void(UIShopItem*)> onShopItemClicked;

  bool OutStock() const;
  bool UserCanPay() const;

  void SetData(ItemPtr item) override;
  virtual void UpdateUI();
  // To the balance of the price's currency and to the offer; idempotent.
  void Subscribe();
  void Unsubscribe();
  void OnDataUpdated(BaseUserData* data);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  struct Run {
    platform::Connection clicked, currency, item;
  };
  platform::NotCopied<Run> run_;
};

// The rows under the shop's own object; the first row there is the default template.
class ShopItemContainer : public UIListContainer<std::shared_ptr<ShopItem>, UIShopItem> {
 public:
  explicit ShopItemContainer(UIShop* owner) : shop(owner) {}
  UIShop* shop;
  // The shop's own choice, else the offer's template, else the first row.
  UIShopItem* GetPrefab(const std::shared_ptr<ShopItem>& element, int index) override;
};

class UIShop : public platform::Component, public IObserver {
 public:
  using ItemPtr = std::shared_ptr<ShopItem>;

  static constexpr const char* kEditorPrefix = "UIShop - ";

  ShopId shopId{-1};
  platform::Ref<UICountDownTime> refreshTime;  // optional
  // Each starts with one handler that does nothing.
  platform::Event<UIShopItem*> onShopItemSelected;  // a row pressed that cannot be bought now
  platform::Event<UIShopItem*> onBuyShopItem;       // a row bought
  platform::Event<const ItemPtr&, const std::shared_ptr<Item>&> onBuyItem;
  platform::Event<const ItemPtr&, const std::shared_ptr<Currency>&> onBuyCurrency;
  platform::Event<const ItemPtr&, const std::shared_ptr<ChestDetail>&> onBuyChest;

  UIShop();

  ShopItemContainer& ItemContainer() { return _itemContainer; }
  const std::vector<platform::Ref<UIShopItem>>& UIShopItems() const { return _itemContainer.UIList; }
  // The name the editor gives the object: kEditorPrefix and the shop's name.
  std::string EditorName() const;
  // True while a purchase is being handled (its rebuild waits for its end).
  bool Purchasing() const { return run_.purchasing; }

  void OnNotify(IObservable* data, const std::vector<std::string>& scopes) override;
  virtual std::vector<ItemPtr> SortShopItems(std::vector<ItemPtr> items) { return items; }
  virtual void UpdateShopItems();
  virtual UIShopItem* GetCustomPrefab(const ItemPtr& item) { return nullptr; }
  virtual void OnSelectItem(UIShopItem* row) {}
  virtual void OnShopItemClicked(UIShopItem* row);
  // The content of an offer, drawn into the purchase's grant; false (logged) when it cannot be given,
  // and then nothing is charged.
  virtual bool ApplyBuyItem(const ItemPtr& item, RewardGrant& grant);
  virtual bool ApplyBuyCurrency(const ItemPtr& item, RewardGrant& grant);
  virtual bool ApplyBuyChest(const ItemPtr& item, RewardGrant& grant);

  // Subscribes to the shop once (the subscription draws the rows at once); it ends with the screen.
  void Start() override;

 private:
  // Price, stock and content as one grant; false, with nothing changed, when it cannot be made.
  bool Buy(const ItemPtr& item);
  void RaiseBought(const ItemPtr& item);

  ShopItemContainer _itemContainer{this};
  struct Run {
    platform::Connection shop;
    bool purchasing = false;
    bool rebuildPending = false;
  };
  platform::NotCopied<Run> run_;
};

}  // namespace zelko
