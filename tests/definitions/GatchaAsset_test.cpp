/*
 * Tests the prize wheel, lucky box and chest assets, and how these and the arena and progress
 * assets reject bad data. Price and default checks build records in memory; the rest write JSON
 * through the fixture, load the asset with Ins and look at its records and the log. A valid file
 * must load without errors, while one bad field must leave the whole asset at its defaults and log
 * a single error naming the field's path. Loops over several files reset the application before
 * each one, since a loaded asset is kept.
 */
#include "definitions/GatchaAsset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "definitions/ArenaAsset.h"
#include "definitions/ChestAsset.h"
#include "definitions/StatProgressAsset.h"
#include "platform/Application.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

TEST(SpinCost, AMultiSpinCostsTheSpinTimesTheCountThenTheDiscountEachRounded) {
  struct Case {
    int64_t cost;
    int32_t multiSpin;
    float discount;
    int64_t expected;
  };
  // Halves go to the nearest even number, so 10.5 becomes 10 and 13.5 becomes 14. The fifth case
  // depends on float arithmetic: 0.1f is slightly more than 0.1, so in double precision 25 * 0.1f
  // lands just above 2.5 and would round to 3. A spin count of 0 costs nothing.
  const std::vector<Case> cases{
      {10, 5, 0.8f, 40},  // the defaults: 50, then 40
      {7, 3, 0.5f, 10},   // 21, then 10.5 -> 10
      {9, 3, 0.5f, 14},   // 27, then 13.5 -> 14
      {3, 1, 0.5f, 2},    // 1.5 -> 2
      {25, 1, 0.1f, 2},   // 2.5 in single precision -> 2
      {10, 0, 0.8f, 0},
      {10, 5, 1.0f, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cost) + " x " + std::to_string(c.multiSpin) + " x " + std::to_string(c.discount));
    SpinDetail spin("Wheel");
    spin.cost = PriceConfig(3, c.cost);
    spin.multiSpin = c.multiSpin;
    spin.multiSpinDiscount = c.discount;
    const PriceConfig price = spin.MultiSpinCost();
    EXPECT_EQ(price.value, c.expected);
    // The total is in the currency of the single spin.
    EXPECT_EQ(price.currencyId, 3);
  }
}

TEST(GatchaRecords, Defaults) {
  const SpinDetail spin("Wheel");
  EXPECT_TRUE(spin.freePerDay);
  EXPECT_EQ(spin.multiSpin, 5);
  EXPECT_FLOAT_EQ(spin.multiSpinDiscount, 0.8f);
  EXPECT_EQ(spin.cost.value, 10);
  EXPECT_EQ(spin.cost.currencyId, -1);
  EXPECT_EQ(spin.drawMethod, GatchaDrawMethod::Table);

  // The constructor creates all nine boxes itself, naming them from 1, so index 0 is Box 1.
  const LuckyBoxesDetail boxes("Nine");
  ASSERT_EQ(boxes.boxes.size(), 9u);
  for (size_t i = 0; i < boxes.boxes.size(); ++i) {
    ASSERT_NE(boxes.boxes[i], nullptr);
    EXPECT_EQ(boxes.boxes[i]->name, "Box " + std::to_string(i + 1));
    EXPECT_EQ(boxes.boxes[i]->weight, 1000);
    EXPECT_FLOAT_EQ(boxes.boxes[i]->probability, 1.0f);
    EXPECT_FALSE(boxes.boxes[i]->isBigReward);
    EXPECT_TRUE(boxes.boxes[i]->reward->rewards().empty());
  }
  // Each box draws its own id, so boxes with otherwise equal settings can still be told apart.
  EXPECT_NE(boxes.boxes[0]->id, boxes.boxes[1]->id);
  EXPECT_EQ(boxes.cost.value, 10);
}

TEST_F(AssetTest, WheelsAndBoxesByIdTheFirstWins) {
  // Ids repeat on two levels, wheels and the items inside a wheel, and the first one wins on both.
  // The luckyBoxDuration field is left out, so it keeps its default of 4.
  WriteAsset("GatchaAsset", R"({"spinDuration": 2, "spins": [
      {"id": 1, "name": "daily", "spinItems": [{"id": 5, "name": "coins", "weight": 30}, {"id": 5, "name": "twin"}]},
      {"id": 1, "name": "twin"}],
    "luckyBoxes": [{"id": 3, "name": "nine"}]})");
  auto* asset = GatchaAsset::Ins();
  EXPECT_EQ(asset->spinDuration, 2);
  EXPECT_EQ(asset->luckyBoxDuration, 4);
  EXPECT_EQ(asset->FindSpin(1)->name, "daily");
  EXPECT_EQ(asset->FindSpin(2), nullptr);
  EXPECT_EQ(asset->FindSpin(1)->FindSpinItem(5)->weight, 30);
  EXPECT_EQ(asset->FindSpin(1)->FindSpinItem(6), nullptr);
  auto nine = asset->FindNineBoxes(3);
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->boxes[8]->name, "Box 9") << "boxes not in the file keep the constructor's";
  EXPECT_EQ(asset->FindNineBoxes(1), nullptr);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(AssetTest, LuckyBoxesMustBeNine) {
  auto boxes = [](int count) {
    nlohmann::json list = nlohmann::json::array();
    // Weight equals index, so reading 8 from the last box shows that the file's order is kept.
    for (int i = 0; i < count; ++i) list.push_back({{"id", i}, {"name", "b" + std::to_string(i)}, {"weight", i}});
    // The extra pair of braces makes luckyBoxes an array holding one object. Without it the pairs
    // would form the object directly and the error path would have no index.
    return nlohmann::json{{"luckyBoxes", {{{"id", 3}, {"name", "nine"}, {"boxes", list}}}}};
  };
  for (int count : {8, 9, 10}) {
    SCOPED_TRACE(count);
    // Unloads the asset of the previous count, so Ins reads the file written below.
    platform::Application::Reset();
    log_.Clear();
    WriteJson("GatchaAsset", boxes(count));
    auto* asset = GatchaAsset::Ins();
    if (count == 9) {
      ASSERT_EQ(asset->luckyBoxes.size(), 1u);
      EXPECT_EQ(asset->luckyBoxes[0]->boxes[8]->weight, 8);
      EXPECT_TRUE(log_.errors().empty());
    } else {
      // A wrong number of boxes empties the whole asset instead of dropping just the one record or
      // filling up the missing boxes.
      EXPECT_TRUE(asset->luckyBoxes.empty());
      ASSERT_EQ(log_.errors().size(), 1u);
      EXPECT_EQ(log_.errors()[0].rfind("GatchaAsset: luckyBoxes[0].boxes: ", 0), 0u) << log_.errors()[0];
    }
  }
}

TEST_F(AssetTest, ChestsByIdAndTheirContentCopies) {
  WriteAsset("ChestAsset", R"({"chests": [
      {"id": 1, "name": "Gold", "displayName": "Golden chest", "icon": "gold", "keyIcon": "gold-key",
       "content": {"currencies": [{"contentId": 2, "amount": {"min": 1, "max": 4}, "useRange": true}],
                   "items": [{"contentId": 9, "type": 1, "probability": 0.5}]}},
      {"id": 1, "name": "Twin"}]})");
  auto* asset = ChestAsset::Ins();
  auto gold = asset->Find(1);
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->name, "Gold");
  EXPECT_EQ(asset->Find(2), nullptr);

  // Cloning the content also clones the entries it points to, so the pointers differ while the
  // amounts, types and probabilities agree.
  auto copy = gold->content->Clone();
  ASSERT_EQ(copy->currencies.size(), 1u);
  ASSERT_EQ(copy->items.size(), 1u);
  EXPECT_NE(copy->currencies[0], gold->content->currencies[0]);
  EXPECT_EQ(copy->currencies[0]->amount, Range(1, 4));
  EXPECT_TRUE(copy->currencies[0]->useRange);
  EXPECT_EQ(copy->items[0]->type, ItemRewardType::Random);
  EXPECT_FLOAT_EQ(copy->items[0]->probability, 0.5f);
  copy->items[0]->contentId = 10;
  EXPECT_EQ(gold->content->items[0]->contentId, 9) << "the copy is separate";

  // Chest entries of rewards show the chest.
  ChestReward key;
  // The reward stores a chest id and fetches icon and name from the chest asset. With useKey set
  // it shows the chest's key icon, but the name stays the chest's.
  key.contentId = 1;
  key.useKey = true;
  EXPECT_EQ(key.Icon(), SpriteRef("gold-key"));
  EXPECT_EQ(key.DisplayName(), "Golden chest");
  ChestReward open;
  open.contentId = 1;
  EXPECT_EQ(open.Icon(), SpriteRef("gold"));
  ChestReward none;
  // No chest has id 5, so the reward shows an empty icon and name, and this is not logged as an
  // error.
  none.contentId = 5;
  EXPECT_FALSE(none.Icon());
  EXPECT_EQ(none.DisplayName(), "");
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(AssetTest, BadChestArenaAndTrackDataIsNamedAndLeavesTheAssetEmpty) {
  struct Case {
    const char* asset;
    const char* json;
    const char* error;
    // Fetches the asset when called, so it must run after the file is written. That call also
    // triggers the load, which is why the log is examined only afterwards.
    std::function<bool()> empty;
  };
  // The chest and arena files begin with a valid setting before the bad field. Finding
  // layerEnabled false and seasonDuration at 30 instead of 9 shows that values already read are
  // discarded too. A currencyId of 1.5 is refused because it has a fraction.
  const std::vector<Case> cases{
      {"ChestAsset", R"({"layerEnabled": true, "chests": [{"id": 1, "name": "c", "content": {"currencies": [7]}}]})",
       "ChestAsset: chests[0].content.currencies[0]: ",
       [] { return ChestAsset::Ins()->chests.empty() && !ChestAsset::Ins()->layerEnabled; }},
      {"ArenaAsset", R"({"seasonDuration": 9, "finalLevel": {"level": "last"}})", "ArenaAsset: finalLevel.level: ",
       [] { return ArenaAsset::Ins()->seasonDuration == 30 && !ArenaAsset::Ins()->finalLevel; }},
      {"StatProgressAsset", R"({"groups": [{"id": 1, "name": "t", "progresses": [{"id": 2, "downgradable": "no"}]}]})",
       "StatProgressAsset: groups[0].progresses[0].downgradable: ", [] { return StatProgressAsset::Ins()->groups.empty(); }},
      {"GatchaAsset", R"({"spins": [{"id": 1, "name": "w", "cost": {"currencyId": 1.5}}]})",
       "GatchaAsset: spins[0].cost.currencyId: ", [] { return GatchaAsset::Ins()->spins.empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    platform::Application::Reset();
    log_.Clear();
    WriteAsset(c.asset, c.json);
    EXPECT_TRUE(c.empty());
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_EQ(log_.errors()[0].rfind(c.error, 0), 0u) << log_.errors()[0];
  }
}

TEST(ChestRecords, ANewChestShowsItsName) {
  // The constructor copies the name into displayName and creates an empty content object, so a new
  // chest can be filled without a null check.
  const ChestDetail chest("Silver");
  EXPECT_EQ(chest.displayName, "Silver");
  ASSERT_NE(chest.content, nullptr);
  EXPECT_TRUE(chest.content->currencies.empty());
  EXPECT_TRUE(chest.content->items.empty());
  EXPECT_FALSE(chest.layerEnabled);
}

}  // namespace
}  // namespace definitions_test
