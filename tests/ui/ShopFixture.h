#pragma once
// The shop screen's tests: shops of the test's own written over the player widgets' design data (coins
// priced, the fixture's items and chests as content), and a shop screen built as a scene would hold it:
// a UIShop whose first row is the template of the others.
#include <memory>
#include <string>

#include "definitions/ShopAsset.h"
#include "platform/ui/Button.h"
#include "player/UserShop.h"
#include "ui/PlayerWidgetFixture.h"
#include "ui/screens/UIShop.h"
#include "ui/widgets/UIPrice.h"

namespace shop_test {

namespace ids = cloud_test::ids;
namespace inv = cloud_test::inv;

// Shops: Keep (no rotation, sold-out offers stay), Gone (no rotation, sold-out offers removed, rows
// replaced on every rebuild), Daily (rotating every 15 minutes, 3 of 6 offers). Offer ids are the shop
// id x 100 + n.
constexpr int32_t kKeep = 40, kGone = 41, kDaily = 42;
constexpr int32_t kCashPack = 4001;   // 500 cash for 20 coins, 3 in stock
constexpr int32_t kPotions = 4002;    // 2 potions for 10 coins, 1 in stock
constexpr int32_t kEndless = 4003;    // 1 cash for 5 coins, unlimited
constexpr int32_t kLostItem = 4004;   // an item that has no definition, 5 coins
constexpr int32_t kChest = 4005;      // the gold chest (10 coins and an elixir) for 5 coins
constexpr int32_t kNothing = 4006;    // of type All: 5 coins for nothing
constexpr int32_t kDear = 4007;       // 1000 cash for 900 coins
constexpr int32_t kFree = 4008;       // a free elixir, unlimited
constexpr int32_t kLast = 4101;       // Gone's one offer, 1 in stock
constexpr int32_t kOther = 4102;      // Gone's other offer, unlimited
constexpr int32_t kMissingItemId = 99999;

inline std::shared_ptr<zelko::ShopItemDetail> Offer(int32_t id, int32_t shopId, zelko::ShopItemType type,
                                                    int32_t contentId, int32_t value, int64_t price,
                                                    int32_t quantity) {
  auto offer = std::make_shared<zelko::ShopItemDetail>("Offer " + std::to_string(id));
  offer->id = id;
  offer->shopId = shopId;
  offer->type = type;
  offer->contentId = contentId;
  offer->contentValue = value;
  offer->price = zelko::PriceConfig(ids::kCoin, price);
  offer->quantity = quantity;
  return offer;
}

inline std::shared_ptr<zelko::ShopDetail> ShopOf(int32_t id, bool rotating) {
  auto shop = std::make_shared<zelko::ShopDetail>();
  shop->id = id;
  shop->name = "Shop " + std::to_string(id);
  shop->refreshConfig.enabled = rotating;
  shop->refreshConfig.maxSlot = 3;
  shop->refreshConfig.period = 15;
  return shop;
}

inline nlohmann::json Shops() {
  using zelko::ShopItemType;
  zelko::ShopAsset asset;
  auto gone = ShopOf(kGone, false);
  gone->removeItemOutStock = true;
  gone->replacePrefab = true;
  asset.groups = {ShopOf(kKeep, false), gone, ShopOf(kDaily, true)};
  asset.datas = {Offer(kCashPack, kKeep, ShopItemType::Currency, ids::kCash, 500, 20, 3),
                 Offer(kPotions, kKeep, ShopItemType::Item, inv::kPotion, 2, 10, 1),
                 Offer(kEndless, kKeep, ShopItemType::Currency, ids::kCash, 1, 5, -1),
                 Offer(kLostItem, kKeep, ShopItemType::Item, kMissingItemId, 1, 5, 3),
                 Offer(kChest, kKeep, ShopItemType::Chest, inv::kGoldChest, 1, 5, 3),
                 Offer(kNothing, kKeep, ShopItemType::All, -1, 1, 5, 3),
                 Offer(kDear, kKeep, ShopItemType::Currency, ids::kCash, 1000, 900, 3),
                 Offer(kFree, kKeep, ShopItemType::Item, inv::kElixir, 1, 0, -1),
                 Offer(kLast, kGone, ShopItemType::Currency, ids::kCash, 7, 1, 1),
                 Offer(kOther, kGone, ShopItemType::Currency, ids::kCash, 3, 1, -1)};
  for (int n = 1; n <= 6; ++n)
    asset.datas.push_back(Offer(kDaily * 100 + n, kDaily, ShopItemType::Currency, ids::kCash, n, n, 2));
  return asset;
}

class ShopTest : public widget_test::PlayerWidgetTest {
 protected:
  void SetUp() override {
    PlayerWidgetTest::SetUp();
    Write("ShopAsset", Shops());
  }

  // A shop screen of `shopId` with its row template; started by the next frame.
  zelko::UIShop* BuildShop(int32_t shopId, bool selectable = false) {
    auto* root = Node("Shop" + std::to_string(shopId));
    auto* row = Node("Row", root);
    auto* view = row->AddComponent<zelko::UIShopItem>();
    view->icon = platform::Ref<platform::Image>(Picture("Icon", row));
    view->nameText = platform::Ref<platform::Text>(Label("Name", row));
    view->valueText = platform::Ref<platform::Text>(Label("Value", row));
    auto* priceNode = Node("Price", row);
    auto* price = priceNode->AddComponent<zelko::UIPrice>();
    price->priceText = platform::Ref<platform::Text>(Label("Amount", priceNode));
    view->price = platform::Ref<zelko::UIPrice>(price);
    view->button = platform::Ref<platform::Button>(Press("Buy", row));
    view->selectable = selectable;
    view->outStockNode = platform::Ref<platform::GameObject>(Node("SoldOut", row));
    auto* countdownNode = Node("Refresh");
    countdownNode->AddComponent<zelko::TickInterval>();
    auto* countdown = countdownNode->AddComponent<zelko::UICountDownTime>();
    countdown->timeText = platform::Ref<platform::Text>(countdownNode->AddComponent<platform::Text>());
    auto* shop = root->AddComponent<zelko::UIShop>();
    shop->shopId = ::ShopId{shopId};
    shop->refreshTime = platform::Ref<zelko::UICountDownTime>(countdown);
    return shop;
  }
  // The shown row of the offer, or none.
  static zelko::UIShopItem* RowOf(zelko::UIShop* shop, int32_t offerId) {
    for (const auto& ref : shop->UIShopItems())
      if (zelko::UIShopItem* row = ref.get();
          row && row->gameObject()->activeInHierarchy() && row->ShopItem && row->ShopItem->detailId == offerId)
        return row;
    return nullptr;
  }
  static int ShownRows(zelko::UIShop* shop) {
    int shown = 0;
    for (const auto& ref : shop->UIShopItems())
      if (zelko::UIShopItem* row = ref.get(); row && row->gameObject()->activeInHierarchy()) ++shown;
    return shown;
  }
  // A press of the row's button, as the player's: false when the button could not be pressed.
  static bool Buy(zelko::UIShop* shop, int32_t offerId) {
    zelko::UIShopItem* row = RowOf(shop, offerId);
    return row && row->button->Click();
  }
  static std::shared_ptr<zelko::ShopItem> Stock(int32_t shopId, int32_t offerId) {
    const auto shop = zelko::UserShop::Ins()->Find(shopId);
    return shop ? shop->FindShopItem(offerId) : nullptr;
  }
  static double Coins() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }
  static double Cash() { return zelko::UserCurrency::Get(ids::kCash)->Value(); }
};

}  // namespace shop_test
