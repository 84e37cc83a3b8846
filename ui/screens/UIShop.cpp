/*
 * Shows a shop's offers as rows and carries a press through to payment and delivery. A row follows
 * the balance of its price currency and its own offer, while the screen follows the shop and
 * rebuilds the rows. A press on an affordable offer in stock goes to Buy, which gathers cost and
 * content into one grant, records it, and only then lowers the stock, pays out and raises the
 * event for that kind of offer. Rebuilds asked for during a purchase wait until it ends.
 */
#include "ui/screens/UIShop.h"

#include <climits>
#include <string>
#include <utility>

#include "core/util/NumberExt.h"
#include "definitions/ChestAsset.h"
#include "definitions/ItemAsset.h"
#include "definitions/Reward.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/Currency.h"
#include "player/Item.h"
#include "player/RewardConsumer.h"
#include "player/UserCurrency.h"
#include "player/UserInventory.h"
#include "ui/widgets/LabelTerm.h"
#include "ui/widgets/PlayerDataLink.h"
#include "ui/widgets/UIPrice.h"

namespace zelko {

using platform::GameObject;
using platform::Ref;

namespace {

// Replaces the first {0} only: "id {0}" with 7 gives "id 7". A text without the placeholder comes
// back unchanged.
std::string WithId(const char* text, int32_t id) {
  std::string out = text;
  if (const size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, std::to_string(id));
  return out;
}

std::string Describe(const ShopItem& item) { return "shop item " + std::to_string(item.detailId); }

}  // namespace

// ---- a row ----

bool UIShopItem::OutStock() const { return ShopItem && ShopItem->quantity == 0; }

// False when there is no price view, so a press on such a row selects the offer instead of buying
// it.
bool UIShopItem::UserCanPay() const {
  const UIPrice* shown = price.get();
  return shown && shown->UserCanPay();
}

void UIShopItem::Start() {
  if (platform::Button* pressed = button.get())
    run_.clicked = pressed->onClick.Connect([self = Ref<UIShopItem>(this)] {
      UIShopItem* row = self.get();
      if (row && row->onShopItemClicked) row->onShopItemClicked(row);
    });
}

void UIShopItem::OnEnable() { Subscribe(); }
void UIShopItem::OnDisable() { Unsubscribe(); }

void UIShopItem::SetData(ItemPtr item) {
  // The same offer needs no work here, since the handlers already redraw the row when its data
  // changes.
  if (item == ShopItem) return;
  // UpdateUI builds an item view only while uiPrefab is empty, so the old picture is destroyed and
  // its reference cleared before the new offer can draw.
  if (GameObject* shown = uiPrefab.get()) platform::Destroy(shown);
  uiPrefab.reset();
  // The handlers are bound to the old offer's currency and id, so they are dropped before ShopItem
  // changes and made again after it.
  Unsubscribe();
  ShopItem = std::move(item);
  Subscribe();
}

void UIShopItem::Subscribe() {
  if (!ShopItem) return;
  // One redraw serves both sources: the balance decides whether the offer can be paid, and the
  // offer's own data carries its stock.
  const auto redraw = [self = Ref<UIShopItem>(this)](BaseUserData* data) {
    if (UIShopItem* row = self.get()) row->OnDataUpdated(data);
  };
  if (UserCurrency* wallet = UserCurrency::Ins())
    run_.currency = ConnectHandler(*wallet, ShopItem->Price().CurrencyName(), redraw, false);
  if (UserShop* shops = UserShop::Ins())
    run_.item = ConnectHandler(*shops, std::to_string(ShopItem->detailId), redraw, true);
}

void UIShopItem::Unsubscribe() {
  run_.currency.Disconnect();
  run_.item.Disconnect();
}

void UIShopItem::OnDataUpdated(BaseUserData*) { UpdateUI(); }

void UIShopItem::UpdateUI() {
  if (!ShopItem) return;
  const auto& detail = ShopItem->Detail();
  // Picture: the item's own view when it has one and there is a place for it, else the icon.
  UIItemDetail* view = ShopItem->ItemPrefab();
  if (view && prefabContainer) {
    // Built once per offer: redraws after a balance change find the view in place and leave it
    // alone.
    if (!uiPrefab) {
      if (UIItemDetail* copy = platform::Instantiate(view, prefabContainer.get())) {
        uiPrefab = Ref<GameObject>(copy->gameObject());
        if (auto* rect = platform::RectTransform::Of(copy->gameObject())) rect->set_anchoredPosition({0, 0});
      }
    }
  } else if (platform::Image* image = icon.get()) {
    image->set_sprite(ShopItem->Icon().name);
  }
  const int32_t value = ShopItem->ContentValue();
  if (platform::Text* label = valueText.get()) {
    // An amount of 1 or less is hidden unless alwaysShowValue is set, so 1 shows no number and 5
    // does. The text is set in either case.
    label->gameObject()->SetActive(alwaysShowValue || value > 1);
    label->set_text(NumberExt::ToShortString(value, 6));
  }
  if (detail) ShowOnLabel(nameText.get(), detail->name);
  if (UIPrice* shown = price.get()) shown->SetPrice(ShopItem->Price());
  const int32_t quantity = ShopItem->quantity;
  if (GameObject* node = outStockNode.get()) node->SetActive(quantity == 0);
  // A selectable row stays pressable without the balance, because the press then selects it. Only
  // a quantity of exactly 0 blocks the button; a negative one counts as in stock here, in OutStock
  // and in Buy.
  if (platform::Button* pressed = button.get()) pressed->set_interactable((selectable || UserCanPay()) && quantity != 0);
}

void UIShopItem::RemapReferences(const platform::CloneMap& map) {
  icon = map.Map(icon);
  prefabContainer = map.Map(prefabContainer);
  nameText = map.Map(nameText);
  valueText = map.Map(valueText);
  price = map.Map(price);
  button = map.Map(button);
  outStockNode = map.Map(outStockNode);
  // Mapped as well, so that SetData on a copied row destroys the copy's own picture and not the
  // one of the source row.
  uiPrefab = map.Map(uiPrefab);
}

// ---- the rows ----

UIShopItem* ShopItemContainer::GetPrefab(const std::shared_ptr<ShopItem>& element, int index) {
  // The choice goes from special to general: the screen's custom row, then the template named by
  // the offer's definition, then the list's default. A template that does not load, or has no
  // UIShopItem on it, is logged and falls through, so the offer still gets a row.
  if (shop)
    if (UIShopItem* custom = shop->GetCustomPrefab(element)) return custom;
  const auto& detail = element ? element->Detail() : nullptr;
  if (detail && detail->prefab) {
    if (GameObject* model = platform::ObjectTemplates::Load(detail->prefab.name))
      if (auto* row = model->GetComponent<UIShopItem>()) return row;
    platform::Log::Error("UIShop: the row template \"" + detail->prefab.name + "\" of " + Describe(*element) +
                         " does not exist; the default row is used");
  }
  return UIListContainer::GetPrefab(element, index);
}

// ---- the screen ----

UIShop::UIShop() {
  // Each event gets an empty handler, so Invoke has one to call even when no host listens.
  onShopItemSelected.Add([](UIShopItem*) {});
  onBuyShopItem.Add([](UIShopItem*) {});
  onBuyItem.Add([](const ItemPtr&, const std::shared_ptr<Item>&) {});
  onBuyCurrency.Add([](const ItemPtr&, const std::shared_ptr<Currency>&) {});
  onBuyChest.Add([](const ItemPtr&, const std::shared_ptr<ChestDetail>&) {});
}

std::string UIShop::EditorName() const {
  const ShopAsset* asset = ShopAsset::Ins();
  const auto detail = asset ? asset->FindShop(shopId.id) : nullptr;
  return kEditorPrefix + (detail ? detail->name : std::string());
}

void UIShop::Start() {
  // An id of -1 ends here without a subscription, so no rows are drawn from Start.
  if (shopId.id == -1) return;
  UserShop* shops = UserShop::Ins();
  if (!shops) return;
  run_.shop = ConnectObserver(*shops, this, {std::to_string(shopId.id)});
}

void UIShop::OnNotify(IObservable*, const std::vector<std::string>&) {
  // A purchase notifies several times on its way; its rows are rebuilt once it is done.
  if (run_.purchasing) {
    run_.rebuildPending = true;
    return;
  }
  UpdateShopItems();
}

void UIShop::UpdateShopItems() {
  UserShop* shops = UserShop::Ins();
  const auto shop = shops ? shops->Find(shopId.id) : nullptr;
  GameObject* rows = gameObject();
  if (!shop) {
    // Nothing to show: every row hidden.
    _itemContainer.SetList(rows, {});
    return;
  }
  const auto detail = shop->Detail();
  // Set before SetList so that it already holds for this filling of the rows.
  _itemContainer.replacePrefab = detail && detail->replacePrefab;
  const Ref<UIShop> self(this);
  _itemContainer.SetList(rows, SortShopItems(shop->ShopItems()), [self](UIShopItem* row) {
    // Assigned rather than added, so a row that is used again still has one handler and a press
    // buys once.
    row->onShopItemClicked = [self](UIShopItem* pressed) {
      if (UIShop* screen = self.get()) screen->OnShopItemClicked(pressed);
    };
  });
  // A shop without refresh leaves the countdown untouched.
  if (UICountDownTime* countdown = refreshTime.get(); countdown && shop->RefreshEnabled())
    countdown->StartWithDuration(static_cast<float>(shop->LastSeconds()));
}

void UIShop::OnShopItemClicked(UIShopItem* row) {
  if (!row || !row->ShopItem) return;
  if (!row->UserCanPay() || row->OutStock()) {
    onShopItemSelected.Invoke(row);
    OnSelectItem(row);
    return;
  }
  // Held: a rebuild may give the row another offer.
  const ItemPtr item = row->ShopItem;
  {
    // The rows stay as they are until the purchase and its callback are done, however they end.
    struct Hold {
      bool& flag;
      explicit Hold(bool& f) : flag(f) { flag = true; }
      ~Hold() { flag = false; }
    } hold(run_.purchasing);
    if (Buy(item)) onBuyShopItem.Invoke(row);
  }
  // The hold has ended, so notifications from here on rebuild directly. The exchange clears the
  // mark before rebuilding, and several notifications during one purchase become a single rebuild.
  if (std::exchange(run_.rebuildPending, false)) UpdateShopItems();
}

bool UIShop::Buy(const ItemPtr& item) {
  UserShop* shops = UserShop::Ins();
  const auto& detail = item->Detail();
  if (!shops || !detail) {
    platform::Log::Error("UIShop: " + Describe(*item) + " has no definition; nothing is bought");
    return false;
  }
  if (item->quantity == 0) return false;
  // Copied so that the check against the balance and the recorded cost use the same figures.
  const PriceConfig price = detail->price;
  RewardGrant grant("shop " + std::to_string(shopId.id) + " " + Describe(*item), shops, UserShop::kStoreName);
  // A price below 1 adds no cost step and needs no currency to exist.
  if (price.value >= 1) {
    const auto currency = UserCurrency::Get(price.currencyId);
    if (!currency) {
      platform::Log::Error(WithId("UIShop: the price currency {0} does not exist; nothing is bought", price.currencyId));
      return false;
    }
    // A balance equal to the price is enough: 80 buys at 80, 79 does not. The step takes an
    // int32_t, so a price above 2147483647 is refused before the cast could change its value.
    if (currency->Value() < static_cast<double>(price.value) || price.value > INT32_MAX) {
      platform::Log::Warning("UIShop: " + Describe(*item) + " costs more than the balance; nothing is bought");
      return false;
    }
    // The cost is a negative step: a price of 80 is entered as -80.
    grant.entry().Add("currency", RewardConsumer::CurrencyStep(price.currencyId, -static_cast<int32_t>(price.value), false));
  }
  // The content is decided and checked before anything is charged.
  bool content = true;
  switch (detail->type) {
    case ShopItemType::Currency:
      content = ApplyBuyCurrency(item, grant);
      break;
    case ShopItemType::Item:
    case ShopItemType::Random:
      content = ApplyBuyItem(item, grant);
      break;
    case ShopItemType::Chest:
      content = ApplyBuyChest(item, grant);
      break;
    default:
      break;
  }
  // The helpers have only filled the grant so far, so refusing here drops it before the stock
  // changes or Pay runs.
  if (!content) return false;
  // The record comes before the stock change and the payout; if it fails, neither of them happens.
  if (!grant.Record()) {
    platform::Log::Error("UIShop: the purchase of " + Describe(*item) + " could not be recorded; nothing is bought");
    return false;
  }
  // The claim's own change, kept by the shops' file with the grant.
  item->AddQuantity(-1);
  RewardConsumer::Pay(grant);
  // Has to follow Pay, because for items it looks up what was given in the consumer's result.
  RaiseBought(item);
  return true;
}

bool UIShop::ApplyBuyItem(const ItemPtr& item, RewardGrant& grant) {
  const int32_t itemId = item->ContentId();
  const ItemAsset* asset = ItemAsset::Ins();
  if (!asset || !asset->Find(itemId)) {
    platform::Log::Error(WithId(UserInventory::kItemDetailIdMissing, itemId));
    return false;
  }
  RewardDetail content("shop item");
  auto piece = std::make_shared<ItemReward>();
  piece->contentId = itemId;
  // Both ends of the range are equal, which fixes the amount: a content value of 3 gives Range(3,
  // 3), and the multiplier of 1 below leaves it at that.
  piece->amount = Range(static_cast<float>(item->ContentValue()), static_cast<float>(item->ContentValue()));
  content.items.push_back(piece);
  RewardConsumer::AddReward(grant, content, 1);
  return true;
}

bool UIShop::ApplyBuyCurrency(const ItemPtr& item, RewardGrant& grant) {
  const int32_t currencyId = item->ContentId();
  if (!UserCurrency::Get(currencyId)) {
    platform::Log::Error(WithId("Can not apply Currency Reward with id {0}", currencyId));
    return false;
  }
  // For an offer sold for currency this is a second step after the cost: a price of 80 for 500
  // adds -80 first, then 500 here.
  grant.entry().Add("currency", RewardConsumer::CurrencyStep(currencyId, item->ContentValue(), false, item->Icon()));
  return true;
}

bool UIShop::ApplyBuyChest(const ItemPtr& item, RewardGrant& grant) {
  const int32_t chestId = item->ContentId();
  const ChestAsset* asset = ChestAsset::Ins();
  if (!asset || !asset->Find(chestId)) {
    platform::Log::Error(WithId("Can not apply Chest Reward with id {0}", chestId));
    return false;
  }
  // One keyless chest: the grant opens it, multiplied by the amount.
  RewardDetail content("shop chest");
  auto piece = std::make_shared<ChestReward>();
  piece->contentId = chestId;
  content.chests.push_back(piece);
  // The amount travels as the multiplier, whereas ApplyBuyItem puts it into the piece and
  // multiplies by 1. A content value of 3 passes one chest piece with a multiplier of 3.
  RewardConsumer::AddReward(grant, content, item->ContentValue());
  return true;
}

void UIShop::RaiseBought(const ItemPtr& item) {
  const auto& detail = item->Detail();
  const int32_t contentId = item->ContentId();
  // A missing definition is treated as All, which has no case below, so no event is raised.
  switch (detail ? detail->type : ShopItemType::All) {
    case ShopItemType::Currency:
      onBuyCurrency.Invoke(item, UserCurrency::Get(contentId));
      break;
    case ShopItemType::Item:
    case ShopItemType::Random: {
      std::shared_ptr<Item> given;
      // Each match overwrites the one before, so listeners get the last item in the result, or
      // null when it holds none.
      for (const auto& entry : RewardConsumer::rewardResult().list)
        if (const auto piece = std::dynamic_pointer_cast<ItemConsumedReward>(entry); piece && piece->Item) given = piece->Item;
      onBuyItem.Invoke(item, given);
      break;
    }
    case ShopItemType::Chest: {
      const ChestAsset* asset = ChestAsset::Ins();
      // Listeners may get null for the chest when its definition cannot be found.
      onBuyChest.Invoke(item, asset ? asset->Find(contentId) : nullptr);
      break;
    }
    default:
      break;
  }
}

}  // namespace zelko
