// The shop screen driven by presses of its rows: what a purchase takes and gives, rows the player
// cannot pay for, sold-out rows, purchases whose content cannot be given, the rotation of a rotating
// shop in virtual time, and rows rebuilt while their press is handled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "player/CoreHandler.h"
#include "player/GrantJournal.h"
#include "player/UserInventory.h"
#include "ui/ShopFixture.h"

namespace shop_test {
namespace {

using zelko::UIShop;
using zelko::UIShopItem;

class ShopScreenTest : public ShopTest {
 protected:
  // Reads the owned amount without creating the item, so an item not held yet counts as 0. That
  // lets the content table below expect 0 elixirs before the first one is given.
  static int64_t Amount(int32_t itemId) {
    const auto item = zelko::UserInventory::Find<zelko::Item>(itemId);
    return item ? item->Amount() : 0;
  }
};

TEST_F(ShopScreenTest, ARowShowsItsOfferAndABuyTakesThePriceOnceAndGivesTheContentOnce) {
  UIShop* shop = BuildShop(kKeep);
  std::vector<UIShopItem*> bought;
  shop->onBuyShopItem.Add([&](UIShopItem* row) { bought.push_back(row); });
  int currencies = 0;
  shop->onBuyCurrency.Add([&](const auto& item, const auto& currency) {
    ++currencies;
    EXPECT_EQ(item->detailId, kCashPack);
    EXPECT_EQ(currency->id, ids::kCash);
  });
  Frames(2);
  EXPECT_EQ(ShownRows(shop), 8) << "one row per offer, the template reused for the first";

  UIShopItem* row = RowOf(shop, kCashPack);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameText->text(), "Offer 4001");
  EXPECT_EQ(row->valueText->text(), "500");
  EXPECT_EQ(row->price->priceText->text(), "20");
  EXPECT_TRUE(row->button->interactable());
  EXPECT_FALSE(row->outStockNode->activeSelf());

  ASSERT_EQ(Coins(), 50);
  ASSERT_TRUE(Buy(shop, kCashPack));
  EXPECT_EQ(Coins(), 30);
  EXPECT_EQ(Cash(), 500);
  EXPECT_EQ(Stock(kKeep, kCashPack)->quantity, 2);
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0], row);
  EXPECT_EQ(currencies, 1);
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty()) << "the purchase was kept whole";

  // Saved at once: a new process finds the purchase made, and nothing granted again.
  Restart();
  // The shop design is written again here before ApplyOpen runs as at a start. Were the grant
  // still open after the restart, the replay could add its 500 again.
  Write("ShopAsset", Shops());
  zelko::GrantJournal::ApplyOpen();
  EXPECT_EQ(Coins(), 30);
  EXPECT_EQ(Cash(), 500);
  EXPECT_EQ(Stock(kKeep, kCashPack)->quantity, 2);
}

TEST_F(ShopScreenTest, EachContentTypeGivesItsOwnAndAnOfferOfNoTypeOnlyTakesThePrice) {
  UIShop* shop = BuildShop(kKeep);
  std::vector<std::string> raised;
  // The second argument holds the item's total after the grant, not the number given: 3 potions
  // plus 2 are reported as 5. A missing payload is recorded as -1, so it shows up in the
  // comparison instead of being dereferenced.
  shop->onBuyItem.Add([&](const auto& item, const auto& given) {
    raised.push_back("item " + std::to_string(item->detailId) + " " + std::to_string(given ? given->Amount() : -1));
  });
  shop->onBuyChest.Add([&](const auto& item, const auto& chest) {
    raised.push_back("chest " + std::to_string(chest ? chest->id : -1));
  });
  Frames(2);
  // Creates the potion item up front so that its starting 3 are there before the first purchase;
  // Amount would otherwise read 0 and the table's base would be wrong. 3 plus the offer's 2 just
  // reach the limit of 5.
  ASSERT_TRUE(zelko::UserInventory::FindOrCreate<zelko::Item>(inv::kPotion));
  const int64_t potions = Amount(inv::kPotion);
  ASSERT_EQ(potions, 3) << "the potion's starting amount, of at most 5";

  struct Case {
    int32_t offer;
    double coins;   // after the purchase
    int64_t potions, elixirs;
  };
  // The cases share one balance and must run in this order: 50 - 10 = 40, then 40 - 5 + 10 = 45
  // with the chest, then 45 - 5 = 40, and the free offer leaves 40.
  const Case cases[] = {
      {kPotions, 40, potions + 2, 0},  // 2 potions for 10 coins
      {kChest, 45, potions + 2, 1},    // 5 coins, and the chest's 10 coins and an elixir
      {kNothing, 40, potions + 2, 1},  // 5 coins for nothing
      {kFree, 40, potions + 2, 2},     // a free elixir
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer);
    ASSERT_TRUE(Buy(shop, c.offer));
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(Amount(inv::kPotion), c.potions);
    EXPECT_EQ(Amount(inv::kElixir), c.elixirs);
  }
  EXPECT_EQ(Stock(kKeep, kNothing)->quantity, 2) << "the stock falls for an offer of no type too";
  // Four purchases raise three entries: the offer of no type raises neither event, and the elixir
  // inside the chest is not reported as a bought item of its own.
  EXPECT_EQ(raised, (std::vector<std::string>{"item 4002 " + std::to_string(potions + 2), "chest 50",
                                              "item 4008 2"}));
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
}

TEST_F(ShopScreenTest, ARowThePlayerCannotPayForCannotBePressedUntilTheBalanceRises) {
  UIShop* shop = BuildShop(kKeep);
  int selected = 0, bought = 0;
  shop->onShopItemSelected.Add([&](UIShopItem*) { ++selected; });
  shop->onBuyShopItem.Add([&](UIShopItem*) { ++bought; });
  Frames(2);
  UIShopItem* dear = RowOf(shop, kDear);
  ASSERT_NE(dear, nullptr);
  EXPECT_FALSE(dear->UserCanPay());
  EXPECT_FALSE(dear->button->interactable());
  EXPECT_FALSE(Buy(shop, kDear)) << "the press does not reach the shop";
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(Stock(kKeep, kDear)->quantity, 3);

  // The balance rises: the row redraws and can be pressed.
  zelko::UserCurrency::Get(ids::kCoin)->AddValue(900, true, zelko::UnitApplyType::Single);
  // Checked without stepping a frame, so the row has to follow the balance change itself. 50 + 900
  // = 950 covers the price of 900, and the purchase leaves 50.
  EXPECT_TRUE(dear->button->interactable());
  ASSERT_TRUE(Buy(shop, kDear));
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(Cash(), 1000);
  EXPECT_FALSE(dear->button->interactable()) << "too little again";
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(selected, 0);
}

TEST_F(ShopScreenTest, ASelectableRowThePlayerCannotPayForIsSelectedAndChargesNothing) {
  UIShop* shop = BuildShop(kKeep, true);
  std::vector<UIShopItem*> selected;
  int bought = 0;
  shop->onShopItemSelected.Add([&](UIShopItem* row) { selected.push_back(row); });
  shop->onBuyShopItem.Add([&](UIShopItem*) { ++bought; });
  Frames(2);
  UIShopItem* dear = RowOf(shop, kDear);
  ASSERT_TRUE(dear->button->interactable());
  // Buy tells whether the press reached the row, not whether anything was bought: it is true here
  // although coins and stock stay as they were.
  ASSERT_TRUE(Buy(shop, kDear));
  EXPECT_EQ(selected, (std::vector<UIShopItem*>{dear}));
  EXPECT_EQ(bought, 0);
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(Cash(), 0);
  EXPECT_EQ(Stock(kKeep, kDear)->quantity, 3);
}

TEST_F(ShopScreenTest, SoldOutRowsStayMarkedInAShopThatKeepsThemAndUnlimitedRowsNeverSellOut) {
  UIShop* shop = BuildShop(kKeep);
  Frames(2);
  UIShopItem* potions = RowOf(shop, kPotions);
  ASSERT_TRUE(Buy(shop, kPotions));
  EXPECT_EQ(RowOf(shop, kPotions), potions) << "the row stays";
  EXPECT_TRUE(potions->OutStock());
  EXPECT_TRUE(potions->outStockNode->activeSelf());
  EXPECT_FALSE(potions->button->interactable());
  EXPECT_FALSE(Buy(shop, kPotions));
  EXPECT_EQ(Coins(), 40) << "paid once";

  for (int i = 0; i < 8; ++i) ASSERT_TRUE(Buy(shop, kEndless)) << i;
  UIShopItem* endless = RowOf(shop, kEndless);
  // A quantity of -1 stands for unlimited stock and must not be counted down; otherwise it would
  // have reached -9 by now.
  EXPECT_EQ(Stock(kKeep, kEndless)->quantity, -1);
  EXPECT_FALSE(endless->outStockNode->activeSelf());
  EXPECT_FALSE(endless->button->interactable()) << "the coins ran out, not the stock";
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Cash(), 8);
}

TEST_F(ShopScreenTest, ARowWhoseContentCannotBeGivenTakesNothingAndKeepsItsStock) {
  UIShop* shop = BuildShop(kKeep);
  int bought = 0;
  shop->onBuyShopItem.Add([&](UIShopItem*) { ++bought; });
  Frames(2);
  // Drops earlier messages so that the one looked for can come only from this press.
  log_.Clear();
  ASSERT_TRUE(Buy(shop, kLostItem));
  EXPECT_TRUE(log_.Contains("Can not FindOrCreate. ItemDetailId 99999 is not exist in assets"));
  EXPECT_EQ(Coins(), 50) << "checked before anything is charged";
  EXPECT_EQ(Stock(kKeep, kLostItem)->quantity, 3);
  EXPECT_EQ(bought, 0);
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
  EXPECT_TRUE(RowOf(shop, kLostItem)->button->interactable()) << "the screen goes on";
}

TEST_F(ShopScreenTest, TheRowOfAPurchaseStaysWholeUntilItsHandlersAreDoneThenTheRowsAreRebuilt) {
  // Gone removes sold-out offers and makes fresh rows on every rebuild.
  UIShop* shop = BuildShop(kGone);
  Frames(2);
  UIShopItem* pressed = RowOf(shop, kLast);
  ASSERT_NE(pressed, nullptr);
  // Tells whether the row object still exists: it turns false once the row is destroyed, whereas
  // the raw pointer would dangle. The last checks rely on it to see when the old row goes.
  const platform::Ref<UIShopItem> held(pressed);
  bool checked = false;
  shop->onBuyShopItem.Add([&](UIShopItem* row) {
    // Runs the checks for the first purchase only. The handler stays subscribed, and the later
    // purchase of the other offer comes from a different row, after this one is gone.
    if (std::exchange(checked, true)) return;
    EXPECT_EQ(row, pressed);
    EXPECT_TRUE(held) << "not destroyed";
    EXPECT_TRUE(row->gameObject()->activeInHierarchy());
    ASSERT_TRUE(row->ShopItem);
    EXPECT_EQ(row->ShopItem->detailId, kLast) << "still the offer bought";
    EXPECT_TRUE(shop->Purchasing());
  });
  ASSERT_TRUE(Buy(shop, kLast));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(shop->Purchasing());
  EXPECT_EQ(Cash(), 7);
  EXPECT_EQ(zelko::UserShop::Ins()->Find(kGone)->FindShopItem(kLast), nullptr) << "removed once sold out";
  EXPECT_EQ(RowOf(shop, kLast), nullptr) << "and its row with it";
  EXPECT_EQ(ShownRows(shop), 1);
  EXPECT_NE(RowOf(shop, kOther), nullptr);
  Frames(2);
  EXPECT_FALSE(held) << "the replaced row goes at the end of the frame";
  ASSERT_TRUE(Buy(shop, kOther));
  EXPECT_EQ(Cash(), 10);
}

TEST_F(ShopScreenTest, ARotatingShopShowsNewOffersOnceItsPeriodHasPassed) {
  WriteDesign();
  auto* core = zelko::CoreHandler::Ins();
  core->Init();
  auto login = core->DoLogin();
  ASSERT_TRUE(login.IsCompleted());
  UIShop* shop = BuildShop(kDaily);
  Frames(2);
  ASSERT_EQ(ShownRows(shop), 3);
  // Keeps the first offers alive by shared pointer. Without that, a newly drawn offer could be
  // allocated at a freed address and compare equal to an old one.
  std::vector<std::shared_ptr<zelko::ShopItem>> first;
  for (const auto& ref : shop->UIShopItems())
    if (ref->gameObject()->activeInHierarchy()) first.push_back(ref->ShopItem);
  const auto* countdown = shop->refreshTime.get();
  EXPECT_NEAR(countdown->Seconds(), 900, 1);
  EXPECT_EQ(countdown->timeText->text(), "15:00");

  // The period is 900 seconds, so 600 leave 300, shown as 05:00. The further 301 below make 901,
  // one second past the rotation.
  Advance(600, 0.25);
  EXPECT_EQ(countdown->timeText->text(), "05:00");
  for (const auto& ref : shop->UIShopItems()) {
    if (ref->gameObject()->activeInHierarchy()) {
      EXPECT_NE(std::find(first.begin(), first.end(), ref->ShopItem), first.end()) << "the same offers";
    }
  }

  Advance(301, 0.25);
  ASSERT_EQ(ShownRows(shop), 3);
  // Only rows in view count, since hidden rows may still hold an earlier offer. Objects are
  // compared, not ids, so an offer drawn a second time passes if it is a new object.
  for (const auto& ref : shop->UIShopItems()) {
    if (ref->gameObject()->activeInHierarchy()) {
      EXPECT_EQ(std::find(first.begin(), first.end(), ref->ShopItem), first.end()) << "every offer drawn again";
    }
  }
  EXPECT_GT(countdown->Seconds(), 890) << "counting to the next rotation";
  // About one second into the new period the clock stands near 14:59; only the minutes are
  // compared because the exact second depends on where the rotation fell.
  EXPECT_EQ(countdown->timeText->text().substr(0, 3), "14:");
}

TEST_F(ShopScreenTest, AScreenOfNoShopShowsNothingAndSubscribesNothing) {
  // -1 means no shop at all and leaves the built objects alone, with the template still active; 77
  // is an id without a shop and hides its rows.
  UIShop* none = BuildShop(-1);
  UIShop* missing = BuildShop(77);
  Frames(2);
  EXPECT_TRUE(none->UIShopItems().empty());
  EXPECT_TRUE(none->gameObject()->transform().GetChild(0)->gameObject()->activeSelf()) << "the template as built";
  EXPECT_EQ(ShownRows(missing), 0) << "no shop of that id: every row hidden";
}

}  // namespace
}  // namespace shop_test
