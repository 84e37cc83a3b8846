/*
 * Checks progress tracks: which level a progress value reaches, what span a level's bar covers,
 * and how levels link to another track, to unlock conditions and to contents. The Tracks fixture
 * loads three tracks plus the unlock data they refer to by id, and most tests work on that live
 * asset through Ins(). Changes made to a track are therefore seen by asset-level queries in the
 * same test. The later tests cover creating, updating and deleting a track for a stat, and the
 * defaults of single records.
 */
#include "definitions/StatProgressAsset.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "definitions/ArenaAsset.h"
#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

// Track 20 (level stat 20, progress stat 21): levels (statValue, requireValue) (1, 0), (2, 100), (3, 250),
// linked to track 21 whose levels require 0, 50, ..., 300. Track 30 is Active.
const char* kTracks = R"({"groups": [
  {"id": 20, "name": "Level", "statId": 20, "progressId": 21, "linkedProgress": true, "progresses": [
    {"id": 201, "name": "one", "groupId": 20, "statValue": 1, "requireValue": 0, "unlockConditionId": 7},
    {"id": 202, "name": "two", "groupId": 20, "statValue": 2, "requireValue": 100, "unlockContentIds": [61, 99, 62]},
    {"id": 203, "name": "three", "groupId": 20, "statValue": 3, "requireValue": 250}]},
  {"id": 21, "name": "Exp", "statId": 21, "progressId": 22, "progresses": [
    {"id": 210, "groupId": 21, "statValue": 0, "requireValue": 0},
    {"id": 211, "groupId": 21, "statValue": 1, "requireValue": 50},
    {"id": 212, "groupId": 21, "statValue": 2, "requireValue": 100},
    {"id": 213, "groupId": 21, "statValue": 3, "requireValue": 150},
    {"id": 214, "groupId": 21, "statValue": 4, "requireValue": 200},
    {"id": 215, "groupId": 21, "statValue": 5, "requireValue": 250},
    {"id": 216, "groupId": 21, "statValue": 6, "requireValue": 300}]},
  {"id": 30, "name": "Pass", "statId": 30, "type": 1, "progressId": 31, "linkedProgress": true, "progresses": [
    {"id": 301, "groupId": 30, "statValue": 1, "requireValue": 0},
    {"id": 302, "groupId": 30, "statValue": 2, "requireValue": 100}]}]})";

class Tracks : public AssetTest {
 protected:
  // This override replaces the base version, so AssetTest::SetUp has to be called explicitly, and
  // before any asset is written. The unlock data holds condition 7 and contents 61 and 62; content
  // 99, which level two also lists, is absent on purpose.
  void SetUp() override {
    AssetTest::SetUp();
    WriteAsset("StatProgressAsset", kTracks);
    WriteAsset("UnlockContentAsset", R"({
      "groups": [{"id": 20, "name": "Level", "statId": 20}],
      "datas": [{"id": 7, "name": "reach two", "groupId": 20, "statId": 20, "requireValue": 2}],
      "unlockContents": [{"id": 61, "name": "sword"}, {"id": 62, "name": "shield"}]})");
  }
  // Looks up by stat id, not by track id; the two happen to be equal in this data.
  static std::shared_ptr<StatProgressGroupDetail> Track(int32_t statId) {
    return StatProgressAsset::Ins()->FindGroupByStat(statId);
  }
  static std::vector<int32_t> Requires(const std::vector<std::shared_ptr<ProgressDetail>>& levels) {
    std::vector<int32_t> out;
    for (const auto& l : levels) out.push_back(l->requireValue);
    return out;
  }
};

// Without accumulation the bar runs from 0 to the next level's requirement, so level 2 gives 0 to
// 250. With it, the bar starts at the level's own requirement, giving 100 to 250. The last level
// has no next one and ends at its own 250. An Active track starts at 0 even when the flag is set.
TEST_F(Tracks, TheProgressBarSpanOfALevel) {
  struct Case {
    StatProgressType type;
    bool accumulatable;
    int32_t level;
    Range expected;
  };
  const std::vector<Case> cases{
      {StatProgressType::Passive, false, 1, Range(0, 100)},
      {StatProgressType::Passive, false, 2, Range(0, 250)},
      {StatProgressType::Passive, false, 3, Range(0, 250)},
      {StatProgressType::Passive, true, 1, Range(0, 100)},
      {StatProgressType::Passive, true, 2, Range(100, 250)},
      {StatProgressType::Passive, true, 3, Range(250, 250)},
      {StatProgressType::Active, true, 2, Range(0, 250)},
      {StatProgressType::Passive, true, 9, Range(0, 0)},  // no level stands for 9
  };
  auto track = Track(20);
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.accumulatable ? " accumulating" : ""));
    // The track is the asset's own object, so these changes also reach the query that goes through
    // the asset below.
    track->SetType(c.type);
    track->accumulatable = c.accumulatable;
    EXPECT_EQ(track->GetRange(c.level), c.expected);
    EXPECT_EQ(StatProgressAsset::Ins()->GetRange(20, c.level), c.expected);
  }
}

// The result is the highest level whose requirement does not exceed the progress: 120 passes 100
// but not 250 and gives level 2. Anything beyond the last requirement stays at level 3, and -5 is
// below even the first one, so there is no level.
TEST_F(Tracks, LevelsLookedUpByStatValueAndByProgress) {
  struct Case {
    int32_t progress;
    std::optional<int32_t> level;
  };
  const std::vector<Case> cases{{-5, std::nullopt}, {0, 1}, {99, 1}, {100, 2}, {120, 2}, {250, 3}, {9999, 3}};
  auto* asset = StatProgressAsset::Ins();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    auto found = asset->FindByRequire(20, c.progress);
    if (c.level) {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->statValue, *c.level);
    } else {
      EXPECT_EQ(found, nullptr);
    }
  }
  EXPECT_EQ(asset->Find(20, 2)->id, 202);
  EXPECT_EQ(asset->Find(20, 4), nullptr);
  EXPECT_EQ(Track(20)->Find(203)->name, "three");
  EXPECT_EQ(Track(20)->Find(210), nullptr) << "a level of another track";
}

TEST_F(Tracks, AStatWithoutATrackIsAnArgumentError) {
  auto* asset = StatProgressAsset::Ins();
  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and could not share one list.
  for (auto call : {+[](StatProgressAsset* a) { a->GetRange(99, 1); }, +[](StatProgressAsset* a) { a->Find(99, 1); },
                    +[](StatProgressAsset* a) { a->FindByRequire(99, 1); }}) {
    // Caught by hand because the message is checked as well as the type; a call that does not
    // throw reaches ADD_FAILURE.
    try {
      call(asset);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Group by stat id does not exists!");
    }
  }
}

TEST_F(Tracks, TracksByIdByStatAndByProgress) {
  auto* asset = StatProgressAsset::Ins();
  EXPECT_EQ(asset->StatIds(), (std::vector<int32_t>{20, 21, 30}));
  EXPECT_EQ(asset->FindGroup(21)->name, "Exp");
  // Track 21 has progressId 22, so the search value and the id found differ. Likewise, 31 below is
  // only the progressId of track 30 and finds nothing when used as a stat id.
  EXPECT_EQ(asset->FindGroupByProgress(22)->id, 21);
  EXPECT_EQ(asset->FindGroupByProgress(40), nullptr);
  EXPECT_EQ(asset->FindGroupByStat(31), nullptr);
}

TEST_F(Tracks, StepsToTheNextLevel) {
  auto track = Track(20);
  EXPECT_FLOAT_EQ(track->FindByStatValue(1)->StepToNext(), 100);
  // The step is the difference between two requirements, 250 - 100 = 150; the last level has
  // nothing to reach and gives 0.
  EXPECT_FLOAT_EQ(track->FindByStatValue(2)->StepToNext(), 150);
  EXPECT_FLOAT_EQ(track->FindByStatValue(3)->StepToNext(), 0);
  EXPECT_EQ(track->FindByStatValue(2)->Next(), track->FindByStatValue(3));
  EXPECT_EQ(track->FindByStatValue(2)->Group(), track);

  // The end is found once: a level added later does not follow a level already known as last.
  auto last = track->FindByStatValue(3);
  EXPECT_EQ(last->Next(), nullptr);
  auto added = std::make_shared<ProgressDetail>("four");
  added->statValue = 4;
  added->requireValue = 400;
  track->progresses.push_back(added);
  EXPECT_EQ(last->Next(), nullptr);
  // Follows the remembered end as well: it stays 0 and does not become 400 - 250 = 150.
  EXPECT_FLOAT_EQ(last->StepToNext(), 0);
}

// A level covers the linked requirements from its own up to, but not including, the next level's.
// Level 2 spans 100 to 250 and takes 100, 150 and 200, while 250 already belongs to level 3. The
// last level has no upper limit, so it also takes 300.
TEST_F(Tracks, LinkedLevelsWithinOneLevel) {
  struct Case {
    int32_t level;
    std::optional<std::vector<int32_t>> expected;
  };
  const std::vector<Case> cases{
      {1, std::vector<int32_t>{0, 50}},
      {2, std::vector<int32_t>{100, 150, 200}},
      {3, std::vector<int32_t>{250, 300}},
      {7, std::nullopt},
  };
  auto track = Track(20);
  ASSERT_EQ(track->LinkedGroup(), Track(21));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    auto linked = track->FindLinkedProgresses(c.level);
    ASSERT_EQ(linked.has_value(), c.expected.has_value());
    if (linked) {
      EXPECT_EQ(Requires(*linked), *c.expected);
    }
  }
  // Track 30 has linkedProgress set, so it is the Active type that rules the result out here.
  EXPECT_EQ(Track(30)->FindLinkedProgresses(1), std::nullopt) << "an Active track";
  EXPECT_EQ(Track(21)->LinkedGroup(), nullptr) << "not linked";
  // No link gives an empty list, whereas an unknown level or an Active track gives no list at all.
  // Callers have to tell the two apart.
  ASSERT_TRUE(Track(21)->FindLinkedProgresses(1).has_value());
  EXPECT_TRUE(Track(21)->FindLinkedProgresses(1)->empty());
}

TEST_F(Tracks, LevelsNameTheirConditionAndContents) {
  auto track = Track(20);
  auto one = track->FindByStatValue(1);
  ASSERT_NE(one->UnlockCondition(), nullptr);
  EXPECT_EQ(one->UnlockConditionName(), "reach two");
  auto two = track->FindByStatValue(2);
  EXPECT_EQ(two->UnlockCondition(), nullptr);
  EXPECT_EQ(two->UnlockConditionName(), "No Condition");
  // Entries keep the positions of unlockContentIds, 61, 99 and 62, so a caller can match them by
  // index but must check each one for null.
  const auto& contents = two->UnlockContents();
  ASSERT_EQ(contents.size(), 3u);
  EXPECT_EQ(contents[0]->name, "sword");
  EXPECT_EQ(contents[1], nullptr) << "a missing content stays as a null entry";
  EXPECT_EQ(contents[2]->name, "shield");

  two->SetUnlockCondition(one->UnlockCondition());
  EXPECT_EQ(two->unlockConditionId, 7);
  // Passing null clears the link by setting the id back to -1.
  two->SetUnlockCondition(nullptr);
  EXPECT_EQ(two->unlockConditionId, -1);
  EXPECT_EQ(two->ToString(), "(2,100)");
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(Tracks, TracksMadeFromStats) {
  auto* asset = StatProgressAsset::Ins();
  int changes = 0;
  // Counts notifications: creating the track raises one, asking again for the same stat or passing
  // null raises none, and the total is 2 once the track is deleted.
  asset->onGroupChanged.Add([&] { ++changes; });
  auto stat = std::make_shared<StatDefinition>("Stars");
  // The stat's id becomes both the id and the statId of the track made from it.
  stat->id = 40;
  stat->progressType = StatProgressType::Active;
  auto track = asset->CreateGroup(stat);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->id, 40);
  EXPECT_EQ(track->statId, 40);
  EXPECT_EQ(track->name, "Stars");
  EXPECT_EQ(track->type, StatProgressType::Active);
  EXPECT_EQ(track->stepValue, 1);
  EXPECT_TRUE(track->premiumReward);
  EXPECT_EQ(track->progressId, -1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(asset->CreateGroup(stat), track) << "a stat has one track";
  EXPECT_EQ(asset->CreateGroup(nullptr), nullptr);
  EXPECT_EQ(changes, 1);

  stat->progressType = StatProgressType::Passive;
  // Carries the stat's new type over to its track. The pointer from CreateGroup sees the change,
  // so the track is updated in place and not replaced.
  asset->UpdateProgressType(stat);
  EXPECT_EQ(track->type, StatProgressType::Passive);
  asset->DeleteGroup(stat);
  EXPECT_EQ(asset->FindGroupByStat(40), nullptr);
  EXPECT_EQ(changes, 2);
}

TEST(ProgressRecords, Defaults) {
  const ProgressDetail level("Bronze");
  EXPECT_TRUE(level.downgradable);
  EXPECT_EQ(level.unlockConditionId, -1);
  EXPECT_EQ(level.UnlockConditionName(), "No Condition");
  EXPECT_NE(level.reward, level.premiumReward);

  // A league can be made from a level.
  ProgressDetail gold("Gold");
  // Differs from the name, so the league has to take over both texts and cannot derive one from
  // the other.
  gold.displayName = "Gold League";
  gold.statValue = 3;
  const LeagueDetail league(gold);
  EXPECT_EQ(league.name, "Gold");
  EXPECT_EQ(league.displayName, "Gold League");
  EXPECT_EQ(league.statValue, 3);
}

}  // namespace
}  // namespace definitions_test
