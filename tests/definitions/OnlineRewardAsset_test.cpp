/*
 * Checks lookups and JSON reading for online reward steps, their reward bundles, stat layers,
 * navigations, and period and limit settings. The fixture writes the step and layer documents
 * before a test body asks for an asset, and a test that rewrites a document afterwards calls
 * Reload() before reading it again. The sample lists repeat ids on purpose, so a lookup has to
 * take the first match in document order, and a miss gives null. The chosen layer sits in a map
 * shared through LayerHelper, which the layer test fills by hand.
 */
#include "definitions/OnlineRewardAsset.h"

#include <gtest/gtest.h>

#include <string>

#include "definitions/LayerAsset.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "definitions/NavigationAsset.h"
#include "definitions/PeriodConfig.h"
#include "platform/ui/FlowErrors.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

// Steps 10 (5 minutes) and 11 (15 minutes), the layer group of stat 40 with layers 70 and 71.
const char* kOnlineRewards = R"({"layerEnabled": true, "layerGroupId": 40, "onlineRewards": [
  {"id": 10, "name": "first", "minutes": 5, "serverId": 1,
   "rewards": [{"id": 100, "name": "", "currencies": [{"contentId": 7}]}, {"id": 101, "name": ""}]},
  {"id": 11, "name": "second", "minutes": 15, "serverId": 2, "rewards": [{"id": 102, "name": ""}]},
  {"id": 10, "name": "twin", "minutes": 99, "rewards": [{"id": 100, "name": "twin reward"}]}]})";

// Both entries of layer 70 name step 10, so a search that went on past the first entry would find
// reward 501. Layer 71 has no onlineRewards key and stands for a layer that overrides nothing.
const char* kLayers = R"({
  "groups": [{"id": 40, "name": "Level", "statId": 40}],
  "datas": [
    {"id": 70, "name": "low", "groupId": 40, "requireValue": 0,
     "onlineRewards": [{"onlineRewardId": 10, "rewards": [{"id": 500, "name": "layer reward"}]},
                       {"onlineRewardId": 10, "rewards": [{"id": 501, "name": "second entry"}]}]},
    {"id": 71, "name": "high", "groupId": 40, "requireValue": 10}]})";

class OnlineRewards : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    WriteAsset("OnlineRewardAsset", kOnlineRewards);
    WriteAsset("LayerAsset", kLayers);
  }
};

// The third step repeats id 10 with 99 minutes, so the 5 minutes and 5 * 60 = 300 seconds seen
// here prove that the first step was taken.
TEST_F(OnlineRewards, StepsAndTheirRewardsByIdFirstMatchWins) {
  auto* asset = OnlineRewardAsset::Ins();
  ASSERT_EQ(asset->onlineRewards.size(), 3u);
  auto first = asset->Find(10);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "first");
  EXPECT_EQ(first->Seconds(), 300);
  EXPECT_EQ(first->ToString(), "5 minutes");
  EXPECT_EQ(first->serverId, 1);
  EXPECT_EQ(asset->Find(12), nullptr);

  // The twin step also holds a reward 100, named "twin reward". The empty name and the single
  // currency show that the bundle came from the first step.
  auto reward = asset->FindReward(10, 100);
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->name, "");
  EXPECT_EQ(reward->currencies.size(), 1u);
  EXPECT_EQ(asset->FindReward(11, 102)->id, 102);
  EXPECT_EQ(asset->FindReward(11, 100), nullptr) << "the reward of another step";
  EXPECT_EQ(asset->FindReward(12, 100), nullptr) << "no such step";
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(OnlineRewards, LayerRewardsAndTheLayersOfTheAsset) {
  auto* asset = OnlineRewardAsset::Ins();
  auto low = LayerAsset::Ins()->FindLayer(40, 70);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(asset->GetLayerById(70), low);
  EXPECT_EQ(asset->GetLayerById(72), nullptr);

  auto reward = asset->FindReward(low, 10, 500);
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->name, "layer reward");
  EXPECT_EQ(asset->FindReward(low, 10, 501), nullptr) << "only the first entry of the step is searched";
  EXPECT_EQ(asset->FindReward(low, 11, 500), nullptr) << "no entry for that step";
  EXPECT_EQ(asset->FindReward(asset->GetLayerById(71), 10, 500), nullptr);

  // A null layer raises, unlike a layer without a matching entry, which gives null. ADD_FAILURE is
  // reached when nothing was thrown, so the test cannot pass silently.
  try {
    asset->FindReward(nullptr, 10, 500);
    ADD_FAILURE() << "a null layer must raise";
  } catch (const platform::NullReferenceException& e) {
    EXPECT_STREQ(e.what(), "Layer is null");
  }

  EXPECT_EQ(asset->GetActiveLayer(), nullptr) << "no layer chosen yet";
  // The key 40 is at once the asset's layerGroupId and the id and statId of the group in kLayers,
  // so change these numbers together.
  LayerHelper::activeLayers()[40] = low;
  EXPECT_EQ(asset->GetActiveLayer(), low);

  // The map still holds the layer here, so both null results come from the flag alone.
  asset->layerEnabled = false;
  EXPECT_EQ(asset->GetActiveLayer(), nullptr);
  EXPECT_EQ(asset->GetLayerById(70), nullptr);
  asset->layerEnabled = true;
  // The flag is on again, so this null comes from the group id of -1.
  asset->layerGroupId = -1;
  EXPECT_EQ(asset->GetLayerById(70), nullptr) << "no layer group";
}

// One field of the wrong type discards the whole document: layerEnabled is true in the JSON but
// reads false afterwards. The logged error gives the path down to the field, with the list index.
TEST_F(OnlineRewards, ABadFieldLeavesTheAssetEmpty) {
  WriteAsset("OnlineRewardAsset", R"({"layerEnabled": true, "onlineRewards": [{"id": 1, "minutes": "five"}]})");
  OnlineRewardAsset::Reload();
  EXPECT_TRUE(OnlineRewardAsset::Ins()->onlineRewards.empty());
  EXPECT_FALSE(OnlineRewardAsset::Ins()->layerEnabled);
  EXPECT_TRUE(log_.Contains("OnlineRewardAsset: onlineRewards[0].minutes"));
}

// Cloning gives the step a new id but leaves the ids of its bundles, so reward 100 is still found
// under the same number in the copy.
TEST_F(OnlineRewards, StepsCopyWithTheirRewards) {
  auto step = OnlineRewardAsset::Ins()->Find(10);
  auto copy = CloneOf(*step);
  EXPECT_NE(copy->id, step->id);
  EXPECT_EQ(copy->minutes, 5);
  ASSERT_EQ(copy->rewards.size(), 2u);
  EXPECT_EQ(copy->rewards[0]->id, 100) << "a copy of the step keeps the bundles as they are";
}

TEST_F(AssetTest, NavigationsByIdFirstMatchWins) {
  WriteAsset("NavigationAsset", R"({"navigationDatas": [
    {"id": 1, "name": "to shop", "paths": [{"id": 5, "name": "open", "gameEventId": 3, "delayTime": 0},
                                           {"id": 6, "name": "tab", "gameEventId": 4, "delayTime": 1.5}]},
    {"id": 1, "name": "twin"}]})");
  auto* asset = NavigationAsset::Ins();
  auto shop = asset->FindNavigationData(1);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->name, "to shop");
  ASSERT_EQ(shop->paths.size(), 2u);
  EXPECT_EQ(shop->paths[1]->gameEventId, 4);
  EXPECT_FLOAT_EQ(shop->paths[1]->delayTime, 1.5f);
  EXPECT_EQ(asset->FindNavigationData(2), nullptr);
  EXPECT_TRUE(log_.errors().empty());

  NavigationPath path;
  EXPECT_EQ(path.gameEventId, 0);
  EXPECT_FLOAT_EQ(path.delayTime, 0);
}

// The enums are stored as their numbers, so reordering them would change the meaning of existing
// JSON. Week, for example, is written as 2.
TEST(PeriodAndLimit, DefaultsAndJsonForm) {
  const PeriodConfig period;
  EXPECT_EQ(period.type, PeriodType::Day);
  EXPECT_EQ(period.duration, 1);
  const LimitConfig limit;
  EXPECT_EQ(limit.type, LimitType::Unlimit);
  EXPECT_EQ(limit.value, -1);

  EXPECT_EQ(static_cast<int>(PeriodType::Second), 0);
  EXPECT_EQ(static_cast<int>(PeriodType::Month), 3);
  EXPECT_EQ(static_cast<int>(LimitType::ByAmount), 1);

  PeriodConfig week{PeriodType::Week, 2};
  EXPECT_EQ(nlohmann::json(week), nlohmann::json::parse(R"({"type": 2, "duration": 2})"));
  PeriodConfig read;
  from_json(nlohmann::json::parse(R"({"type": 3})"), read);
  EXPECT_EQ(read.type, PeriodType::Month);
  EXPECT_EQ(read.duration, 1) << "a missing field keeps its default";
  LimitConfig amount;
  from_json(nlohmann::json::parse(R"({"type": 1, "value": 4})"), amount);
  EXPECT_EQ(amount.type, LimitType::ByAmount);
  EXPECT_EQ(amount.value, 4);
  // The text "1" is not converted to a number; a field of the wrong type throws.
  EXPECT_THROW(from_json(nlohmann::json::parse(R"({"duration": "1"})"), read), nlohmann::json::exception);
}

}  // namespace
}  // namespace definitions_test
