/*
 * Checks how unlock conditions, the contents they guard, and the items and progress levels that
 * refer to them are joined by ids read from JSON. A content leads to its condition through
 * conditionId and to an item or feature through type and contentId; items lead back through
 * unlockContentId. The assets are written first and fetched through Ins() afterwards, so a test
 * that needs a further asset writes it before asking for it.
 */
#include "definitions/UnlockContentAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/GameDefinitionAsset.h"
#include "definitions/ItemAsset.h"
#include "definitions/StatProgressAsset.h"
#include "platform/ObjectTemplate.h"
#include "definitions/PlayerStatFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

// Conditions of stats 7 and 8 (group 8 authored first), contents of an item and of features.
const char* kUnlocks = R"({
  "groups": [{"id": 8, "name": "Stars", "statId": 8}, {"id": 7, "name": "Level", "statId": 7}],
  "datas": [{"id": 70, "name": "level 3", "displayName": "Reach level 3", "groupId": 7, "statId": 7, "requireValue": 3},
            {"id": 71, "name": "level 0", "groupId": 7, "statId": 7, "requireValue": 0},
            {"id": 80, "name": "stars 5", "groupId": 8, "statId": 8, "requireValue": 5}],
  "unlockContents": [
    {"id": 1, "name": "ruby", "type": 0, "contentId": 102, "conditionId": 70},
    {"id": 2, "name": "shop", "type": 1, "contentId": 5, "conditionId": 999},
    {"id": 3, "name": "untyped", "type": -1, "contentId": 5},
    {"id": 4, "name": "own icon", "type": 0, "contentId": 102, "icon": "mine"},
    {"id": 2, "name": "shop again", "type": 1, "contentId": 6}]})";

// Content 1 ties the written assets together: it points to item 102 and to condition 70, and item
// 102 points back to content 1.
class Unlocks : public PlayerStatTest {
 protected:
  void SetUp() override {
    PlayerStatTest::SetUp();
    DefineStats({{7, "Level"}, {8, "Stars"}});
    WriteAsset("UnlockContentAsset", kUnlocks);
    WriteAsset("GameDefinitionAsset", R"({"features": [
      {"id": 5, "name": "Shop", "displayName": "The shop", "icon": "cart", "uiPrefab": "Views/ShopFeature"}]})");
    WriteAsset("ItemAsset", R"({"definitions": [{"id": 2, "name": "Gem", "unlockedByProgress": true}],
      "items": [{"id": 102, "name": "Ruby", "displayName": "Red ruby", "icon": "ruby", "definitionId": 2,
                 "unlockContentId": 1},
                {"id": 103, "name": "Opal", "definitionId": 2, "unlockContentId": 4}]})");
  }
};

TEST_F(Unlocks, AConditionIsMetOnceTheStatReachesItsValue) {
  struct Case {
    StatValue stat;
    bool satisfied;
  };
  // Integers and floats are mixed because a StatValue can hold either. With requireValue 3, 2.9f
  // is not rounded up to meet the condition, while 3.0f meets it exactly.
  const std::vector<Case> cases{{3, true}, {4, true}, {2, false}, {-3, false}, {2.9f, false}, {3.0f, true}, {3.7f, true}};
  auto condition = UnlockContentAsset::Ins()->FindCondition(70);
  ASSERT_NE(condition, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stat.ToString());
    // The condition was fetched once, before the loop, so the changing answers show that the stat
    // is read at the time of the call.
    SetStat(7, c.stat);
    EXPECT_EQ(condition->Satify(), c.satisfied);
  }
  // A stat the player does not have reads as 0.
  UnlockConditionDetail loose("loose");
  // This record belongs to no asset, and stat 99 is not among the defined ones. 0 >= 1 fails and 0
  // >= 0 holds, with no error logged.
  loose.statId = 99;
  loose.requireValue = 1;
  EXPECT_FALSE(loose.Satify());
  loose.requireValue = 0;
  EXPECT_TRUE(loose.Satify());
  EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
}

TEST_F(Unlocks, ConditionsByIdAndByStat) {
  auto* asset = UnlockContentAsset::Ins();
  EXPECT_EQ(asset->FindCondition(80)->name, "stars 5");
  EXPECT_EQ(asset->FindCondition(81), nullptr);
  auto level = asset->FindConditions(7);
  ASSERT_EQ(level.size(), 2u);
  EXPECT_EQ(level[0]->id, 70);
  level.clear();
  EXPECT_EQ(asset->FindConditions(7).size(), 2u) << "a copy";
  EXPECT_EQ(asset->StatIds(), (std::vector<int32_t>{8, 7})) << "in the order the groups were mapped";
  EXPECT_EQ(asset->FindGroup(7)->StatDefinition()->name, "Level");
}

// Uses AssetTest directly, without the JSON of Unlocks. An empty object is valid input: lookups
// find nothing and no error is logged.
TEST_F(AssetTest, AnAssetWithoutConditionsHasNoStats) {
  WriteAsset("UnlockContentAsset", "{}");
  EXPECT_TRUE(UnlockContentAsset::Ins()->StatIds().empty());
  EXPECT_EQ(UnlockContentAsset::Ins()->FindContent(1), nullptr);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(Unlocks, ContentsByIdTheLaterWins) {
  auto* asset = UnlockContentAsset::Ins();
  // Two entries have id 2. The id map keeps the later one while the list keeps both, hence 5
  // entries for four ids. FindContent(5) is null because 5 occurs as a contentId, not as an id.
  EXPECT_EQ(asset->FindContent(2)->name, "shop again");
  EXPECT_EQ(asset->FindContent(1)->name, "ruby");
  EXPECT_EQ(asset->FindContent(5), nullptr);
  EXPECT_EQ(asset->unlockContents.size(), 5u);
}

TEST_F(Unlocks, ContentsNameTheirCondition) {
  struct Case {
    int32_t contentId;
    const char* name;
    const char* displayName;
  };
  const std::vector<Case> cases{
      {1, "level 3", "Reach level 3"},
      {3, "No Condition", "No Condition"},  // condition id -1
      {2, "No Condition", "No Condition"},  // a condition that does not exist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentId);
    auto content = UnlockContentAsset::Ins()->FindContent(c.contentId);
    EXPECT_EQ(content->UnlockConditionName(), c.name);
    EXPECT_EQ(content->UnlockConditionDisplayName(), c.displayName);
  }
  EXPECT_EQ(UnlockContentAsset::Ins()->FindContent(3)->UnlockCondition(), nullptr);
}

struct FeatureView : platform::CopyableComponent {
  PLATFORM_CLONE_BY_COPY(FeatureView)
};

TEST_F(Unlocks, ContentsShowTheThingTheyUnlock) {
  // Registered through a static call, so the template would outlast the test if the last line did
  // not unregister it. Prefab() finds it by the feature's uiPrefab path.
  platform::ObjectTemplates::Register("Views/ShopFeature", [](platform::GameObject* root) { root->AddComponent<FeatureView>(); });
  struct Case {
    int32_t contentId;
    const char* icon;
    const char* displayName;
    bool prefab;
  };
  // Content 3 leads by contentId 5 to the feature Shop, which supplies the icon, the name and the
  // template. Content 4 takes just the name from item 102, having an icon of its own.
  const std::vector<Case> cases{
      {1, "ruby", "Red ruby", false},      // an item whose kind has no view template
      {2, "", "", false},                  // feature 6 does not exist
      {3, "cart", "The shop", true},       // type None resolves as a feature
      {4, "mine", "Red ruby", false},      // the own icon wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentId);
    auto content = UnlockContentAsset::Ins()->FindContent(c.contentId);
    EXPECT_EQ(content->Icon(), SpriteRef(c.icon));
    EXPECT_EQ(content->DisplayName(), c.displayName);
    EXPECT_EQ(content->Prefab() != nullptr, c.prefab);
  }
  EXPECT_EQ(UnlockContentAsset::Ins()->FindContent(3)->Prefab(), platform::ObjectTemplates::Load("Views/ShopFeature"));

  // A missing thing is looked up again for the icon, while its empty name is kept.
  auto missing = UnlockContentAsset::Ins()->FindContent(2);
  // The loop above already asked content 2 for its name while feature 6 was missing, and this
  // order matters: the empty name was stored then. Adding feature 6 now changes the icon but not
  // the name.
  auto late = std::make_shared<FeatureConfig>("Late");
  late->id = 6;
  late->icon = SpriteRef("late");
  late->displayName = "Late feature";
  GameDefinitionAsset::Ins()->features.push_back(late);
  EXPECT_EQ(missing->Icon(), SpriteRef("late"));
  EXPECT_EQ(missing->DisplayName(), "");
  platform::ObjectTemplates::Unregister("Views/ShopFeature");
}

TEST_F(Unlocks, ItemsAreFoundByTheConditionOfTheirContent) {
  auto* items = ItemAsset::Ins();
  auto condition = UnlockContentAsset::Ins()->FindCondition(70);
  // The search goes from item to content to condition: Ruby has content 1, which has condition 70.
  // Opal has content 4, which has no condition, and no content uses condition 80.
  auto found = items->FindByUnlockCondition(condition);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->name, "Ruby");
  EXPECT_EQ(items->Find(102)->UnlockContent()->name, "ruby");
  EXPECT_TRUE(items->FindByUnlockCondition(UnlockContentAsset::Ins()->FindCondition(80)).empty());
}

TEST_F(Unlocks, EditingContents) {
  auto* asset = UnlockContentAsset::Ins();
  auto added = std::make_shared<UnlockContentDetail>("new");
  asset->AddContent(added);
  EXPECT_EQ(asset->FindContent(added->id), added);
  EXPECT_EQ(asset->unlockContents.back(), added);

  // Duplicates are treated differently here than on loading, where the later entry wins: the first
  // record stays, the twin reaches neither map nor list, and one error is logged. The size is 5
  // loaded + 1 added = 6.
  auto twin = std::make_shared<UnlockContentDetail>("twin");
  twin->id = added->id;
  asset->AddContent(twin);
  EXPECT_EQ(asset->FindContent(added->id), added) << "an id already mapped is refused";
  EXPECT_EQ(asset->unlockContents.size(), 6u);
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_NE(log_.errors()[0].find("UnlockContentAsset: "), std::string::npos);

  asset->RemoveContent(added->id);
  EXPECT_EQ(asset->FindContent(added->id), nullptr);
  EXPECT_EQ(asset->unlockContents.size(), 5u);
}

TEST_F(Unlocks, AContentMovesToTheProgressLevelOfItsCondition) {
  // Track 7 (levels requiring 0, 3, 6) is linked to track 9 (levels requiring 0, 3, 4, 6).
  WriteAsset("StatProgressAsset", R"({"groups": [
    {"id": 7, "name": "Level", "statId": 7, "progressId": 9, "progresses": [
      {"id": 1, "statValue": 1, "requireValue": 0, "unlockContentIds": [1]},
      {"id": 2, "statValue": 2, "requireValue": 3},
      {"id": 3, "statValue": 3, "requireValue": 6}]},
    {"id": 9, "name": "Exp", "statId": 9, "progresses": [
      {"id": 11, "statValue": 0, "requireValue": 0},
      {"id": 12, "statValue": 1, "requireValue": 3},
      {"id": 13, "statValue": 2, "requireValue": 4, "unlockContentIds": [1]},
      {"id": 14, "statValue": 3, "requireValue": 6}]}]})");
  auto* asset = UnlockContentAsset::Ins();
  auto* progress = StatProgressAsset::Ins();
  // Returns a copy of the list as it is at the time of the call; level is the id of the level, not
  // its statValue.
  auto ids = [&](int32_t track, int32_t level) { return progress->FindGroup(track)->Find(level)->unlockContentIds; };
  auto content = asset->FindContent(1);  // condition 70: stat 7 reaches 3

  // Content 1 starts at level 1 of track 7 and moves to level 2, which requires 3 as condition 70
  // does. Track 9 keeps its entry because linkedProgress is not yet on, although progressId
  // already names that track.
  asset->UpdateLinkedProgress(*content);
  EXPECT_TRUE(ids(7, 1).empty());
  EXPECT_EQ(ids(7, 2), std::vector<int32_t>{1}) << "the level whose requireValue is the condition's";
  EXPECT_EQ(ids(9, 13), std::vector<int32_t>{1}) << "another track is left alone";

  progress->FindGroup(7)->linkedProgress = true;
  // With the link on, the condition's 3 is taken as a statValue: level 3 of track 7 requires 6,
  // and the level of track 9 requiring 6 is 14. Level 12, which itself requires 3, is not the
  // target.
  asset->UpdateLinkedProgress(*content);
  EXPECT_TRUE(ids(9, 13).empty());
  EXPECT_EQ(ids(9, 14), std::vector<int32_t>{1}) << "the linked level requiring what level 3 of the track requires";
  EXPECT_EQ(ids(7, 2), std::vector<int32_t>{1}) << "only the linked track's levels are cleared";

  // Without a condition there is no level to move to, so the call just removes the id, now from
  // both tracks. The id ties this separate record to the stored entries.
  UnlockContentDetail free("free");
  free.id = 1;
  asset->UpdateLinkedProgress(free);
  for (const auto& track : progress->groups)
    for (const auto& level : track->progresses) EXPECT_TRUE(level->unlockContentIds.empty()) << level->id;
}

TEST_F(AssetTest, BadUnlockDataIsNamedAndLeavesTheAssetEmpty) {
  // The condition in datas is well formed, yet it is dropped too: one bad field leaves the asset
  // empty rather than half loaded. The message gives the path to the field, and rfind at position
  // 0 tests that the text starts with it.
  WriteAsset("UnlockContentAsset", R"({"datas": [{"id": 1, "name": "c", "groupId": 1}],
    "unlockContents": [{"id": 2, "name": "x", "conditionId": true}]})");
  auto* asset = UnlockContentAsset::Ins();
  EXPECT_EQ(asset->FindCondition(1), nullptr);
  EXPECT_EQ(asset->FindContent(2), nullptr);
  ASSERT_EQ(log_.errors().size(), 1u);
  EXPECT_EQ(log_.errors()[0].rfind("UnlockContentAsset: unlockContents[0].conditionId: ", 0), 0u) << log_.errors()[0];
}

TEST(UnlockRecords, Defaults) {
  // -1 stands for no reference, so a fresh record is an item content without condition or target.
  // The enum numbers matter because the JSON stores them.
  const UnlockContentDetail content("c");
  EXPECT_EQ(content.type, UnlockContentType::Item);
  EXPECT_EQ(content.conditionId, -1);
  EXPECT_EQ(content.itemDefinitionId, -1);
  EXPECT_EQ(content.contentId, -1);
  EXPECT_EQ(static_cast<int>(UnlockContentType::None), -1);
  EXPECT_EQ(static_cast<int>(UnlockContentType::Feature), 1);
}

}  // namespace
}  // namespace definitions_test
