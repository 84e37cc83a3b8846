/*
 * Checks how prices are scaled and named, which defaults shop records start with, and how the shop
 * asset connects its records. An offer points to its shop through shopId and a shop to its kind
 * through definitionId; lookups and removals follow these ids. Tests that need data write a JSON
 * document before they fetch the asset with Ins(), since that is where it gets loaded. Tests of
 * plain records use no fixture, while those that check log_ or assets build on AssetTest.
 */
#include "definitions/ShopAsset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "definitions/GameDefinitionAsset.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

// The product is formed first and then rounded to a whole number, with ties going to the even
// neighbour: -3 * 0.5 = -1.5 gives -2, while 10 * 0.26 = 2.6 is no tie and gives 3. Rounding ties
// away from zero would turn 5 * 0.5 into 3.
TEST(PriceConfig, MultiplyingRoundsTheSinglePrecisionProductHalfToEven) {
  struct Case {
    int64_t value;
    float multiply;
    int64_t expected;
  };
  const std::vector<Case> cases{
      {10, 2.5f, 25},
      {5, 0.5f, 2},   // 2.5 goes down to the even 2
      {3, 0.5f, 2},   // 1.5 goes up to the even 2
      {7, 0.5f, 4},   // 3.5 -> 4
      {1, 0.5f, 0},   // 0.5 -> 0
      {-3, 0.5f, -2},
      {10, 0.26f, 3},
      {0, 3.0f, 0},
      {16777217, 1.0f, 16777216},  // the product is a float, so 2^24 + 1 is not representable
      {25, 0.1f, 2},               // 2.5000000373 in double, exactly 2.5 in single precision
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " * " + std::to_string(c.multiply));
    const PriceConfig price = PriceConfig(7, c.value) * c.multiply;
    EXPECT_EQ(price.value, c.expected);
    EXPECT_EQ(price.currencyId, 7);
  }
}

// Converting a float outside the int64_t range is undefined in C++, so the limits have to be
// applied before the cast. For example, -10 * 1e30 is far below the smallest int64_t and ends at
// that bound.
TEST_F(AssetTest, PricesThatAreNoNumberAreZeroAndHugeOnesStopAtTheBounds) {
  EXPECT_EQ((PriceConfig(1, 10) * std::numeric_limits<float>::quiet_NaN()).value, 0);
  // The count is asserted first because the next line indexes into the list.
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_NE(log_.errors()[0].find("PriceConfig: "), std::string::npos);
  EXPECT_EQ((PriceConfig(1, 10) * std::numeric_limits<float>::infinity()).value,
            std::numeric_limits<int64_t>::max());
  EXPECT_EQ((PriceConfig(1, -10) * 1e30f).value, std::numeric_limits<int64_t>::min());
}

TEST_F(AssetTest, APriceNamesItsCurrency) {
  WriteAsset("GameDefinitionAsset", R"({"currencies": [{"id": 1, "name": "Cash"}, {"id": 2, "name": "Coin"}]})");
  const PriceConfig cash(1, 10);
  ASSERT_NE(cash.Currency(), nullptr);
  EXPECT_EQ(cash.CurrencyName(), "Cash");
  EXPECT_EQ(cash.ToString(), "Cash - 10");

  // No currency has id 9 yet. The price still prints, with an empty name in front of the
  // separator.
  const PriceConfig unknown(9, 3);
  EXPECT_EQ(unknown.Currency(), nullptr);
  EXPECT_EQ(unknown.CurrencyName(), "");
  EXPECT_EQ(unknown.ToString(), " - 3");
  // The id is overwritten with 9, the one that the price above has already failed to find.
  auto late = std::make_shared<CurrencyDefinition>("Gem");
  late->id = 9;
  GameDefinitionAsset::Ins()->currencies.push_back(late);
  EXPECT_EQ(unknown.Currency(), late) << "a miss is looked up again";
  EXPECT_TRUE(log_.errors().empty());
}

TEST(ShopRecords, Defaults) {
  const ShopDefinition kind(ShopItemType::Chest, "Chests");
  EXPECT_EQ(kind.type, ShopItemType::Chest);
  ShopDetail shop(kind);
  EXPECT_EQ(shop.displayName, "Chests");
  EXPECT_EQ(shop.name, "Chests");
  EXPECT_EQ(shop.definitionId, kind.id);
  EXPECT_FALSE(shop.refreshConfig.enabled);
  EXPECT_EQ(shop.refreshConfig.maxSlot, 6);
  EXPECT_EQ(shop.refreshConfig.period, 1);
  EXPECT_EQ(shop.type, ShopType::List);
  EXPECT_TRUE(shop.activeOnLoad);
  EXPECT_FALSE(shop.layerEnabled || shop.sync || shop.replacePrefab || shop.removeItemOutStock);

  // A new offer has shopId 0, while contentId, filteredId, slot and the price's currencyId start
  // at -1, so comparing with -1 does not tell whether it belongs to a shop.
  const ShopItemDetail offer("Gems");
  EXPECT_EQ(offer.quantity, -1);
  EXPECT_EQ(offer.contentValue, 1);
  EXPECT_EQ(offer.contentId, -1);
  EXPECT_EQ(offer.filteredId, -1);
  EXPECT_EQ(offer.slot, -1);
  EXPECT_EQ(offer.shopId, 0);
  EXPECT_EQ(offer.kind, ShopItemKind::Many);
  EXPECT_EQ(offer.type, ShopItemType::All);
  EXPECT_EQ(offer.price.value, 10);
  EXPECT_EQ(offer.price.currencyId, -1);
  // Types are stored in the JSON as numbers, so the enumerator values are part of the format.
  EXPECT_EQ(static_cast<int>(ShopItemType::Random), 4);
}

// Kind 1 has two shops, 10 and 11, kind 2 has none, and shop 12 names kind 77, which does not
// exist. Offers 100 and 102 belong to shop 10 and offer 101 to shop 11.
const char* kShops = R"({
  "layerEnabled": true, "layerGroupId": 8,
  "shopDefinitions": [{"id": 1, "name": "Daily", "type": 2}, {"id": 2, "name": "Vault", "type": 3}],
  "groups": [{"id": 10, "name": "Daily A", "definitionId": 1}, {"id": 11, "name": "Daily B", "definitionId": 1},
             {"id": 12, "name": "Lost", "definitionId": 77}],
  "datas": [{"id": 100, "name": "sword", "shopId": 10, "type": 2, "contentId": 5, "price": {"currencyId": 1, "value": 250}},
            {"id": 101, "name": "axe", "shopId": 11},
            {"id": 102, "name": "bow", "shopId": 10, "kind": 0, "slot": 2}]})";

TEST_F(AssetTest, ShopsOffersAndKinds) {
  WriteAsset("ShopAsset", kShops);
  auto* asset = ShopAsset::Ins();
  EXPECT_TRUE(asset->layerEnabled);
  EXPECT_EQ(asset->layerGroupId, 8);
  EXPECT_EQ(asset->Items().size(), 3u);
  EXPECT_EQ(asset->Shops().size(), 3u);
  EXPECT_EQ(asset->FindItem(100)->price.value, 250);
  EXPECT_EQ(asset->FindByGroup(10).size(), 2u);
  EXPECT_EQ(asset->FindShop(11)->name, "Daily B");
  EXPECT_EQ(asset->FindShopDefinition("Vault")->id, 2);
  EXPECT_EQ(asset->FindShopDefinition("vault"), nullptr) << "names match exactly";
  EXPECT_EQ(asset->FindShopDefinition(3), nullptr);
  EXPECT_EQ(asset->FindShop(*asset->FindShopDefinition(1))->name, "Daily A") << "the first shop of that kind";
  EXPECT_EQ(asset->FindShop(*asset->FindShopDefinition(2)), nullptr);

  // The item type and the printed name come from the shop's kind: type 2 is Item, and the text is
  // "Daily" and not the shop's own "Daily A". Without a kind, the shop falls back to All and its
  // own name.
  EXPECT_EQ(asset->FindShop(10)->ItemType(), ShopItemType::Item);
  EXPECT_EQ(asset->FindShop(10)->ToString(), "Daily");
  EXPECT_EQ(asset->FindShop(12)->ItemType(), ShopItemType::All) << "a shop whose kind is gone";
  EXPECT_EQ(asset->FindShop(12)->ToString(), "Lost");
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(AssetTest, RemovingAShopTakesItsOffersAndItsKind) {
  WriteAsset("ShopAsset", kShops);
  auto* asset = ShopAsset::Ins();
  // Takes offers 100 and 102 along, and kind 1 too, even though shop 11 still refers to that kind.
  asset->RemoveShop(*asset->FindShop(10));
  EXPECT_EQ(asset->FindShop(10), nullptr);
  EXPECT_EQ(asset->FindItem(100), nullptr);
  EXPECT_EQ(asset->FindItem(102), nullptr);
  EXPECT_EQ(asset->FindShopDefinition(1), nullptr);
  EXPECT_NE(asset->FindShop(11), nullptr) << "another shop of the kind stays";

  auto vault = asset->FindShopDefinition(2);
  // Building the shop from the kind sets its definitionId to 2, the link that removal by kind
  // follows below.
  auto extra = std::make_shared<ShopDetail>(*vault);
  asset->AddShop(extra);
  auto offer = std::make_shared<ShopItemDetail>("key");
  offer->shopId = extra->id;
  asset->AddItem(offer);
  EXPECT_EQ(asset->FindItem(offer->id), offer);
  asset->RemoveShop(*vault);
  EXPECT_EQ(asset->FindShop(extra->id), nullptr);
  EXPECT_EQ(asset->FindItem(offer->id), nullptr);
  EXPECT_EQ(asset->FindShopDefinition(2), nullptr);
  // Of the three loaded offers, 100 and 102 went with shop 10, and the added one went with its
  // kind, which leaves 101.
  EXPECT_EQ(asset->Items().size(), 1u);
}

TEST_F(AssetTest, BadShopDataIsNamedAndLeavesTheAssetEmpty) {
  WriteAsset("ShopAsset", R"({"layerGroupId": 3, "datas": [{"id": 1, "name": "a", "price": {"value": "ten"}}]})");
  auto* asset = ShopAsset::Ins();
  EXPECT_TRUE(asset->Items().empty());
  // The file says 3 and that field is valid, but one bad price rejects the whole document, so the
  // default -1 remains.
  EXPECT_EQ(asset->layerGroupId, -1);
  ASSERT_EQ(log_.errors().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the wording after the path open.
  EXPECT_EQ(log_.errors()[0].rfind("ShopAsset: datas[0].price.value: ", 0), 0u) << log_.errors()[0];
}

}  // namespace
}  // namespace definitions_test
