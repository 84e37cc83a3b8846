// A quest claim is paid exactly once, whatever moment the app is killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "platform/SaveStore.h"
#include "player/GrantJournal.h"
#include "player/QuestFixture.h"
#include "support/KillHarness.h"

namespace quest_test {
namespace {

constexpr int32_t kPlay = 1;

class QuestClaimKillTest : public QuestTest {
 protected:
  // Enough quests that the kills, not the quests, run out first.
  const int rounds_ = test_support::KillRounds(40);
  const int quests_ = std::max(150, rounds_ * 4);

  void SetUp() override {
    QuestTest::SetUp();
    platform::SaveStore::SetKeyIterations(16);  // the key's cost is not what this test is about
    quests.groups = {MakeGroup(5)};
    for (int32_t id = 1; id <= quests_; ++id) quests.datas.push_back(MakeQuest(id, 5, kPlay));
    WriteDesign();
  }
  // What the app does at start: loads the player's data and finishes what a kill left half done.
  void Start() {
    Restart();
    platform::SaveStore::SetKeyIterations(16);
    WriteDesign();
    zelko::GrantJournal::ApplyOpen();
  }
};

TEST_F(QuestClaimKillTest, EachClaimIsPaidOnceWhateverMomentTheAppIsKilled) {
  std::mt19937 random(std::random_device{}());
  const int rounds = rounds_;
  // The first child makes every quest claimable; each later one claims on from where the files are.
  const auto claimOn = [this](test_support::ChildReport& report) {
    Start();
    UserQuest::DoAction(zelko::ActionData(kPlay));
    report.Line("ready");
    for (int32_t id = 1; id <= quests_; ++id) {
      const auto quest = Live(id);
      if (!quest || quest->Claimed()) continue;
      UserQuest::DoClaim(quest);
      report.Line("claimed " + std::to_string(id));
    }
    report.Line("done");
  };
  std::set<std::string> claimedReported;
  int kills = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto run = test_support::RunChild(claimOn, 0.3, random);
    kills += run.killed ? 1 : 0;
    for (const auto& line : run.lines)
      if (line.rfind("claimed ", 0) == 0) claimedReported.insert(line);
    // A child that claimed the last quest before its kill came ends the rounds.
    if (!run.lines.empty() && run.lines.back() == "done") break;
    if (!run.killed) ADD_FAILURE() << "a child ended by itself, code " << run.exitCode;
  }

  // The files after the last kill, as the next start finds them.
  Start();
  int claimed = 0;
  int claimedWithoutReport = 0;
  for (int32_t id = 1; id <= quests_; ++id) {
    const auto quest = Live(id);
    ASSERT_NE(quest, nullptr);
    if (quest->Claimed()) {
      ++claimed;
      claimedWithoutReport += claimedReported.count("claimed " + std::to_string(id)) ? 0 : 1;
    } else {
      EXPECT_EQ(claimedReported.count("claimed " + std::to_string(id)), 0u) << "quest " << id << " lost its claim";
    }
  }
  const double paid = Balance() - 50;  // the fixture's starting balance
  const long lost = std::max<long>(0, static_cast<long>(claimed * 10 - paid) / 10);
  const long twice = std::max<long>(0, static_cast<long>(paid - claimed * 10) / 10);
  std::cout << "[ kills    ] " << kills << " kills, " << claimed << " claims, " << claimedWithoutReport
            << " claimed by a kill mid-claim, " << lost << " lost, " << twice << " paid twice\n";
  EXPECT_GT(claimed, 0);
  EXPECT_EQ(paid, claimed * 10.0) << "each claimed quest pays 10 coins, once";
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
}

}  // namespace
}  // namespace quest_test
