/*
 * Checks the definition data behind in-app packages, the arena and the battle pass: how records
 * compare values, what they default to, and how whole assets load from JSON and answer lookups.
 * The plain tests build records in memory. The AssetTest ones write an asset's JSON with
 * WriteAsset and then call Ins(); the file has to be written before a test's first Ins(), because
 * the loaded object is kept. Load problems end up in log_, so an empty or exactly counted error
 * list is part of the expected result.
 */
#include "definitions/IAPPackageAsset.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "definitions/ArenaAsset.h"
#include "definitions/BattlePassLevel.h"
#include "platform/Application.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

// The player's value is the left operand and the condition's own value the right one: with value
// 5, LessThan accepts a player at 4 and refuses one at 5. Swapped operands would still pass the
// equality rows but break the ordering ones.
TEST(TriggerConditions, CompareThePlayerValueWithTheirValue) {
  struct Case {
    CompareFunc compare;
    int32_t player;
    bool accepted;
  };
  // None accepts even the smallest int32, so the stored 5 plays no part there. A number outside
  // the enum, such as 42, is accepted too instead of blocking the trigger.
  const std::vector<Case> cases{
      {CompareFunc::GreaterOrEqual, 5, true}, {CompareFunc::GreaterOrEqual, 6, true},
      {CompareFunc::GreaterOrEqual, 4, false}, {CompareFunc::Greater, 5, false},
      {CompareFunc::Greater, 6, true},         {CompareFunc::LessThan, 4, true},
      {CompareFunc::LessThan, 5, false},       {CompareFunc::LessOrEqual, 5, true},
      {CompareFunc::LessOrEqual, 6, false},    {CompareFunc::Equal, 5, true},
      {CompareFunc::Equal, -5, false},         {CompareFunc::NotEqual, 5, false},
      {CompareFunc::NotEqual, 0, true},        {CompareFunc::None, std::numeric_limits<int32_t>::min(), true},
      {static_cast<CompareFunc>(42), 1, true},
  };
  for (const auto& c : cases) {
    IAPTriggerCondition condition;
    condition.compareType = c.compare;
    condition.value = 5;
    EXPECT_EQ(condition.Compare(c.player), c.accepted) << static_cast<int>(c.compare) << " with " << c.player;
  }
  const IAPTriggerCondition fresh;
  EXPECT_EQ(fresh.contentId, -1);
  EXPECT_EQ(fresh.compareType, CompareFunc::Equal);
  EXPECT_EQ(fresh.scope, IAPTriggerCondition::Scope::UserStat);
}

// A new package already holds one reward, itself empty, so the first reward a caller appends lands
// at index 1.
TEST(PackageRecords, Defaults) {
  const IAPPackage package("Starter", 3);
  EXPECT_EQ(package.groupId, 3);
  EXPECT_TRUE(package.activeOnLoad);
  EXPECT_EQ(package.quantity, -1);
  EXPECT_EQ(package.promotionDuration, 300);
  ASSERT_EQ(package.rewards.size(), 1u);
  EXPECT_TRUE(package.rewards[0]->rewards().empty());
  EXPECT_EQ(package.type, ProductType::Consumable);
  EXPECT_EQ(package.ToString(), "Starter - ");

  const IAPPackageGroup group("Offers");
  EXPECT_FALSE(group.refreshConfig.enabled);
  EXPECT_EQ(group.refreshConfig.limit.type, LimitType::Unlimit);
  EXPECT_EQ(group.refreshConfig.limit.value, -1);
  EXPECT_EQ(group.refreshConfig.period.type, PeriodType::Day);

  const IAPTrigger trigger("Low cash");
  EXPECT_EQ(trigger.locationId, -1);
  EXPECT_EQ(trigger.frequences, 1);
  EXPECT_EQ(trigger.sessionEvent, 1);
  EXPECT_EQ(trigger.triggerType, TriggerType::AllConditionsMatched);
  EXPECT_EQ(IAPTriggerTargetedContent("rich").name, "rich");
}

// The product ids overlap: "small" is sold by package 10 and is also the promotion of 11, and
// "big" is sold by both 11 and 12, so the result of a lookup depends on list order.
// nonTargetedPackageIds mixes its two accepted forms, an object with groupId and id, and a bare
// integer.
const char* kPackages = R"({"layerEnabled": true, "layerGroupId": 4,
  "groups": [{"id": 1, "name": "Shop", "x2FirstBuy": true,
              "refreshConfig": {"enabled": true, "limit": {"type": 1, "value": 2}, "period": {"type": 2, "duration": 1}}}],
  "datas": [{"id": 10, "name": "Small", "groupId": 1, "productId": "small", "promotionProductId": "small_sale"},
            {"id": 11, "name": "Big", "groupId": 1, "productId": "big", "promotionProductId": "small",
             "rewards": [{"id": 5, "name": "", "currencies": [{"contentId": 1}]}, {"id": 6, "name": "b"}]},
            {"id": 12, "name": "Twin", "groupId": 1, "productId": "big"}],
  "triggers": [{"id": 20, "name": "Broke", "frequences": 3, "triggerType": 1, "userTargeted": true,
                "nonTargetedPackageIds": [{"groupId": 1, "id": 10}, 11],
                "targetedContents": [{"name": "rich", "userStats": [{"contentId": 7, "compareType": 4, "value": 100}],
                                      "contents": [12]}],
                "conditions": [{"contentId": 2, "compareType": 1, "value": 50, "scope": 1}],
                "actions": [300, 301]}]})";

// Find depends on the argument type: a string is matched against product and promotion ids, an
// integer against the package's own id. Package 12 therefore stays reachable by id although "big"
// leads to 11.
TEST_F(AssetTest, PackagesByProductIdTheFirstThatSellsIt) {
  WriteAsset("IAPPackageAsset", kPackages);
  auto* asset = IAPPackageAsset::Ins();
  struct Case {
    const char* productId;
    const char* package;
  };
  const std::vector<Case> cases{
      {"small", "Small"},       // its own product; also Big's promotion, but Small comes first
      {"small_sale", "Small"},  // in promotion
      {"big", "Big"},           // two packages sell it: the first in list order
      {"none", nullptr},
  };
  for (const auto& c : cases) {
    auto found = asset->Find(std::string(c.productId));
    if (c.package) {
      // A miss has to end the test here, since the next check reads through the pointer.
      ASSERT_NE(found, nullptr) << c.productId;
      EXPECT_EQ(found->name, c.package);
    } else {
      EXPECT_EQ(found, nullptr) << c.productId;
    }
  }
  EXPECT_EQ(asset->Find(12)->name, "Twin") << "by id through the group base";
  EXPECT_EQ(asset->Packages().size(), 3u);
  EXPECT_EQ(asset->Find(11)->rewards.size(), 2u);
  EXPECT_EQ(asset->FindGroup(1)->refreshConfig.limit.value, 2);
  EXPECT_TRUE(asset->FindGroup(1)->x2FirstBuy);
  EXPECT_EQ(asset->FindGroup(1)->refreshConfig.period.type, PeriodType::Week);

  ASSERT_EQ(asset->triggers.size(), 1u);
  const auto& trigger = *asset->triggers[0];
  EXPECT_EQ(trigger.frequences, 3);
  EXPECT_EQ(trigger.triggerType, TriggerType::AnyConditionMatched);
  // The elements are indexed without a bounds check below, so the size must hold first.
  ASSERT_EQ(trigger.nonTargetedPackageIds.size(), 2u);
  EXPECT_EQ(trigger.nonTargetedPackageIds[0]->groupId, 1);
  EXPECT_EQ(trigger.nonTargetedPackageIds[1]->groupId, -1) << "a plain integer is the own id";
  EXPECT_EQ(trigger.nonTargetedPackageIds[1]->id, 11);
  // compareType 4 with value 100 accepts exactly 100; further down, compareType 1 with value 50
  // accepts 49.
  EXPECT_TRUE(trigger.targetedContents.at(0)->userStats.at(0).Compare(100));
  EXPECT_EQ(trigger.targetedContents[0]->contents.at(0)->id, 12);
  EXPECT_EQ(trigger.conditions.at(0).scope, IAPTriggerCondition::Scope::UserCurrency);
  EXPECT_TRUE(trigger.conditions[0].Compare(49));
  EXPECT_EQ(trigger.actions, (std::vector<ActionId>{300, 301}));
  EXPECT_TRUE(log_.errors().empty());
}

// One bad field discards the whole asset. Both layerGroupId 4 and rewards[0] are well formed, yet
// afterwards the group id reads as the default -1 and no package remains.
TEST_F(AssetTest, BadPackageDataIsNamedAndLeavesTheAssetEmpty) {
  WriteAsset("IAPPackageAsset", R"({"layerGroupId": 4, "datas": [{"id": 1, "name": "p", "rewards": [{"id": 1}, {"$type": 7}]}]})");
  auto* asset = IAPPackageAsset::Ins();
  EXPECT_TRUE(asset->Packages().empty());
  EXPECT_EQ(asset->layerGroupId, -1);
  ASSERT_EQ(log_.errors().size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a prefix test. The path
  // counts from zero, so it names the second reward; the text after the colon is left open.
  EXPECT_EQ(log_.errors()[0].rfind("IAPPackageAsset: datas[0].rewards[1].$type: ", 0), 0u) << log_.errors()[0];
}

// Lookups return the first exact match. League number 2 occurs twice, so FindLeague(2) yields
// "Silver", while the twin is still found through its own stat value 20.
TEST_F(AssetTest, ArenaLeaguesAndLevels) {
  WriteAsset("ArenaAsset", R"({"requireStatId": 3, "requireDescription": "Reach {0}",
    "leagues": [{"name": "Bronze", "league": 1, "statValue": 0}, {"name": "Silver", "league": 2, "statValue": 10},
                {"name": "Silver twin", "league": 2, "statValue": 20}],
    "levels": [{"level": 1, "requireValue": 0}, {"level": 2, "requireValue": 50}, {"level": 9, "requireValue": 900}],
    "finalLevel": {"level": 5, "requireValue": 500}})");
  auto* arena = ArenaAsset::Ins();
  EXPECT_EQ(arena->MaxLevel(), 5) << "the final level's number even when levels hold higher ones";
  EXPECT_EQ(arena->FindLevel(2)->requireValue, 50);
  // Level 5 exists only as finalLevel, which FindLevel does not search.
  EXPECT_EQ(arena->FindLevel(5), nullptr);
  EXPECT_EQ(arena->FindLeague(2)->name, "Silver");
  EXPECT_EQ(arena->FindLeague(3), nullptr);
  struct Case {
    int32_t statValue;
    const char* league;
  };
  // The value must equal a league's statValue. 15 is past Silver's 10 but matches no league, so
  // the caller gets null and not the highest league reached.
  for (const Case& c : std::vector<Case>{{0, "Bronze"}, {10, "Silver"}, {20, "Silver twin"}, {5, nullptr}, {15, nullptr}}) {
    auto found = arena->FindLeagueByStatValue(c.statValue);
    if (c.league) {
      ASSERT_NE(found, nullptr) << c.statValue;
      EXPECT_EQ(found->name, c.league);
    } else {
      EXPECT_EQ(found, nullptr) << c.statValue << " lies between two leagues";
    }
  }
  // The JSON gives no seasonDuration, so 30 is the record's default.
  EXPECT_EQ(arena->seasonDuration, 30);
  EXPECT_TRUE(log_.errors().empty());
}

// An explicit null for finalLevel is reported, yet an asset is still returned, with a null pointer
// that MaxLevel has to handle. Ins() runs twice before the count, so the single error also shows
// that the second call does not load again.
TEST_F(AssetTest, AnArenaWithoutFinalLevelHasMaxLevelZero) {
  WriteAsset("ArenaAsset", R"({"finalLevel": null})");
  EXPECT_EQ(ArenaAsset::Ins()->finalLevel, nullptr);
  EXPECT_EQ(ArenaAsset::Ins()->MaxLevel(), 0);
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_NE(log_.errors()[0].find("ArenaAsset: finalLevel"), std::string::npos);
}

// Clone goes through the reward pointers: level number and requirement are carried over, while
// both rewards become new objects with new ids and the same contents.
TEST(BattlePass, LevelsAndSeasons) {
  BattlePassLevel level(4);
  level.requireValue = 40;
  EXPECT_EQ(level.ToString(), "Level 4");
  EXPECT_EQ(level.reward->name, "Reward");
  EXPECT_EQ(level.premiumReward->name, "Premium Reward");
  level.reward->currencies.push_back(std::make_shared<CurrencyReward>());

  auto copy = level.Clone();
  EXPECT_EQ(copy->level, 4);
  EXPECT_EQ(copy->requireValue, 40);
  EXPECT_NE(copy->reward->id, level.reward->id);
  EXPECT_NE(copy->premiumReward->id, level.premiumReward->id);
  EXPECT_EQ(copy->reward->currencies.size(), 1u);
  // These edits to the copy would reach the source if the reward or its currency list were shared.
  copy->reward->currencies.clear();
  copy->requireValue = 1;
  EXPECT_EQ(level.reward->currencies.size(), 1u) << "the source level is unchanged";
  EXPECT_EQ(level.requireValue, 40);

  BattlePassSeason season("S1");
  // A season without levels answers -1, whereas an arena without a final level answers 0, so
  // callers cannot test both the same way.
  EXPECT_EQ(season.MaxLevel(), -1);
  season.levels.push_back(std::make_shared<BattlePassLevel>(1));
  season.levels.push_back(std::make_shared<BattlePassLevel>(1));
  // Both levels carry number 1; comparing pointers shows that the first in the list is returned.
  EXPECT_EQ(season.FindLevel(1), season.levels[0]);
  EXPECT_EQ(season.FindLevel(2), nullptr);
  EXPECT_EQ(season.requireStatId, -1);
}

}  // namespace
}  // namespace definitions_test
