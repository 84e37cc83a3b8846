// The records of quests, shops, packages, arena, gatcha, layers, progress tracks and unlocks through
// their JSON form: the file format's field names, and a write / read / write that gives the same document.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/util/RecordJson.h"
#include "definitions/AchievementAsset.h"
#include "definitions/ArenaAsset.h"
#include "definitions/ChestAsset.h"
#include "definitions/GatchaAsset.h"
#include "definitions/IAPPackageAsset.h"
#include "definitions/LayerAsset.h"
#include "definitions/LayerRewardDetail.h"
#include "definitions/QuestAsset.h"
#include "definitions/ShopAsset.h"
#include "definitions/StatProgressAsset.h"
#include "definitions/UnlockContentAsset.h"
#include "definitions/UserPropertyAsset.h"
#include "platform/Application.h"
#include "platform/Resources.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;
using nlohmann::json;

// Collects the top-level keys only, so nested records need a check of their own. A set makes the
// comparison independent of key order.
std::set<std::string> FieldNames(const json& j) {
  std::set<std::string> out;
  for (const auto& [key, value] : j.items()) out.insert(key);
  return out;
}

// Writes the value, compares its keys with the expected set, reads the document into a
// default-built T and writes that again. Comparing documents rather than objects means T needs no
// equality operator, but it does need a default constructor and a from_json. A missing or extra
// key fails the first check. A field that is written but not read back fails the second only if
// its value differs from the one a default-built T holds, which is why the tests below fill in
// unusual values and list entries.
template <class T>
void ExpectSameAfterReading(const T& value, const std::set<std::string>& keys) {
  const json written = json_io::Write(value);
  EXPECT_EQ(FieldNames(written), keys) << written.dump();
  T back;
  from_json(written, back);
  EXPECT_EQ(json_io::Write(back), written) << platform::FullTypeName<T>();
}

// Adds the id and name keys that many records share. Records that lack either of them, such as
// StatRequireDetail or LeagueDetail, pass their full key set directly instead.
std::set<std::string> Data(std::initializer_list<const char*> more) {
  std::set<std::string> out{"id", "name"};
  for (const char* k : more) out.insert(k);
  return out;
}

// Adds nothing to AssetTest but a suite name of its own; the last of its tests uses the inherited
// asset writing and error log.
class ProgressionRoundTrip : public AssetTest {};

// Lists get at least one entry before the round trip, because an empty array would read back the
// same even if its elements could not be read.
TEST_F(ProgressionRoundTrip, QuestsAndAchievements) {
  QuestDetail quest("Win", 3);
  // The member has a trailing underscore because requires is a keyword since C++20, while the JSON
  // key stays "requires".
  quest.requires_.actions.emplace_back();
  quest.activeOnCompleteds.push_back(QuestId(3, 9));
  // 7000000000 does not fit in 32 bits, whose unsigned maximum is 4294967295, so the value
  // survives only if it stays 64 bits wide in both directions.
  quest.statRequire.value = 7000000000;
  ExpectSameAfterReading(quest, Data({"groupId", "displayName", "description", "icon", "activeOnLoad", "removeOnClaimed",
                                      "showAlways", "serverId", "require", "requires", "useMultiActions", "statRequire",
                                      "reward", "activeOnCompleteds", "slot", "point", "pointEnabled", "silent",
                                      "isNavigation", "navigationId"}));
  QuestGroupDetail group("Daily");
  group.pointRewards.push_back(std::make_shared<PointReward>());
  group.activeOnCompleteds.push_back(4);
  ExpectSameAfterReading(group, Data({"refreshConfig", "activeOnLoad", "removeOnCompleted", "layerEnabled", "serverId",
                                      "type", "pointIcon", "pointEnabled", "pointRewardOnly", "pointAutoClaimed",
                                      "pointRewards", "activeOnCompleteds", "drawMethod", "silent"}));
  // The group's key set shows refreshConfig as a single name, so the keys inside it are checked
  // here.
  ExpectSameAfterReading(group.refreshConfig, {"type", "period", "maxQuest"});
  ExpectSameAfterReading(QuestGroupDefinition("d"), Data({"period"}));
  ExpectSameAfterReading(AchievementDetail("a", 1),
                         Data({"groupId", "priority", "description", "icon", "removeOnClaimed", "reward", "require"}));
  ExpectSameAfterReading(AchievementGroupDetail("g"), Data({"priority", "description", "icon", "removeOnClaimed", "reward"}));
  ExpectSameAfterReading(StatRequireDetail(), {"statId", "value"});
}

// Covers the shop records first, then the packages and the triggers that refer to them by group
// and package id.
TEST_F(ProgressionRoundTrip, ShopsAndPackages) {
  ShopDefinition kind(ShopItemType::Item, "Daily");
  ExpectSameAfterReading(kind, Data({"type", "itemDefinitionId"}));
  ExpectSameAfterReading(ShopDetail(kind), Data({"definitionId", "displayName", "refreshConfig", "type", "prefab",
                                                 "activeOnLoad", "replacePrefab", "layerEnabled", "sync",
                                                 "removeItemOutStock"}));
  ExpectSameAfterReading(ShopRotateConfig(), {"enabled", "maxSlot", "period"});
  ShopItemDetail offer("Gems");
  // Like the quest stat above, a price of 9000000000 is beyond 32 bits and would come back changed
  // if it were narrowed on the way.
  offer.price = PriceConfig(2, 9000000000);
  ExpectSameAfterReading(offer, Data({"shopId", "icon", "filteredId", "contentId", "contentValue", "quantity", "slot",
                                      "prefab", "kind", "type", "price", "trackingId"}));
  ExpectSameAfterReading(offer.price, {"currencyId", "value"});

  // The package gets one reward below, so reading back the rewards list has a real element to
  // rebuild.
  IAPPackage package("Starter", 1);
  package.rewards.push_back(std::make_shared<LayerRewardDetail>("tagged"));
  ExpectSameAfterReading(package, Data({"groupId", "productId", "effectiveValue", "icon", "displayName", "description",
                                        "customPrefab", "type", "quantity", "activeOnLoad", "free", "promotedOnActive",
                                        "randomOnActive", "showAlways", "promotionProductId", "promotionTitle",
                                        "promotionDescription", "promotionIcon", "promotionDuration",
                                        "decorBackground", "decorContent", "saleOff", "useMultiRewards", "rewards",
                                        "trackingId"}));
  ExpectSameAfterReading(IAPPackageGroup("g"), Data({"x2FirstBuy", "refreshConfig", "layerEnabled", "sync"}));
  ExpectSameAfterReading(RefreshConfig(), {"enabled", "limit", "period"});
  // The trigger's lists are all filled, including the userStats nested inside the targeted
  // content, so one round trip runs through two levels of lists.
  IAPTrigger trigger("t");
  trigger.nonTargetedPackageIds.push_back(std::make_shared<IAPPackageId>(1, 2));
  trigger.targetedContents.push_back(std::make_shared<IAPTriggerTargetedContent>("rich"));
  trigger.targetedContents[0]->userStats.emplace_back();
  trigger.conditions.emplace_back();
  trigger.actions.push_back(5);
  ExpectSameAfterReading(trigger, Data({"locationId", "frequences", "sessionEvent", "triggerType", "userTargeted",
                                        "nonTargetedPackageIds", "targetedContents", "conditions", "actions"}));
  // Targeted content has a name but no id, so it is compared with a plain set rather than through
  // Data.
  ExpectSameAfterReading(*trigger.targetedContents[0], {"name", "userStats", "contents"});
  ExpectSameAfterReading(IAPTriggerCondition(), {"contentId", "compareType", "value", "scope"});
}

// Records that are held inside others, such as the chest content and the wheel's slots, are
// checked on their own after the record that holds them.
TEST_F(ProgressionRoundTrip, ArenaChestsAndGatcha) {
  ExpectSameAfterReading(LeagueDetail(), {"name", "displayName", "league", "statValue", "reward"});
  ExpectSameAfterReading(BattlePassLevel(2), {"level", "requireValue", "reward", "premiumReward"});
  ExpectSameAfterReading(BattlePassSeason("S"),
                         Data({"requireStatId", "premiumStatId", "requireDescription", "levels", "finalLevel"}));
  ChestDetail chest("Gold");
  // The content is used straight after construction, so the constructor has to create it; a null
  // content would crash here.
  chest.content->items.push_back(std::make_shared<ItemReward>());
  ExpectSameAfterReading(chest, Data({"displayName", "icon", "keyIcon", "content", "layerEnabled", "trackingId"}));
  ExpectSameAfterReading(*chest.content, {"currencies", "items"});
  SpinDetail spin("Wheel");
  spin.spinItems.push_back(std::make_shared<SpinItemConfig>("coins"));
  ExpectSameAfterReading(spin, Data({"freePerDay", "multiSpin", "multiSpinDiscount", "cost", "spinItems",
                                     "pointEnabled", "pointIcon", "pointRewards", "drawMethod"}));
  ExpectSameAfterReading(*spin.spinItems[0], Data({"icon", "weight", "probability", "reward", "isBigReward"}));
  LuckyBoxesDetail boxes("Nine");
  ExpectSameAfterReading(boxes, Data({"cost", "boxes", "drawMethod"}));
  // No box was added by hand, so the nine entries come from the constructor.
  EXPECT_EQ(json_io::Write(boxes)["boxes"].size(), 9u);
}

// A layer entry does not repeat the record it is built from: it keeps a reference to it and the
// parts that the layer replaces. This test builds one entry of each kind from a full record and
// then checks how small its JSON form is.
TEST_F(ProgressionRoundTrip, LayersTracksAndUnlocks) {
  StatDefinition stat("Level");
  LayerGroup group(stat);
  group.shopIds = {1, 2};
  ExpectSameAfterReading(group, Data({"statId", "overrideQuest", "overrideOnlineReward", "overrideChest", "overrideShop",
                                      "overrideIAPOffer", "overrideBattlePass", "shopIds", "questGroupIds",
                                      "packageGroupIds"}));
  // The enclosing layer is written with one entry in six of its lists, so its round trip also
  // reads back the nested entries checked one by one further down.
  LayerDetail layer("low");
  layer.chests.push_back(std::make_shared<ChestLayer>(ChestDetail("c")));
  layer.questGroups.push_back(std::make_shared<QuestGroupLayer>(QuestGroupDetail("g"),
                                                                std::vector<std::shared_ptr<QuestDetail>>{
                                                                    std::make_shared<QuestDetail>("q", 1)}));
  layer.shops.push_back(std::make_shared<ShopLayer>(ShopDetail(ShopDefinition("s")),
                                                    std::vector<std::shared_ptr<ShopItemDetail>>{
                                                        std::make_shared<ShopItemDetail>("o")}));
  layer.iapPackageGroups.push_back(std::make_shared<IAPPackageGroupLayer>(
      IAPPackageGroup("p"), std::vector<std::shared_ptr<IAPPackage>>{std::make_shared<IAPPackage>("pk", 1)}));
  layer.battlePassLevels.push_back(std::make_shared<BattlePassLevelLayer>(BattlePassLevel(1)));
  layer.onlineRewards.push_back(std::make_shared<OnlineRewardLayer>());
  ExpectSameAfterReading(layer, Data({"groupId", "requireValue", "onlineRewardLinkedLayer", "onlineRewards", "chests",
                                      "questGroups", "shops", "iapPackageGroups", "arenaLinkedLayer",
                                      "battlePassLevels"}));
  ExpectSameAfterReading(*layer.chests[0], {"chestId", "content"});
  ExpectSameAfterReading(*layer.questGroups[0], {"name", "groupId", "quests"});
  // A full quest writes 22 keys, but its form inside a layer keeps three: a name, the questId that
  // points to the quest, and the reward that replaces its own.
  ExpectSameAfterReading(*layer.questGroups[0]->quests[0], {"name", "questId", "reward"});
  ExpectSameAfterReading(*layer.shops[0], {"name", "shopId", "shopItems"});
  ExpectSameAfterReading(*layer.iapPackageGroups[0], {"name", "groupId", "iapLinkedLayer", "packages"});
  ExpectSameAfterReading(*layer.iapPackageGroups[0]->packages[0], {"name", "iapPackageId", "rewards"});
  // Compared with BattlePassLevel, the layer form drops requireValue. A layer can therefore change
  // what a level pays, but not what it takes to reach it.
  ExpectSameAfterReading(*layer.battlePassLevels[0], {"level", "reward", "premiumReward"});
  ExpectSameAfterReading(*layer.onlineRewards[0], {"onlineRewardId", "rewards"});
  // A reward bundle that also carries a layerId; the other keys are the lists of what it grants.
  // The id is set to 3 so that losing it on reading would show.
  LayerRewardDetail tagged("t");
  tagged.layerId = 3;
  ExpectSameAfterReading(tagged, Data({"chests", "currencies", "items", "stats", "layerId"}));
  ExpectSameAfterReading(LayerRewardList(), {"layerId", "rewards"});

  ProgressDetail level("one");
  level.unlockContentIds = {4, 5};
  ExpectSameAfterReading(level, Data({"displayName", "icon", "groupId", "statValue", "downgradable", "requireValue",
                                      "customPrefab", "unlockConditionId", "unlockContentIds", "reward",
                                      "premiumReward"}));
  StatProgressGroupDetail track(stat);
  // The track holds a copy of the level above, with its unlockContentIds 4 and 5, so the nested
  // progress is not read back from default values alone.
  track.progresses.push_back(std::make_shared<ProgressDetail>(level));
  ExpectSameAfterReading(track, Data({"type", "stepValue", "statId", "bufferedStatId", "progressId",
                                      "bufferedProgressId", "accumulatable", "premiumReward", "premiumStatId",
                                      "linkedProgress", "linkedStatId", "progresses"}));

  ExpectSameAfterReading(UnlockConditionGroup(stat), Data({"statId"}));
  ExpectSameAfterReading(UnlockConditionDetail("c"), Data({"displayName", "groupId", "statId", "requireValue"}));
  ExpectSameAfterReading(UnlockContentDetail("u"), Data({"type", "icon", "conditionId", "itemDefinitionId", "contentId"}));
}

// Here the JSON comes first: a document goes to the asset folder, the asset loads it, and writing
// the asset must give the same document. An added, dropped or renamed top-level key breaks the
// equality.
TEST_F(ProgressionRoundTrip, WholeAssetsReadBackTheSame) {
  // Only writes the file. The comparison follows each call, where the asset type is known, and the
  // write has to come before that asset is first asked for.
  auto check = [&](const char* type, const json& document) {
    SCOPED_TRACE(type);
    WriteJson(type, document);
  };
  // Lists are built with json::array because a bare brace list of key and value pairs becomes an
  // object, and an empty one becomes null; neither would equal the array that the asset writes.
  const json shop = {{"layerEnabled", true}, {"layerGroupId", 3},
                     {"shopDefinitions", json::array({{{"id", 1}, {"name", "k"}, {"type", 1}, {"itemDefinitionId", 0}}})},
                     {"datas", json::array()}, {"groups", json::array()}};
  check("ShopAsset", shop);
  EXPECT_EQ(json_io::Write(*ShopAsset::Ins()), shop);
  // The two durations differ, 2 and 3, so swapping the fields would be noticed.
  const json gatcha = {{"spinDuration", 2}, {"spins", json::array()}, {"luckyBoxDuration", 3}, {"luckyBoxes", json::array()}};
  check("GatchaAsset", gatcha);
  EXPECT_EQ(json_io::Write(*GatchaAsset::Ins()), gatcha);
  const json progress = {{"groups", json::array()}};
  check("StatProgressAsset", progress);
  EXPECT_EQ(json_io::Write(*StatProgressAsset::Ins()), progress);
  const json unlocks = {{"datas", json::array()}, {"groups", json::array()}, {"unlockContents", json::array()}};
  check("UnlockContentAsset", unlocks);
  EXPECT_EQ(json_io::Write(*UnlockContentAsset::Ins()), unlocks);
  EXPECT_TRUE(log_.errors().empty());
}

// Runs on the project's own design data instead of documents written by the test, so it does not
// use the AssetTest fixture. The counts below mirror that content: adding an offer, a level or a
// wheel slot means changing the number here too. The log capture is created before the first asset
// loads, so that load errors reach the check at the end.
TEST(ShippedContent, ProgressionAssetsLoadCleanly) {
  test_support::LogCapture log;
  platform::Application::Reset();
  platform::Resources::SetRoot({});
  // The daily quests and the VIP achievements of the development screens.
  EXPECT_EQ(QuestAsset::Ins()->Quests().size(), 3u);
  EXPECT_EQ(AchievementAsset::Ins()->Achievements().size(), 3u);
  // The daily deals: six offers, five a rotation of an hour.
  ASSERT_EQ(ShopAsset::Ins()->Shops().size(), 1u);
  // 5601 is the id of the daily shop. It serves as the group id when listing the offers and as the
  // shop id on the next line.
  EXPECT_EQ(ShopAsset::Ins()->FindByGroup(5601).size(), 6u);
  EXPECT_TRUE(ShopAsset::Ins()->FindShop(5601)->refreshConfig.enabled);
  // The store sells the two 10,000,000 games.
  ASSERT_EQ(IAPPackageAsset::Ins()->Packages().size(), 2u);
  EXPECT_NE(IAPPackageAsset::Ins()->Find(std::string("com.corvanti.games.lumeravox.16_10m")), nullptr);
  EXPECT_NE(IAPPackageAsset::Ins()->Find(std::string("com.corvanti.games.lumeravox.24_10m")), nullptr);
  // The battle pass of the development screens: 20 levels and the final level 21.
  EXPECT_EQ(ArenaAsset::Ins()->levels.size(), 20u);
  // The final level is kept outside the levels list, so the maximum is one more than the size: 20
  // + 1 = 21.
  EXPECT_EQ(ArenaAsset::Ins()->MaxLevel(), 21);
  EXPECT_TRUE(ChestAsset::Ins()->chests.empty());
  // The gatcha of the development screens: one wheel of eight slots and one board.
  ASSERT_EQ(GatchaAsset::Ins()->spins.size(), 1u);
  EXPECT_EQ(GatchaAsset::Ins()->spins.front()->spinItems.size(), 8u);
  EXPECT_EQ(GatchaAsset::Ins()->luckyBoxes.size(), 1u);
  EXPECT_TRUE(LayerAsset::Ins()->Layers().empty());
  // The trophy road, and the player level with its XP sub-steps, of the development screens.
  EXPECT_EQ(StatProgressAsset::Ins()->groups.size(), 3u);
  // Tracks are found by stat id, so each name is first resolved through the player's stat
  // definitions. This keeps the ids out of the test, and the ASSERT guards the dereference that
  // follows.
  for (const char* stat : {"Trophies", "PlayerLevel", "PlayerXP"}) {
    const auto definition = UserPropertyAsset::Ins()->properties->FindStat(std::string(stat));
    ASSERT_NE(definition, nullptr) << stat;
    EXPECT_NE(StatProgressAsset::Ins()->FindGroupByStat(definition->id), nullptr) << stat;
  }
  EXPECT_TRUE(UnlockContentAsset::Ins()->StatIds().empty());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
  // Drops the state built from the project's content, so that later tests in the same process do
  // not start with it.
  platform::Application::Reset();
}

}  // namespace
}  // namespace definitions_test
