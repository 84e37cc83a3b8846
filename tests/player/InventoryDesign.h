/*
 * Builds the item, unlock, chest and package assets as JSON, which InventoryTest writes before
 * each test. The assets refer to one another by the ids in inv, so an id used in one has to exist
 * in the other: the Ruby item names an unlock content, which in turn names a condition. Amounts
 * are given as ranges with equal ends, so tests can expect exact numbers.
 */
#pragma once
// One-element lists are spelt out as arrays: a brace list of one value is not an array with every
// compiler. Design data of the inventory, store and reward tests: item kinds and items, a random table, an
// unlock condition, chests and package groups with fixed ids, written over the player tests' data.
#include <string>

#include <nlohmann/json.hpp>

#include "player/PlayerCloudTest.h"

namespace cloud_test {

namespace inv {
// Kinds.
constexpr int32_t kWeapon = 1, kGem = 2, kPotionKind = 3;
// Stats of the weapon kind: Power is distinct, Weight is kept per item, Shine is neither.
constexpr int32_t kPower = 11, kWeight = 12, kShine = 13, kElement = 51;
// Items.
constexpr int32_t kSword = 100, kAxe = 101, kRuby = 200, kPotion = 300, kElixir = 301;
// One table has a single outcome, so a draw from it can be foretold; the other has none, for the
// case that nothing can be drawn.
constexpr int32_t kTable = 900, kEmptyTable = 901;
// Condition 7 belongs to the Ruby's unlock content; condition 8 is tied to no content here and
// asks for a higher level.
constexpr int32_t kUnlockCondition = 7, kOtherCondition = 8, kUnlockContent = 5;
constexpr int32_t kGoldChest = 50, kKeyChest = 51;
// Package groups and packages.
constexpr int32_t kShopGroup = 1, kDailyGroup = 2, kOffersGroup = 3, kPinnedGroup = 4;
}  // namespace inv

// The two flags are independent; the weapon kind uses three of their four combinations.
inline nlohmann::json StatDef(int32_t id, const std::string& name, bool savable, bool distinct) {
  return {{"id", id}, {"name", name}, {"savable", savable}, {"distinct", distinct}};
}

// Items point to their kind through definitionId. The Sword carries a value for each of the three
// weapon stats, while the Axe has none and is inactive. Potion starts at 3 with a capacity of 5,
// which leaves room for two more; Elixir has no starting amount and a capacity of -1.
inline nlohmann::json ItemAssetJson() {
  using namespace inv;
  return {
      {"definitions",
       {{{"id", kWeapon},
         {"name", "Weapon"},
         {"stats", {StatDef(kPower, "Power", true, true), StatDef(kWeight, "Weight", true, false),
                    StatDef(kShine, "Shine", false, false)}},
         {"enums", nlohmann::json::array({{{"id", kElement}, {"name", "Element"}, {"savable", true}, {"distinct", true}}})}},
        {{"id", kGem}, {"name", "Gem"}, {"unlockedByProgress", true}},
        {{"id", kPotionKind}, {"name", "Potion"}}}},
      {"items",
       {{{"id", kSword},
         {"name", "Sword"},
         {"definitionId", kWeapon},
         {"initAmount", 1},
         {"icon", "SwordIcon"},
         {"stats",
          {{{"id", kPower}, {"name", "Power"}, {"value", {{"m_Type", 0}, {"m_IntValue", 5}}}},
           {{"id", kWeight}, {"name", "Weight"}, {"value", {{"m_Type", 0}, {"m_IntValue", 9}}}},
           {{"id", kShine}, {"name", "Shine"}, {"value", {{"m_Type", 0}, {"m_IntValue", 1}}}}}}},
        {{"id", kAxe}, {"name", "Axe"}, {"definitionId", kWeapon}, {"active", false}},
        {{"id", kRuby}, {"name", "Ruby"}, {"definitionId", kGem}, {"unlockContentId", kUnlockContent}},
        {{"id", kPotion}, {"name", "Potion"}, {"definitionId", kPotionKind}, {"initAmount", 3}, {"capacity", 5}},
        {{"id", kElixir}, {"name", "Elixir"}, {"definitionId", kPotionKind}, {"capacity", -1}}}},
      {"itemRandoms",
       {{{"id", kTable}, {"name", "Potions"}, {"randoms", nlohmann::json::array({{{"contentId", kElixir}, {"weight", 100}}})}},
        {{"id", kEmptyTable}, {"name", "Nothing"}, {"randoms", nlohmann::json::array()}}}}};
}

// Both conditions look at the level stat, with required values 3 and 9, so a test can tell them
// apart by level. Ruby and its content are linked in both directions: the item holds content id 5
// and the content holds item id 200, and the two have to change together.
inline nlohmann::json UnlockAssetJson() {
  using namespace inv;
  return {{"datas",
           {{{"id", kUnlockCondition}, {"name", "Level 3"}, {"groupId", ids::kLevel}, {"statId", ids::kLevel},
             {"requireValue", 3}},
            {{"id", kOtherCondition}, {"name", "Level 9"}, {"groupId", ids::kLevel}, {"statId", ids::kLevel},
             {"requireValue", 9}}}},
          {"groups", nlohmann::json::array({{{"id", ids::kLevel}, {"name", "Level"}, {"statId", ids::kLevel}}})},
          {"unlockContents",
           nlohmann::json::array(
               {{{"id", kUnlockContent}, {"name", "Ruby"}, {"conditionId", kUnlockCondition}, {"contentId", kRuby}}})}};
}

// Equal ends leave one possible result: Range(10, 10) is exactly 10.
inline nlohmann::json Range(int min, int max) { return {{"min", min}, {"max", max}}; }

// The gold chest has content and no key icon: 10 coins and 1 Elixir. The key chest is the reverse,
// with a key icon and no content.
inline nlohmann::json ChestAssetJson() {
  using namespace inv;
  return {{"chests",
           {{{"id", kGoldChest},
             {"name", "GoldChest"},
             {"displayName", "Golden chest"},
             {"content",
              {{"currencies", nlohmann::json::array({{{"contentId", ids::kCoin}, {"amount", Range(10, 10)}}})},
               {"items", nlohmann::json::array({{{"contentId", kElixir}, {"amount", Range(1, 1)}}})}}}},
            {{"id", kKeyChest}, {"name", "KeyChest"}, {"displayName", "Key chest"}, {"keyIcon", "KeyIcon"}}}}};
}

// Holds just the fields that all packages here share; callers add stock, promotion, rewards or
// showAlways to the result. The name follows from the id, so package 10 is called P10.
inline nlohmann::json Package(int32_t id, int32_t group, const std::string& product) {
  return {{"id", id}, {"name", "P" + std::to_string(id)}, {"groupId", group}, {"productId", product}};
}

// Returns one bundle, not a list: callers wrap it in an array, since a package's rewards are a
// list of bundles.
inline nlohmann::json CoinBundle(int amount) {
  return {{"currencies", nlohmann::json::array({{{"contentId", ids::kCoin}, {"amount", Range(amount, amount)}}})}};
}

// Shop (kept for good, synced, doubled on first buy): 10 unlimited, 11 one in stock with a 30 minute
// promotion, 12 rolls a random item on activation. Daily (rebuilt every day, three packages): 20 and 21
// always shown, 22 to 26 drawn. Offers (rebuilt, every package, synced): 30, 31. Pinned (three
// packages): 40 to 43 all always shown.
inline nlohmann::json PackageAssetJson() {
  using namespace inv;
  nlohmann::json packages = nlohmann::json::array();
  auto p10 = Package(10, kShopGroup, "p10");
  p10["rewards"] = nlohmann::json::array({CoinBundle(100)});
  auto p11 = Package(11, kShopGroup, "p11");
  p11["quantity"] = 1;
  p11["promotedOnActive"] = true;
  p11["promotionDuration"] = 30;
  // The promotion has a product id of its own, p11promo beside p11, so a test can tell from the id
  // which of the two is on offer.
  p11["promotionProductId"] = "p11promo";
  auto p12 = Package(12, kShopGroup, "p12");
  p12["randomOnActive"] = true;
  // Points to the random table and not to an item. Its one outcome is Elixir, so the roll gives 2
  // Elixirs whatever the random numbers are.
  p12["rewards"] = nlohmann::json::array({{{"items", nlohmann::json::array({{{"type", 1}, {"contentId", kTable}, {"amount", Range(2, 2)}}})}}});
  packages.push_back(p10);
  packages.push_back(p11);
  packages.push_back(p12);
  for (int id = 20; id <= 26; ++id) {
    auto p = Package(id, kDailyGroup, "p" + std::to_string(id));
    // True for 20 and 21. With a limit of three packages, one place is left for a draw among the
    // other five.
    p["showAlways"] = id <= 21;
    packages.push_back(p);
  }
  packages.push_back(Package(30, kOffersGroup, "p30"));
  packages.push_back(Package(31, kOffersGroup, "p31"));
  // Four packages ask to be shown against a limit of three, so there are more fixed ones than
  // places.
  for (int id = 40; id <= 43; ++id) {
    auto p = Package(id, kPinnedGroup, "p" + std::to_string(id));
    p["showAlways"] = true;
    packages.push_back(p);
  }
  // Shared by the Daily and Pinned groups, so a changed limit or period affects the tests of both.
  const nlohmann::json daily = {{"enabled", true},
                                {"limit", {{"type", 1}, {"value", 3}}},
                                {"period", {{"type", 1}, {"duration", 1}}}};
  // Has the same period as daily, but its limit is of type 0 and carries no value, as no package
  // of the group is held back.
  const nlohmann::json every = {{"enabled", true}, {"limit", {{"type", 0}}}, {"period", {{"type", 1}, {"duration", 1}}}};
  return {{"datas", packages},
          {"groups",
           {{{"id", kShopGroup}, {"name", "Shop"}, {"x2FirstBuy", true}, {"sync", true}},
            {{"id", kDailyGroup}, {"name", "Daily"}, {"refreshConfig", daily}},
            {{"id", kOffersGroup}, {"name", "Offers"}, {"refreshConfig", every}, {"sync", true}},
            {{"id", kPinnedGroup}, {"name", "Pinned"}, {"refreshConfig", daily}}}}};
}

// Fixture for tests that need this design data. A derived fixture with its own SetUp has to call
// this one first, or the assets are not there when it reads them.
class InventoryTest : public PlayerCloudTest {
 protected:
  void SetUp() override {
    // Has to come first: the assets below replace data of the base fixture, and in the other order
    // the base's data would end up on top.
    PlayerCloudTest::SetUp();
    Write("ItemAsset", ItemAssetJson());
    Write("UnlockContentAsset", UnlockAssetJson());
    Write("ChestAsset", ChestAssetJson());
    Write("IAPPackageAsset", PackageAssetJson());
  }
};

}  // namespace cloud_test
