// Battle pass and stat progress claims, on the normal and the premium line, are paid exactly once,
// whatever moment the app is killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>

#include "definitions/ArenaAsset.h"
#include "definitions/StatProgressAsset.h"
#include "platform/SaveStore.h"
#include "player/GrantJournal.h"
#include "player/LocalData.h"
#include "player/SeasonDesign.h"
#include "player/UserArena.h"
#include "player/UserData.h"
#include "player/UserProgress.h"
#include "support/KillHarness.h"

namespace cloud_test {
namespace {

using zelko::UserArena;
using zelko::UserProgress;

// Coins per claim: a battle pass level 10 (premium 100), a track step 1,000 (premium 10,000).
constexpr int kLevels = 40;

// The design and the player's progress are set up so that 40 levels and 40 track steps can be
// claimed on two lines each, 160 claims in all. Each child process works through them and may be
// killed on the way; the next one goes on from the files left behind.
class ProgressClaimKillTest : public SeasonTest {
 protected:
  const int rounds_ = test_support::KillRounds(12);

  void SetUp() override {
    SeasonTest::SetUp();
    platform::SaveStore::SetKeyIterations(16);  // the key's cost is not what this test is about
    WriteDesign();
  }
  void WriteDesign() {
    zelko::ArenaAsset arena;
    arena.requireStatId = ids::kTrophy;
    arena.premiumStatId = ids::kPass;
    for (int n = 1; n <= kLevels; ++n) {
      auto level = std::make_shared<zelko::BattlePassLevel>(n);
      // Levels ask for 1 each, while step n further down asks for n. The value of 40 that
      // PassEverything gives to both stats is enough for the last level and for step 40.
      level->requireValue = 1;
      level->reward = Coins(10);
      level->premiumReward = Coins(100);
      arena.levels.push_back(level);
    }
    arena.finalLevel = std::make_shared<zelko::BattlePassLevel>(kLevels + 1);
    // Far above the 40 that the test sets, and no reward is assigned, so the final level adds
    // nothing to the expected total.
    arena.finalLevel->requireValue = 1000;
    Write("ArenaAsset", arena);
    zelko::StatProgressAsset tracks;
    auto track = std::make_shared<zelko::StatProgressGroupDetail>();
    track->id = ids::kRank;
    track->statId = ids::kRank;
    track->type = zelko::StatProgressType::Active;
    for (int n = 1; n <= kLevels; ++n) {
      auto step = std::make_shared<zelko::ProgressDetail>("Step " + std::to_string(n));
      // Ids run from 701 to 740. StepOf finds a step by the same sum, so the two must change
      // together.
      step->id = 700 + n;
      step->groupId = ids::kRank;
      step->requireValue = n;
      step->reward = Coins(1000);
      step->premiumReward = Coins(10000);
      track->progresses.push_back(step);
    }
    tracks.groups = {track};
    Write("StatProgressAsset", tracks);
  }
  // What the app does at start: loads the player's data and finishes what a kill left half done.
  void Start() {
    Restart();
    platform::SaveStore::SetKeyIterations(16);
    // Comes after Restart, so that open entries are applied to the data as loaded from disk,
    // before a child claims or the parent checks.
    zelko::GrantJournal::ApplyOpen();
  }
  static std::shared_ptr<zelko::StatProgressGroup> Track() { return UserProgress::Ins()->FindGroup(ids::kRank); }
  static std::shared_ptr<zelko::ProgressDetail> StepOf(int n) {
    return zelko::StatProgressAsset::Ins()->FindGroup(ids::kRank)->Find(700 + n);
  }
  // The first start passes every level and step on both lines, and keeps that on disk.
  static void PassEverything() {
    UserArena& arena = *UserArena::Ins();
    // Level -1 means that no level has been passed yet. A child that finds saved progress returns
    // here and keeps the claims as the last kill left them.
    if (arena.Level() != -1) return;
    arena.UpdateSeason().Forget();
    zelko::UserData::SetStat(ids::kPass, zelko::StatValue(1));
    zelko::UserData::SetStat(ids::kTrophy, zelko::StatValue(kLevels));
    UserProgress& progress = *UserProgress::Ins();
    zelko::UserData::SetStat(ids::kRank, zelko::StatValue(kLevels));
    progress.UnlockPremium(ids::kRank);
    // Steps are unlocked one by one through a call; for the levels, nothing beyond the season
    // update and the stats is needed.
    for (int n = 1; n <= kLevels; ++n) progress.UnlockProgress(ids::kRank, StepOf(n));
    zelko::LocalData::Save(&arena);
    zelko::LocalData::Save(&progress);
    zelko::LocalData::Save(zelko::UserData::Ins());
  }
};

TEST_F(ProgressClaimKillTest, EachBattlePassAndTrackClaimIsPaidOnceWhateverMomentTheAppIsKilled) {
  std::mt19937 random(std::random_device{}());
  const auto claimOn = [this](test_support::ChildReport& report) {
    Start();
    PassEverything();
    report.Line("ready");
    UserArena& arena = *UserArena::Ins();
    for (int n = 1; n <= kLevels; ++n) {
      for (const bool premium : {false, true}) {
        // Each child starts again at level 1, and this check steps over what an earlier child has
        // already claimed.
        if (arena.CanClaimReward(n, premium)) {
          arena.ClaimReward(n, premium);
          report.Line("level");
        }
        if (Track()->CanClaimReward(StepOf(n), premium)) {
          UserProgress::Ins()->ClaimReward(ids::kRank, StepOf(n), premium);
          report.Line("step");
        }
      }
    }
    report.Line("done");
  };
  int kills = 0;
  for (int round = 0; round < rounds_; ++round) {
    const auto run = test_support::RunChild(claimOn, 0.25, random);
    kills += run.killed ? 1 : 0;
    // Looked at before the kill check, because a child that has finished its claims may end by
    // itself without being a failure.
    if (!run.lines.empty() && run.lines.back() == "done") break;
    if (!run.killed) ADD_FAILURE() << "a child ended by itself, code " << run.exitCode;
  }
  // A last start claims what is left.
  const auto rest = test_support::RunChild(claimOn, -1, random);
  // Stops the test here if there is no output, since back() on an empty vector is undefined.
  ASSERT_FALSE(rest.lines.empty());
  EXPECT_EQ(rest.lines.back(), "done");

  // The parent now loads the files that the children wrote, so the checks below see what reached
  // the disk.
  Start();
  UserArena& arena = *UserArena::Ins();
  EXPECT_TRUE(arena.claims.empty());
  EXPECT_TRUE(arena.premiumClaims.empty());
  EXPECT_TRUE(Track()->canClaims.empty());
  EXPECT_TRUE(Track()->premiumCanClaims.empty());
  EXPECT_EQ(Track()->claimeds.size(), static_cast<size_t>(kLevels));
  EXPECT_EQ(Track()->premiumClaimeds.size(), static_cast<size_t>(kLevels));
  const double paid = CoinBalance() - 50;  // the design's starting balance
  std::cout << "[ kills    ] " << kills << " kills\n";
  // 40 times 11,110 is 444,400 coins. As the four kinds pay different amounts, one lost premium
  // step gives 434,400 and one level paid twice gives 444,410.
  EXPECT_DOUBLE_EQ(paid, kLevels * (10.0 + 100.0 + 1000.0 + 10000.0)) << "every claim paid once, none lost";
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
}

}  // namespace
}  // namespace cloud_test
