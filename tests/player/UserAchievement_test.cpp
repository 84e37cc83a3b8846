/*
 * Checks the claiming of achievements: a stat must reach the required value, the reward is paid
 * once, and the claim outlives a restart. The fixture writes a design with one group and two
 * achievements, then the tests raise the Level stat, claim through the store and read the wallet,
 * the events and the watchers' counts. Achievement notifications travel through the quest store's
 * scopes, keyed by achievement id.
 */
#include "player/UserAchievement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FlowErrors.h"
#include "player/QuestFixture.h"
#include "player/UserData.h"

namespace quest_test {
namespace {

using zelko::AchievementDetail;
using zelko::AchievementGroupDetail;
using zelko::UserAchievement;

std::shared_ptr<AchievementDetail> MakeAchievement(int32_t id, int32_t level, bool removeOnClaimed, int coins) {
  auto a = std::make_shared<AchievementDetail>("achievement" + std::to_string(id), 1);
  a->id = id;
  a->require.statId = cloud_test::ids::kLevel;
  a->require.value = level;
  a->removeOnClaimed = removeOnClaimed;
  a->reward = Coins(coins);
  return a;
}

class Achievements : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    auto group = std::make_shared<AchievementGroupDetail>("levels");
    group->id = 1;
    achievements.groups = {group};
    // The two differ in what a claim leaves behind: 11 is removed from the store, while 12 stays
    // and is marked as claimed.
    achievements.datas = {MakeAchievement(11, 3, true, 5), MakeAchievement(12, 10, false, 7)};
    WriteDesign();
  }
  static UserAchievement& Store() { return *UserAchievement::Ins(); }
  static UserAchievement::AchievementPtr Get(int32_t id) { return UserAchievement::Ins()->Find(id); }
  static void Level(int value) { zelko::UserData::SetStat(cloud_test::ids::kLevel, zelko::StatValue(value)); }
};

TEST_F(Achievements, AClaimNeedsTheStatAndPaysOnce) {
  Level(2);
  EXPECT_FALSE(Get(11)->CanClaim());
  EXPECT_FALSE(Store().HaveAchievementReward(1));
  Level(3);
  EXPECT_TRUE(Get(11)->CanClaim());
  EXPECT_EQ(Get(11)->Progress(), 3);
  EXPECT_TRUE(Store().HaveAchievementReward(1));
  // Asking about a group the design does not have throws instead of answering false.
  EXPECT_THROW(Store().HaveAchievementReward(2), platform::NullReferenceException);

  Strings seen;
  auto claimed = Store().onAchievementClaimed.Connect(
      [&](const UserAchievement::AchievementPtr& a, zelko::ConsumedRewards* r) {
        seen.push_back("claimed " + std::to_string(a->DetailId()) + (r ? " paid" : ""));
      });
  auto removed = Store().onAchievementRemoved.Connect(
      [&](const UserAchievement::AchievementPtr& a) { seen.push_back("removed " + std::to_string(a->DetailId())); });
  cloud_test::Probe watcher;
  // The shared pointer keeps the achievement alive after the store drops it, so the second claim
  // below can try to collect a reward that was already paid.
  auto held = Get(11);
  held->Subscibe(&watcher);
  // Subscribing calls the watcher at once, so the count is cleared to leave just the claim's own
  // notifications.
  watcher.count = 0;
  const double before = Balance();

  Store().Claim(held);
  EXPECT_EQ(seen, (Strings{"claimed 11 paid", "removed 11"}));
  EXPECT_EQ(Balance(), before + 5);
  EXPECT_EQ(watcher.count, 2);  // once on the claim, once after it
  EXPECT_EQ(Get(11), nullptr);
  EXPECT_TRUE(Store().FindByGroup(1).size() == 1);
  EXPECT_FALSE(Store().HaveAchievementReward(1));
  Store().Claim(held);
  EXPECT_EQ(Balance(), before + 5);
  held->Unsubcribe(&watcher);
}

TEST_F(Achievements, AClaimedAchievementDoesNotComeBackAfterARestart) {
  Level(10);
  const double before = Balance();
  Store().Claim(Get(11));
  Store().Claim(Get(12));
  EXPECT_EQ(Balance(), before + 12);
  EXPECT_TRUE(Get(12)->Claimed());  // kept, claimed

  // The app dies before any periodic save; the design gains one achievement and loses another.
  achievements.datas = {MakeAchievement(11, 3, true, 5), MakeAchievement(13, 1, false, 1)};
  WriteDesign();
  // Nothing was saved by hand, so the claims themselves must have reached storage. Achievement 11
  // is still in the design but stays away because its claim is remembered, 12 goes with its design
  // entry, and 13 starts unclaimed.
  Restart();
  EXPECT_EQ(Get(11), nullptr);
  EXPECT_EQ(Get(12), nullptr);
  ASSERT_NE(Get(13), nullptr);
  EXPECT_FALSE(Get(13)->Claimed());
  EXPECT_TRUE(Get(13)->Active());
  EXPECT_EQ(Balance(), before + 12);
}

TEST_F(Achievements, NotifiesThroughTheQuestScopes) {
  cloud_test::Probe watcher;
  Get(12)->Subscibe(&watcher);
  EXPECT_EQ(watcher.count, 1);  // at once
  // The scope is the achievement's id written as text, so a notification sent on the quest store
  // reaches a watcher of the achievement.
  UserQuest::Ins()->Notify("12");
  EXPECT_EQ(watcher.count, 2);
  Get(12)->set_Active(false);
  EXPECT_EQ(watcher.count, 3);
  Get(12)->Unsubcribe(&watcher);
}

}  // namespace
}  // namespace quest_test
