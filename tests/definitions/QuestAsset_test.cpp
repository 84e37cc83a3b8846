/*
 * Checks the quest and achievement records and the two assets that load them from JSON. The first
 * tests work on plain records: when a stat requirement counts as met, what enables a refresh, and
 * which defaults a new record carries. The fixture tests write an asset as JSON, read it through
 * Ins and follow the values into quests, groups and achievements. Malformed data must leave the
 * asset empty and log one error that names the path of the offending field.
 */
#include "definitions/QuestAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/AchievementAsset.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Application.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

// The requirement is met once the current value reaches the goal, with equality included.
TEST(StatRequire, IsMetFromItsValueOn) {
  StatRequireDetail require;
  EXPECT_EQ(require.statId, -1) << "names no stat";
  struct Case {
    int64_t goal;
    int64_t current;
    bool met;
  };
  // The goals above four billion do not fit in 32 bits, so a narrowed comparison would go wrong:
  // 4999999999 has to miss 5000000000 by exactly one. A goal of 0 is still missed by a current
  // value of -1.
  const std::vector<Case> cases{{1, 1, true}, {1, 0, false}, {1, 2, true}, {5000000000, 4999999999, false},
                                {5000000000, 5000000000, true}, {0, -1, false}};
  for (const auto& c : cases) {
    require.value = c.goal;
    EXPECT_EQ(require.Satify(c.current), c.met) << c.goal << " vs " << c.current;
  }
}

// The period is set to seven weeks in every case, None included, so a filled-in period alone must
// not enable the refresh.
TEST(QuestRefresh, EnabledByItsTypeOnly) {
  struct Case {
    QuestRefeshType type;
    bool enabled;
  };
  for (const Case& c : std::vector<Case>{{QuestRefeshType::None, false},
                                         {QuestRefeshType::OnTime, true},
                                         {QuestRefeshType::OnCompleted, true}}) {
    QuestRefreshConfig config;
    config.type = c.type;
    config.period.duration = 7;
    config.period.type = PeriodType::Week;
    EXPECT_EQ(config.Enabled(), c.enabled) << static_cast<int>(c.type);
  }
  const QuestRefreshConfig fresh;
  EXPECT_EQ(fresh.period.type, PeriodType::Day);
  EXPECT_EQ(fresh.period.duration, 1);
  EXPECT_EQ(fresh.maxQuest, -1);
}

// Designers' data may leave fields out, so these defaults decide how a sparse record behaves.
// Quests stay after being claimed, whereas achievements and their groups are removed.
TEST(QuestRecords, Defaults) {
  const QuestDetail quest("Win", 4);
  EXPECT_EQ(quest.groupId, 4);
  EXPECT_TRUE(quest.activeOnLoad);
  EXPECT_FALSE(quest.removeOnClaimed || quest.showAlways || quest.useMultiActions || quest.silent);
  EXPECT_EQ(quest.require.count, 1);
  EXPECT_EQ(quest.requires_.count, 1);
  EXPECT_TRUE(quest.requires_.actions.empty());
  EXPECT_EQ(quest.statRequire.statId, -1);
  EXPECT_EQ(quest.statRequire.value, 1);
  // A new quest owns an empty bundle instead of a null one, so its reward list can be read without
  // a check.
  ASSERT_NE(quest.reward, nullptr);
  EXPECT_TRUE(quest.reward->rewards().empty());
  EXPECT_EQ(quest.reward->name, "");

  const QuestGroupDetail group("Daily");
  EXPECT_TRUE(group.activeOnLoad);
  EXPECT_EQ(group.type, QuestGroupType::List);
  EXPECT_EQ(group.drawMethod, DrawMethod::Tab);
  EXPECT_FALSE(group.refreshConfig.Enabled());
  EXPECT_EQ(QuestGroupDefinition("g").period, -1);

  const AchievementDetail achievement("Rich", 9);
  EXPECT_EQ(achievement.groupId, 9);
  EXPECT_TRUE(achievement.removeOnClaimed);
  EXPECT_EQ(achievement.require.value, 1);
  EXPECT_TRUE(AchievementGroupDetail("A").removeOnClaimed);
}

// Handlers run in the order they were added, and both get the same change. The second writes -1 in
// place of the old value so its call can be told apart: 3 to 8 is recorded as (3, 8) and then (-1,
// 8).
TEST(QuestRecords, PointBarChangesReachEveryHandler) {
  PointUpdateEvent onPointUpdated;
  std::vector<std::pair<int32_t, int32_t>> seen;
  onPointUpdated.Add([&](int32_t last, int32_t current) { seen.emplace_back(last, current); });
  onPointUpdated.Add([&](int32_t, int32_t current) { seen.emplace_back(-1, current); });
  onPointUpdated.Invoke(3, 8);
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{3, 8}, {-1, 8}}));
}

// Quest 12 names group 5, which is not among the groups. It still loads and counts towards the
// three quests, but the lookup for group 1 returns just quests 10 and 11.
TEST_F(AssetTest, QuestsAndAchievementsByGroup) {
  WriteAsset("QuestAsset", R"({"layerGroupId": 3, "layerEnabled": true,
    "groups": [{"id": 1, "name": "Daily", "type": 1, "refreshConfig": {"type": 1, "period": {"type": 0, "duration": 30},
                "maxQuest": 2}, "pointRewards": [{"point": 40}], "activeOnCompleteds": [2]}],
    "datas": [{"id": 10, "name": "Play", "groupId": 1, "useMultiActions": true,
               "requires": {"actions": [{"id": 77}], "count": 3}, "activeOnCompleteds": [{"groupId": 1, "id": 11}]},
              {"id": 11, "name": "Win", "groupId": 1, "statRequire": {"statId": 4, "value": 9000000000}},
              {"id": 12, "name": "Orphan", "groupId": 5}]})");
  auto* quests = QuestAsset::Ins();
  EXPECT_EQ(quests->Quests().size(), 3u);
  EXPECT_EQ(quests->FindByGroup(1).size(), 2u);
  auto play = quests->Find(10);
  EXPECT_EQ(play->requires_.count, 3);
  ASSERT_EQ(play->requires_.actions.size(), 1u);
  EXPECT_EQ(play->requires_.actions[0].id, 77);
  ASSERT_EQ(play->activeOnCompleteds.size(), 1u);
  // A quest lists its follow-ups as pairs of group and quest id, while a group lists plain group
  // ids, as checked further down.
  EXPECT_EQ(play->activeOnCompleteds[0], QuestId(1, 11));
  // Nine billion exceeds 32 bits, so the stat goal must stay 64 bits wide all the way through
  // reading.
  EXPECT_EQ(quests->Find(11)->statRequire.value, 9000000000);
  auto daily = quests->FindGroup(1);
  EXPECT_EQ(daily->type, QuestGroupType::Slot);
  EXPECT_TRUE(daily->refreshConfig.Enabled());
  EXPECT_EQ(daily->refreshConfig.period.type, PeriodType::Second);
  EXPECT_EQ(daily->refreshConfig.maxQuest, 2);
  EXPECT_EQ(daily->pointRewards.at(0)->point, 40);
  EXPECT_EQ(daily->activeOnCompleteds, std::vector<QuestGroupId>{2});

  WriteAsset("AchievementAsset", R"({"groups": [{"id": 2, "name": "Wealth"}],
    "datas": [{"id": 20, "name": "Rich", "groupId": 2, "require": {"statId": 6, "value": 100}}]})");
  auto* achievements = AchievementAsset::Ins();
  EXPECT_EQ(achievements->Achievements().size(), 1u);
  EXPECT_EQ(achievements->FindByGroup(2).at(0)->require.statId, 6);
  EXPECT_TRUE(log_.errors().empty());
}

// One bad field rejects the whole asset, including the parts that were read correctly.
TEST_F(AssetTest, BadQuestDataIsNamedAndLeavesTheAssetEmpty) {
  struct Case {
    const char* asset;
    const char* json;
    const char* error;
  };
  // The values have the wrong JSON type for their field: a fraction for an integer, a string for a
  // number and a number for a boolean. The first case also sets layerEnabled correctly, to show
  // that good fields are discarded too.
  const std::vector<Case> cases{
      {"QuestAsset", R"({"layerEnabled": true, "datas": [{"id": 1, "name": "q", "statRequire": {"value": 1.5}}]})",
       "QuestAsset: datas[0].statRequire.value: "},
      {"QuestAsset", R"({"groups": [{"id": 1, "name": "g", "refreshConfig": {"period": {"duration": "1"}}}]})",
       "QuestAsset: groups[0].refreshConfig.period.duration: "},
      {"AchievementAsset", R"({"datas": [{"id": 1, "name": "a", "removeOnClaimed": 1}]})",
       "AchievementAsset: datas[0].removeOnClaimed: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Resetting the application and the log gives each case a fresh start, so the single error
    // counted below belongs to that case.
    platform::Application::Reset();
    log_.Clear();
    WriteAsset(c.asset, c.json);
    if (std::string(c.asset) == "QuestAsset") {
      EXPECT_TRUE(QuestAsset::Ins()->Quests().empty());
      EXPECT_TRUE(QuestAsset::Ins()->Groups().empty());
      EXPECT_FALSE(QuestAsset::Ins()->layerEnabled);
    } else {
      EXPECT_TRUE(AchievementAsset::Ins()->Achievements().empty());
    }
    ASSERT_EQ(log_.errors().size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The wording after the path is left open.
    EXPECT_EQ(log_.errors()[0].rfind(c.error, 0), 0u) << log_.errors()[0];
  }
}

}  // namespace
}  // namespace definitions_test
