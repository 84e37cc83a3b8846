// Paid games and winnings reach the player exactly once, whatever moment the app is killed: each
// scenario runs in children killed at random moments, each child starting on the files the last one
// left, as the app does after a kill.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameFixture.h"
#include "game/PaidGames.h"
#include "game/ShopIAPHandle.h"
#include "monetization/iap/IAPManager.h"
#include "monetization/iap/IAPPackageProcess.h"
#include "platform/Files.h"
#include "platform/LocalStore.h"
#include "platform/SaveStore.h"
#include "player/GrantJournal.h"
#include "player/UserCurrency.h"
#include "support/KillHarness.h"

namespace game_test {
namespace {

using test_support::ChildReport;

class GrantKillTest : public GameTest {
 protected:
  // No scene in the parent: it only forks and reads what its children leave.
  void SetUp() override {
    EngineTest::SetUp();
    platform::Screen::SetResolution(720, 1280);
  }

  // What the app does at its start after a kill: the scene (its start finishes open grants and starts a
  // paid game that is owed), then the store, which delivers what was paid and not finished.
  void Start(int seed) {
    platform::Application::Reset();
    platform::SaveStore::SetKeyIterations(16);  // the key's cost is not what these tests are about
    platform::Random::InitState(static_cast<uint32_t>(seed));
    UseTestProfile();
    zelko::UserData::set_UserName("Tester");
    LoadMain();
    zelko::IAPManager::Ins()->Init();
  }

  // Plays on from wherever the game is (a paid game just started, a game half way) back to an idle menu.
  bool PlayToMenu(double dt = 0.25) {
    return AdvanceUntil(
        [&] {
          GameController* g = gc();
          if (g->IsWaitingForChooseCase() || g->IsWaitingForSelectCase()) ClickFreeCase();
          if (banker()->OfferOpen()) Click("GameCanvas/View/BankOfferScene/AnswerBtns/DealButton");
          if (auto* back = g->backToMainButton.get(); back && back->IsInteractable()) back->Click();
          return !g->hasStartGame && g->mainMenu->activeSelf() && !g->roundLoadingScreen->gameObject()->activeSelf() &&
                 !g->winnningPopup->activeSelf();
        },
        2000, dt);
  }

  // Forwards the log lines that contain one of `fragments` to the parent, from the first that matches on.
  static void ReportLog(ChildReport& report, std::vector<std::string> fragments) {
    platform::Log::SetSink([&report, fragments](platform::LogLevel, const std::string& text) {
      for (const auto& fragment : fragments)
        if (const size_t at = text.find(fragment); at != std::string::npos) {
          report.Line(text.substr(at));
          return;
        }
    });
  }

  // The store's record of what was paid, read as the store's servers keep it.
  std::vector<std::string> PaidTransactions() const {
    std::vector<std::string> ids;
    std::ifstream in(dir_.path() / "local_store_ledger.json");
    const auto ledger = nlohmann::json::parse(in, nullptr, false);
    if (ledger.is_object() && ledger.contains("transactions"))
      for (const auto& t : ledger["transactions"]) ids.push_back(t.value("id", ""));
    return ids;
  }

  std::vector<std::string> lastLines_;
};

TEST_F(GrantKillTest, EachPaidGameIsPlayedOnceBoughtInTheMenuDuringAGameOrDeliveredAgainAtStart) {
  std::mt19937 random(std::random_device{}());
  const int rounds = test_support::KillRounds(30);
  int seed = 1;
  const auto buyAndPlay = [&](ChildReport& report) {
    ReportLog(report, {"starting the paid game of ", "the paid game of ", "Purchase OK: "});
    Start(seed);
    report.Line("ready");
    for (int i = 0;; ++i) {
      PlayToMenu();
      const char* product = i % 3 == 0 ? ShopIAPHandle::kProduct24 : ShopIAPHandle::kProduct16;
      if (i % 2 == 1) {
        // Bought during a free game: it waits for that game's end.
        Click(ModeButton(GameMode::Mode_500));
        AdvanceUntil([&] { return gc()->IsWaitingForChooseCase(); }, 30, 0.25);
      }
      zelko::IAPManager::Ins()->DoPurchase(std::string(product));
      platform::LocalStore::Confirm();
    }
  };
  int kills = 0, redelivered = 0;
  std::vector<std::string> lines;
  for (int round = 0; round < rounds; ++round, ++seed) {
    const auto run = test_support::RunChild(buyAndPlay, 1.5, random);
    kills += run.killed ? 1 : 0;
    ASSERT_TRUE(run.killed) << "a child ended by itself, code " << run.exitCode;
    lines.insert(lines.end(), run.lines.begin(), run.lines.end());
    // Paid before the last kill and delivered by the store again as this child started.
    for (const auto& line : run.lines) {
      if (line == "ready") break;
      redelivered += line.rfind("Purchase OK: ", 0) == 0 ? 1 : 0;
    }
  }
  // The next start finishes what the last kill left, plays what is owed, and says what stays owed.
  const auto check = [&](ChildReport& report) {
    ReportLog(report, {"starting the paid game of ", "the paid game of "});
    Start(seed);
    report.Line("ready");
    for (const auto& game : PaidGames::Ins()->games) report.Line("owed " + game.grant);
  };
  const auto last = test_support::RunChild(check, -1, random);
  ASSERT_EQ(last.exitCode, 0);
  lines.insert(lines.end(), last.lines.begin(), last.lines.end());

  std::map<std::string, int> starting, spent, owed;
  for (const auto& line : lines) {
    const auto grant = line.substr(line.rfind(' ') + 1);
    if (line.rfind("starting the paid game of ", 0) == 0) ++starting[grant];
    if (line.find(" is spent") != std::string::npos) ++spent[line.substr(std::string("the paid game of ").size(),
                                                                       line.find(" is spent") - std::string("the paid game of ").size())];
    if (line.rfind("owed ", 0) == 0) ++owed[grant];
  }
  const auto paid = PaidTransactions();
  int lost = 0, twice = 0, midWrite = 0;
  for (const auto& transaction : paid) {
    const std::string grant = zelko::IAPPackageProcess::GrantKey(transaction);
    const int played = spent[grant] + owed[grant];
    if (played > 1) ++twice;
    // Killed between the spend's write and what follows it: the game began, and is not owed again.
    if (played == 0 && starting[grant] > 0) ++midWrite;
    else if (played == 0) ++lost;
  }
  std::cout << "[ kills    ] " << kills << " kills, " << paid.size() << " games paid, " << redelivered
            << " delivered again at a start, " << midWrite << " spent by a kill mid-start, " << lost << " lost, "
            << twice << " played twice\n";
  EXPECT_GT(paid.size(), 0u);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
}

TEST_F(GrantKillTest, WinningsReachCashOnceWhateverElseChangesCashBeforeTheNextStart) {
  std::mt19937 random(std::random_device{}());
  const int rounds = test_support::KillRounds(30);
  int seed = 100;
  const auto play = [&](ChildReport& report) {
    Start(seed);
    report.Line("cash " + std::to_string(static_cast<long long>(Cash::Value())));
    report.Line("ready");
    for (;;) {
      Click(ModeButton(GameMode::Mode_500));
      bool reported = false;
      // The player reads the winning popup for a while before going back.
      int reading = static_cast<int>(platform::Random::Range(0, 40));
      AdvanceUntil(
          [&] {
            GameController* g = gc();
            if (g->IsWaitingForChooseCase() || g->IsWaitingForSelectCase()) ClickFreeCase();
            if (banker()->OfferOpen()) {
              Click("GameCanvas/View/BankOfferScene/AnswerBtns/DealButton");
              report.Line("deal " + std::to_string(g->winningMoney));
            }
            if (auto* back = g->backToMainButton.get(); back && back->IsInteractable() && !reported) {
              if (reading-- > 0) return false;
              report.Line("won " + std::to_string(g->winningMoney));
              reported = true;
              back->Click();
            }
            return reported && !g->hasStartGame && g->mainMenu->activeSelf() &&
                   !g->roundLoadingScreen->gameObject()->activeSelf();
          },
          2000, 0.25);
    }
  };
  // Between a kill and the next start Cash changes otherwise (a cloud copy, a gift): 7 more.
  constexpr long long kOther = 7;
  const auto changeCash = [](ChildReport& report) {
    platform::Application::Reset();
    platform::SaveStore::SetKeyIterations(16);
    Cash::AddValue(static_cast<double>(kOther), true);
    report.Line("ready");
  };
  int kills = 0, lost = 0, twice = 0, midWrite = 0, games = 0;
  long long before = -1;
  for (int round = 0; round <= rounds; ++round, ++seed) {
    const auto run = test_support::RunChild(play, round == rounds ? 0.0 : 1.5, random);
    kills += run.killed ? 1 : 0;
    ASSERT_TRUE(run.killed) << "a child ended by itself, code " << run.exitCode;
    long long cash = -1;
    for (const auto& line : run.lines)
      if (line.rfind("cash ", 0) == 0) cash = std::stoll(line.substr(5));
    ASSERT_GE(cash, 0);
    if (before >= 0) {
      // What the last child's games paid, in that run or at this start.
      const long long paid = cash - before - kOther;
      long long won = 0, dealt = 0;
      for (const auto& line : lastLines_) {
        if (line.rfind("won ", 0) == 0) {
          won += std::stoll(line.substr(4));
          ++games;
          dealt = 0;
        }
        if (line.rfind("deal ", 0) == 0) dealt = std::stoll(line.substr(5));
      }
      if (paid < won) ++lost;
      else if (paid == won + dealt && dealt > 0) ++midWrite;  // owed when the kill came: paid by this start
      else if (paid != won) ++twice;
      EXPECT_TRUE(paid == won || paid == won + dealt)
          << "round " << round << ": Cash went from " << before << " to " << cash << ", the games won " << won;
    }
    lastLines_ = run.lines;
    before = cash;
    if (round == rounds) break;
    ASSERT_EQ(test_support::RunChild(changeCash, -1, random).exitCode, 0);
  }
  std::cout << "[ kills    ] " << kills << " kills, " << games << " games won, " << midWrite
            << " credited by the next start (killed at the winning popup), " << lost << " lost, " << twice
            << " paid twice\n";
  EXPECT_GT(games, 0);
}

}  // namespace
}  // namespace game_test
