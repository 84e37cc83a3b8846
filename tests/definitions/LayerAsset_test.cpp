/*
 * Checks how a player stat selects a layer, and how the chest, arena, package, quest and shop
 * assets use layers to override their own content. LayerHelper keeps the chosen layer per stat:
 * UpdateActiveLayer computes and stores it, GetActiveLayer only reads it. The content assets then
 * look for an entry in a given or active layer, provided they have layers enabled and name a layer
 * group. The last tests cover the layer entries and rewards themselves: which ids are renewed on
 * copying, and how reward kinds survive JSON.
 */
#include "definitions/LayerAsset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/util/RecordJson.h"
#include "definitions/ArenaAsset.h"
#include "definitions/ChestAsset.h"
#include "definitions/IAPPackageAsset.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "definitions/LayerRewardDetail.h"
#include "definitions/QuestAsset.h"
#include "definitions/ShopAsset.h"
#include "platform/Application.h"
#include "platform/ui/FlowErrors.h"
#include "definitions/PlayerStatFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

// Stat 40: layers authored in ascending order; 41: descending; 42: two layers on one threshold;
// 43 has no layer group.
const char* kThresholdLayers = R"({
  "groups": [{"id": 40, "name": "Level", "statId": 40}, {"id": 41, "name": "Rank", "statId": 41},
             {"id": 42, "name": "Tier", "statId": 42}],
  "datas": [
    {"id": 1, "name": "L0", "groupId": 40, "requireValue": 0},
    {"id": 2, "name": "R20", "groupId": 41, "requireValue": 20},
    {"id": 3, "name": "L10", "groupId": 40, "requireValue": 10},
    {"id": 4, "name": "R10", "groupId": 41, "requireValue": 10},
    {"id": 5, "name": "L20", "groupId": 40, "requireValue": 20},
    {"id": 6, "name": "T5a", "groupId": 42, "requireValue": 5},
    {"id": 7, "name": "T5b", "groupId": 42, "requireValue": 5},
    {"id": 8, "name": "Stray", "groupId": 99, "requireValue": 0}]})";

// Works with real player stats, so the stats are defined next to the layer data. Stat 43 is
// defined but has no group, which tests the path where nothing can be chosen.
class LayerChoice : public PlayerStatTest {
 protected:
  void SetUp() override {
    PlayerStatTest::SetUp();
    DefineStats({{40, "Level"}, {41, "Rank"}, {42, "Tier"}, {43, "Loose"}});
    WriteAsset("LayerAsset", kThresholdLayers);
  }
};

TEST_F(LayerChoice, TheLastLayerWhoseThresholdTheStatReached) {
  struct Case {
    int32_t statId;
    StatValue value;
    std::optional<std::string> layer;
  };
  // The group's layers are walked in list order and the last one whose requireValue does not
  // exceed the stat wins, so the highest threshold wins only when the list is ascending. For stat
  // 41 at 25 both 20 and 10 qualify and the later R10 is taken. Floats are cut to integers first:
  // 9.9 becomes 9 and stays on L0, while -1.5 becomes -1 and reaches nothing.
  const std::vector<Case> cases{
      {40, -1, std::nullopt},
      {40, 0, "L0"},
      {40, 9, "L0"},
      {40, 10, "L10"},
      {40, 19, "L10"},
      {40, 20, "L20"},
      {40, 25, "L20"},
      {40, 9.9f, "L0"},
      {40, 19.99f, "L10"},
      {40, -0.5f, "L0"},  // truncated toward zero, not floored
      {40, -1.5f, std::nullopt},
      {41, 25, "R10"},  // authored 20 then 10: the later qualifying layer wins
      {41, 15, "R10"},
      {41, 9, std::nullopt},
      {42, 5, "T5b"},
      {42, 4, std::nullopt},
      {43, 100, std::nullopt},  // no layer group
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stat " + std::to_string(c.statId) + " = " + c.value.ToString());
    // Cases for one stat run in sequence on the same stored state, so each update must also
    // replace an older layer by none: stat 41 drops from R10 to no layer at 9.
    SetStat(c.statId, c.value);
    LayerHelper::UpdateActiveLayer(c.statId);
    // A null layer is stored under the key. That keeps "updated, but nothing reached" apart from
    // "not updated yet", where the key is absent.
    ASSERT_TRUE(LayerHelper::activeLayers().contains(c.statId)) << "a stat below every threshold stores none";
    auto layer = LayerHelper::GetActiveLayer(c.statId);
    if (c.layer) {
      ASSERT_NE(layer, nullptr);
      EXPECT_EQ(layer->name, *c.layer);
    } else {
      EXPECT_EQ(layer, nullptr);
    }
  }
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

TEST_F(LayerChoice, NothingIsActiveUntilUpdatedAndAResetForgetsIt) {
  EXPECT_EQ(LayerHelper::GetActiveLayer(40), nullptr);
  // Reading the active layer must not create an entry for it, so the key is still absent after the
  // call above.
  EXPECT_FALSE(LayerHelper::activeLayers().contains(40));
  SetStat(40, 12);
  LayerHelper::UpdateActiveLayer(40);
  ASSERT_NE(LayerHelper::GetActiveLayer(40), nullptr);
  platform::Application::Reset();
  EXPECT_TRUE(LayerHelper::activeLayers().empty());
}

// Both ids must fit: layer 3 exists, but only in group 40. The stray layer counts among the eight
// in the list and yet cannot be found through its group id 99.
TEST_F(LayerChoice, LookupsByGroup) {
  auto* asset = LayerAsset::Ins();
  EXPECT_EQ(asset->Layers().size(), 8u);
  EXPECT_EQ(asset->FindLayer(40, 3)->name, "L10");
  EXPECT_EQ(asset->FindLayer(41, 3), nullptr) << "a layer of another group";
  EXPECT_EQ(asset->FindLayer(99, 8), nullptr) << "a layer whose group does not exist is in no group";
  // The same threshold rule applies as for the active layer: 15 has passed 10 but not 20. An
  // unknown group gives null.
  EXPECT_EQ(asset->FindLayerByRequireValue(40, 15)->name, "L10");
  EXPECT_EQ(asset->FindLayerByRequireValue(77, 15), nullptr);
}

// CreateGroup uses the stat's id both as group id and as statId and takes over its name. The group
// does not keep the stat object: StatDefinition looks the id up among the player's stats, which is
// why "Loose" comes back and not "Gold".
TEST_F(LayerChoice, GroupsAreMadeFromStatsAndNeedOne) {
  auto* asset = LayerAsset::Ins();
  auto stat = std::make_shared<StatDefinition>("Gold");
  stat->id = 43;
  auto group = asset->CreateGroup(stat);
  EXPECT_EQ(group->id, 43);
  EXPECT_EQ(group->statId, 43);
  EXPECT_EQ(group->name, "Gold");
  EXPECT_EQ(asset->FindGroup(43), group);
  ASSERT_NE(group->StatDefinition(), nullptr);
  EXPECT_EQ(group->StatDefinition()->name, "Loose") << "the player's stat definition of that id";

  asset->DeleteGroup(stat);
  EXPECT_EQ(asset->FindGroup(43), nullptr);

  // The unary plus turns each lambda into a plain function pointer; without it the two would have
  // different types and could not share one initializer list.
  for (auto call : {+[](LayerAsset* a) { a->CreateGroup(nullptr); }, +[](LayerAsset* a) { a->DeleteGroup(nullptr); }}) {
    try {
      call(asset);
      ADD_FAILURE() << "no error";
    } catch (const platform::NullReferenceException& e) {
      EXPECT_STREQ(e.what(), "Stat is null");
    }
  }
}

// One layer group (stat 40) with the entries every content asset looks up.
const char* kContentLayers = R"({
  "groups": [{"id": 40, "name": "Level", "statId": 40}],
  "datas": [
    {"id": 70, "name": "low", "groupId": 40, "requireValue": 0,
     "chests": [{"chestId": 300, "content": {"currencies": [{"contentId": 1, "amount": {"min": 50, "max": 50}}]}}],
     "shops": [{"name": "Daily", "shopId": 400, "shopItems": [{"id": 4001, "name": "layer offer"}]}],
     "questGroups": [{"name": "Main", "groupId": 500, "quests": [{"name": "q", "questId": 5001}]}],
     "iapPackageGroups": [{"name": "own", "groupId": 600},
                          {"name": "linking", "groupId": 601, "iapLinkedLayer": 71},
                          {"name": "dangling", "groupId": 602, "iapLinkedLayer": 999},
                          {"name": "own twin", "groupId": 600}],
     "battlePassLevels": [{"level": 1, "reward": {"id": 9001, "name": "low 1"}}]},
    {"id": 71, "name": "high", "groupId": 40, "requireValue": 10,
     "iapPackageGroups": [{"name": "linked target", "groupId": 601}],
     "battlePassLevels": [{"level": 1, "reward": {"id": 9002, "name": "high 1"}}]},
    {"id": 72, "name": "linker", "groupId": 40, "requireValue": 20, "arenaLinkedLayer": 71,
     "battlePassLevels": [{"level": 1, "reward": {"id": 9003, "name": "linker 1"}}]},
    {"id": 73, "name": "broken", "groupId": 40, "requireValue": 30, "arenaLinkedLayer": 999,
     "battlePassLevels": [{"level": 1, "reward": {"id": 9004, "name": "broken 1"}}]}]})";

// Every content asset here enables layers and names group 40, so a test can switch one condition
// off and see the effect. Active layers are put straight into LayerHelper's map, which avoids
// setting up player stats. Chest 301 and shop 401 lack their own layerEnabled flag.
class ContentLayers : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    WriteAsset("LayerAsset", kContentLayers);
    WriteAsset("ChestAsset", R"({"layerEnabled": true, "layerGroupId": 40, "chests": [
      {"id": 300, "name": "Gold", "layerEnabled": true, "content": {"currencies": [{"contentId": 1}]}},
      {"id": 301, "name": "Plain", "content": {"currencies": [{"contentId": 2}]}}]})");
    WriteAsset("ArenaAsset", R"({"layerEnabled": true, "layerGroupId": 40})");
    WriteAsset("IAPPackageAsset", R"({"layerEnabled": true, "layerGroupId": 40})");
    WriteAsset("QuestAsset", R"({"layerEnabled": true, "layerGroupId": 40})");
    WriteAsset("ShopAsset", R"({"layerEnabled": true, "layerGroupId": 40,
      "groups": [{"id": 400, "name": "Daily", "layerEnabled": true}, {"id": 401, "name": "Fixed"}]})");
  }
  // Returns the asset's own object, so the tests can compare layers by pointer. An id that is not
  // in group 40 gives null.
  static std::shared_ptr<LayerDetail> Layer(int32_t id) { return LayerAsset::Ins()->FindLayer(40, id); }
};

TEST_F(ContentLayers, AChestGrantsItsOwnContentUnlessItsActiveLayerHasAnEntry) {
  struct Case {
    const char* what;
    bool assetUsesLayers;
    int32_t layerGroupId;
    std::optional<int32_t> activeLayer;
    int32_t chestId;
    bool fromLayer;
  };
  // Four conditions must hold together for the layer's content to be used: the asset enables
  // layers, it names a group, the chest itself takes layers, and the active layer has an entry for
  // that chest. Each row but the second breaks at least one, and the chest's own content is the
  // answer then, not null.
  const std::vector<Case> cases{
      {"no active layer yet", true, 40, std::nullopt, 300, false},
      {"the active layer has an entry", true, 40, 70, 300, true},
      {"the chest does not take layers", true, 40, 70, 301, false},
      {"the active layer has no entry", true, 40, 71, 300, false},
      {"the asset does not use layers", false, 40, 70, 300, false},
      {"the asset names no layer group", true, -1, 70, 300, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case edits the loaded asset and the active layer map, so both must be dropped before the
    // next case; Ins() then loads the asset afresh from the same file.
    platform::Application::Reset();
    auto* asset = ChestAsset::Ins();
    asset->layerEnabled = c.assetUsesLayers;
    asset->layerGroupId = c.layerGroupId;
    if (c.activeLayer) LayerHelper::activeLayers()[40] = Layer(*c.activeLayer);
    auto chest = asset->Find(c.chestId);
    ASSERT_NE(chest, nullptr);
    auto content = asset->GetActualChestContent(*chest);
    ASSERT_NE(content, nullptr);
    // Both candidates are non-null, so comparing pointers tells which one was returned. The range
    // 50 to 50 appears only in layer 70's entry.
    EXPECT_EQ(content != chest->content, c.fromLayer);
    if (c.fromLayer) {
      EXPECT_EQ(content->currencies.at(0)->amount, Range(50, 50));
    }
  }
}

TEST_F(ContentLayers, BattlePassEntriesFollowTheArenaLinkOnce) {
  auto* arena = ArenaAsset::Ins();
  struct Case {
    int32_t layerId;
    int32_t level;
    const char* reward;  // null: no entry
  };
  // The link belongs to the layer as a whole and outranks its own levels: layer 72 has "linker 1"
  // but answers with "high 1" from layer 71. Layer 73 links to an unknown layer and gives no
  // entry, without falling back to its own "broken 1".
  const std::vector<Case> cases{
      {70, 1, "low 1"}, {70, 2, nullptr}, {71, 1, "high 1"}, {72, 1, "high 1"}, {73, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.layerId) + " level " + std::to_string(c.level));
    auto entry = arena->GetLevelLayer(Layer(c.layerId), c.level);
    if (c.reward) {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->reward->name, c.reward);
    } else {
      EXPECT_EQ(entry, nullptr);
    }
  }
  // A null layer is accepted, so a caller can pass on an active layer that may be none.
  EXPECT_EQ(arena->GetLevelLayer(nullptr, 1), nullptr);
  // Turning layers off stops both lookups, even for a layer and level that were found a moment
  // ago.
  arena->layerEnabled = false;
  EXPECT_EQ(arena->GetLevelLayer(Layer(70), 1), nullptr);
  EXPECT_EQ(arena->GetLayerById(70), nullptr);
}

// Here the link sits on the single package group entry and not on the layer, so layer 70 answers
// group 600 itself while group 601 is answered by layer 71. Layer 70 has two entries for group
// 600, and the first is used. The lookup takes ids, so an unknown layer id has to end in null as
// well.
TEST_F(ContentLayers, PackageGroupEntriesFollowTheirLinkOnce) {
  auto* packages = IAPPackageAsset::Ins();
  struct Case {
    int32_t layerId;
    int32_t groupId;
    const char* entry;  // null: none
  };
  const std::vector<Case> cases{
      {70, 600, "own"},            // the first entry of the group
      {70, 601, "linked target"},  // the linked layer's entry, not the linking one
      {70, 602, nullptr},          // the linked layer does not exist
      {71, 600, nullptr},          // the layer has no entry for the group
      {999, 600, nullptr},         // the layer does not exist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.layerId) + " group " + std::to_string(c.groupId));
    auto entry = packages->GetIAPGroupLayer(c.layerId, c.groupId);
    if (c.entry) {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->name, c.entry);
    } else {
      EXPECT_EQ(entry, nullptr);
    }
  }
  packages->layerEnabled = false;
  EXPECT_EQ(packages->GetIAPGroupLayer(70, 600), nullptr);
}

// The quest lookup takes a layer id, the shop lookup a layer object plus the shop. The shop is
// needed because its own layerEnabled flag is checked as well as the asset's, and shop 401 is
// refused by that flag.
TEST_F(ContentLayers, QuestAndShopEntries) {
  auto* quests = QuestAsset::Ins();
  ASSERT_NE(quests->GetQuestGroupLayer(70, 500), nullptr);
  EXPECT_EQ(quests->GetQuestGroupLayer(70, 500)->quests.at(0)->questId, 5001);
  EXPECT_EQ(quests->GetQuestGroupLayer(71, 500), nullptr);
  EXPECT_EQ(quests->GetQuestGroupLayer(999, 500), nullptr);

  auto* shops = ShopAsset::Ins();
  auto daily = shops->FindShop(400);
  auto fixed = shops->FindShop(401);
  ASSERT_NE(shops->GetShopLayer(Layer(70), *daily), nullptr);
  EXPECT_EQ(shops->GetShopLayer(Layer(70), *daily)->shopItems.at(0)->name, "layer offer");
  EXPECT_EQ(shops->GetShopLayer(Layer(70), *fixed), nullptr) << "the shop does not take layers";
  EXPECT_EQ(shops->GetShopLayer(Layer(71), *daily), nullptr);
  EXPECT_EQ(shops->GetShopLayer(nullptr, *daily), nullptr);
}

TEST_F(ContentLayers, AssetsSeeTheActiveLayerOnlyWhenTheyUseLayers) {
  EXPECT_EQ(QuestAsset::Ins()->GetActiveLayer(), nullptr) << "nothing active yet";
  // Group 40 also has statId 40, so one key serves as group id and as stat id here.
  LayerHelper::activeLayers()[40] = Layer(71);
  EXPECT_EQ(QuestAsset::Ins()->GetActiveLayer(), Layer(71));
  EXPECT_EQ(ShopAsset::Ins()->GetActiveLayer(), Layer(71));
  EXPECT_EQ(ArenaAsset::Ins()->GetActiveLayer(), Layer(71));
  EXPECT_EQ(IAPPackageAsset::Ins()->GetActiveLayer(), Layer(71));
  EXPECT_EQ(ChestAsset::Ins()->GetActiveLayer(), Layer(71));
  // A lookup by id does not depend on what is active: layer 72 is found while 71 is the active
  // one. It does need layers to be enabled and a group to be named, as the checks below show.
  EXPECT_EQ(QuestAsset::Ins()->GetLayerById(72), Layer(72));
  QuestAsset::Ins()->layerEnabled = false;
  ShopAsset::Ins()->layerEnabled = false;
  EXPECT_EQ(QuestAsset::Ins()->GetActiveLayer(), nullptr);
  EXPECT_EQ(ShopAsset::Ins()->GetActiveLayer(), nullptr);
  EXPECT_EQ(ShopAsset::Ins()->GetLayerById(72), nullptr);
  // layerEnabled is still true for this asset, so the missing group id alone is enough to refuse
  // the lookup.
  IAPPackageAsset::Ins()->layerGroupId = -1;
  EXPECT_EQ(IAPPackageAsset::Ins()->GetLayerById(72), nullptr) << "no layer group named";
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

// Building a layer entry from a definition keeps the link to its source, such as questId or
// shopId, but gives the copied rewards and offers ids of their own. CloneOf on an entry, by
// contrast, reproduces it exactly, ids included. Mixing up the two would either lose the identity
// of an entry or give two rewards one id.
TEST(LayerEntries, CopiesOfRewardsAndOffersGetFreshIds) {
  QuestGroupDetail group("Main");
  auto quest = std::make_shared<QuestDetail>("Win", group.id);
  quest->reward->currencies.push_back(std::make_shared<CurrencyReward>());
  // Passing the same quest twice shows that each entry makes its own copy of the reward; sharing
  // one copy would give both entries the same reward id.
  QuestGroupLayer first(group, {quest, quest});
  ASSERT_EQ(first.quests.size(), 2u);
  EXPECT_EQ(first.name, "Main");
  EXPECT_EQ(first.groupId, group.id);
  EXPECT_EQ(first.quests[0]->name, "Win");
  EXPECT_EQ(first.quests[0]->questId, quest->id);
  EXPECT_NE(first.quests[0]->reward, quest->reward);
  EXPECT_NE(first.quests[0]->reward->id, quest->reward->id);
  EXPECT_NE(first.quests[0]->reward->id, first.quests[1]->reward->id) << "two entries never share a reward id";
  EXPECT_EQ(first.quests[0]->reward->currencies.size(), 1u);

  ShopDetail shop(ShopDefinition("Daily"));
  auto offer = std::make_shared<ShopItemDetail>("Gems");
  offer->contentValue = 7;
  ShopLayer shopLayer(shop, {offer});
  EXPECT_EQ(shopLayer.shopId, shop.id);
  ASSERT_EQ(shopLayer.shopItems.size(), 1u);
  EXPECT_NE(shopLayer.shopItems[0]->id, offer->id);
  EXPECT_EQ(shopLayer.shopItems[0]->contentValue, 7);

  IAPPackage package("Starter", 1);
  package.rewards.push_back(std::make_shared<RewardDetail>("second"));
  // The package starts with one empty reward, so the entry must hold two, in the same order, with
  // "second" at index 1.
  IAPPackageLayer packageLayer(package);
  EXPECT_EQ(packageLayer.iapPackageId, package.id);
  ASSERT_EQ(packageLayer.rewards.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_NE(packageLayer.rewards[i]->id, package.rewards[i]->id);
  EXPECT_EQ(packageLayer.rewards[1]->name, "second");

  BattlePassLevel level(3);
  BattlePassLevelLayer levelLayer(level);
  EXPECT_EQ(levelLayer.level, 3);
  EXPECT_EQ(levelLayer.premiumReward->name, "Premium Reward");
  EXPECT_NE(levelLayer.premiumReward->id, level.premiumReward->id);

  // A copy of an entry keeps every field, the reward ids included.
  auto copy = CloneOf(*first.quests[0]);
  EXPECT_EQ(copy->reward->id, first.quests[0]->reward->id);
  EXPECT_EQ(copy->questId, quest->id);
}

TEST(LayerEntries, ChestEntriesCopyTheContentAndKeepItsFields) {
  ChestDetail chest("Gold");
  auto coins = std::make_shared<CurrencyReward>();
  coins->contentId = 4;
  coins->amount = Range(2, 9);
  chest.content->currencies.push_back(coins);
  ChestLayer entry(chest);
  EXPECT_EQ(entry.chestId, chest.id);
  ASSERT_EQ(entry.content->currencies.size(), 1u);
  // The content is copied down to the single reward: a different object with the same contentId
  // and amount, so editing a layer's chest does not change the original.
  EXPECT_NE(entry.content->currencies[0], coins);
  EXPECT_EQ(entry.content->currencies[0]->contentId, 4);
  EXPECT_EQ(entry.content->currencies[0]->amount, Range(2, 9));
}

TEST_F(ContentLayers, APackageEntryFindsItsPackage) {
  // Replaces the fixture's package file, which has no packages, before the asset is first loaded.
  WriteAsset("IAPPackageAsset", R"({"datas": [{"id": 11, "name": "Starter", "groupId": 600}]})");
  IAPPackageLayer entry;
  entry.iapPackageId = 12;
  // No package has id 12. This miss must not be remembered, because the id is changed afterwards
  // and the same entry has to find package 11.
  EXPECT_EQ(entry.IAPPackage(), nullptr);
  entry.iapPackageId = 11;
  ASSERT_NE(entry.IAPPackage(), nullptr) << "a miss is looked up again";
  EXPECT_EQ(entry.IAPPackage()->name, "Starter");
}

TEST(LayerRewards, ListsOfLayerRewardsByLayerId) {
  auto list = [](int32_t layerId, const char* reward) {
    auto l = std::make_shared<LayerRewardList>();
    l->layerId = layerId;
    l->rewards.push_back(std::make_shared<RewardDetail>(reward));
    return l;
  };
  // Two lists belong to layer 1. The first one is returned and they are not merged, so "one again"
  // is not seen through this lookup.
  const std::vector<std::shared_ptr<LayerRewardList>> lists{list(1, "one"), list(2, "two"), list(1, "one again")};
  struct Case {
    int32_t layerId;
    const char* first;
  };
  for (const Case& c : std::vector<Case>{{1, "one"}, {2, "two"}, {3, nullptr}}) {
    // The result is a raw pointer that is null when no list has the layer id, so it must be
    // checked before use.
    auto* rewards = LayerHelper::GetRewards(lists, c.layerId);
    if (!c.first) {
      EXPECT_EQ(rewards, nullptr);
      continue;
    }
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->at(0)->name, c.first);
  }
}

// The "$type" tag is what keeps a derived reward from turning into a plain one. It is written only
// for the derived kind; an element without it is read as a plain RewardDetail, which is why the
// first cast below must fail.
TEST(LayerRewards, ALayerRewardKeepsItsKindThroughJsonAndCopies) {
  LayerRewardList list;
  list.layerId = 5;
  list.rewards.push_back(std::make_shared<RewardDetail>("plain"));
  auto tagged = std::make_shared<LayerRewardDetail>("tagged");
  tagged->layerId = 7;
  tagged->stats.push_back(std::make_shared<StatReward>());
  list.rewards.push_back(tagged);

  const nlohmann::json written = json_io::Write(list);
  EXPECT_FALSE(written["rewards"][0].contains("$type"));
  EXPECT_EQ(written["rewards"][1]["$type"], "LayerRewardDetail");
  LayerRewardList back;
  from_json(written, back);
  ASSERT_EQ(back.rewards.size(), 2u);
  EXPECT_EQ(std::dynamic_pointer_cast<LayerRewardDetail>(back.rewards[0]), nullptr);
  auto read = std::dynamic_pointer_cast<LayerRewardDetail>(back.rewards[1]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->layerId, 7);
  // Reading restores the stored id, unlike building a layer entry, which assigns a new one.
  EXPECT_EQ(read->id, tagged->id);
  EXPECT_EQ(read->stats.size(), 1u);
  // Writing the result again and comparing the whole JSON covers every written field, including
  // those not checked one by one above.
  EXPECT_EQ(json_io::Write(back), written);

  // A record holding it copies it with its kind, and a layer entry's copy of a package keeps it too.
  IAPPackage package("Mixed", 1);
  package.rewards.push_back(tagged);
  // Copying has to go by the object's real type. A copy made as the base type would lose layerId,
  // and the cast below would give null. The tagged reward sits at index 1, after the package's
  // default one.
  auto copy = CloneOf(package);
  ASSERT_EQ(copy->rewards.size(), 2u);
  auto copied = std::dynamic_pointer_cast<LayerRewardDetail>(copy->rewards[1]);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->layerId, 7);
  // The layer entry is a temporary that is gone after this statement; the cast result shares
  // ownership of the reward and keeps it alive for the checks below.
  auto entryReward = std::dynamic_pointer_cast<LayerRewardDetail>(IAPPackageLayer(package).rewards[1]);
  ASSERT_NE(entryReward, nullptr);
  EXPECT_NE(entryReward->id, tagged->id);
  EXPECT_EQ(entryReward->layerId, 7);
}

TEST_F(AssetTest, BadLayerDataIsNamedAndLeavesTheAssetEmpty) {
  struct Case {
    const char* asset;
    const char* json;
    const char* error;
  };
  // The rows place the bad value at different depths: a text for a number, a number for a list, an
  // unknown reward kind and a null reward. The expected path names each step down to it, with list
  // positions counted from zero. Only the unknown kind has its message checked as well.
  const std::vector<Case> cases{
      {"LayerAsset", R"({"datas": [{"id": 1, "name": "a", "requireValue": "high"}]})", "LayerAsset: datas[0].requireValue: "},
      {"LayerAsset", R"({"datas": [{"id": 1, "name": "a", "chests": [{"chestId": 1, "content": {"items": 3}}]}]})",
       "LayerAsset: datas[0].chests[0].content.items: "},
      {"LayerAsset", R"({"datas": [{"id": 1, "name": "a", "questGroups": [{"quests": [{"reward": {"$type": "Gift"}}]}]}]})",
       "LayerAsset: datas[0].questGroups[0].quests[0].reward.$type: unknown reward kind \"Gift\""},
      {"LayerAsset", R"({"datas": [{"id": 1, "name": "a", "iapPackageGroups": [{"packages": [{"rewards": [null]}]}]}]})",
       "LayerAsset: datas[0].iapPackageGroups[0].packages[0].rewards[0]: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Without the reset Ins() would return the asset of the previous case, and without clearing
    // the log the count of one error would fail from the second case on. Both come before the new
    // file is written and loaded.
    platform::Application::Reset();
    log_.Clear();
    WriteAsset(c.asset, c.json);
    auto* asset = LayerAsset::Ins();
    // As with the other assets, one bad value leaves no layers at all, although id and name of the
    // layer were readable.
    EXPECT_TRUE(asset->Layers().empty());
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_EQ(log_.errors()[0].rfind(c.error, 0), 0u) << log_.errors()[0];
  }
}

}  // namespace
}  // namespace definitions_test
