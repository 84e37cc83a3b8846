// A lucky box is paid for and pays its prize exactly once, whatever moment the app is killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>

#include "platform/SaveStore.h"
#include "player/GrantJournal.h"
#include "player/SeasonDesign.h"
#include "player/UserCurrency.h"
#include "player/UserGatcha.h"
#include "support/KillHarness.h"

namespace cloud_test {
namespace {

constexpr int32_t kBoard = 601;
constexpr double kCoins = 100000;

// Nine boxes of 1 Cash each, a box costing 2 Coin.
std::shared_ptr<zelko::LuckyBoxesDetail> Board() {
  return LuckyBoard(kBoard, "Board", 2, [](size_t) { return 1; });
}

class LuckyBoxKillTest : public SeasonTest {
 protected:
  const int rounds_ = test_support::KillRounds(30);

  void SetUp() override {
    SeasonTest::SetUp();
    platform::SaveStore::SetKeyIterations(16);
    WriteDesign();
    // The first start: a board on offer and coins for every tap.
    zelko::UserGatcha::Ins()->UpdateNewDayLogin();
    zelko::UserGatcha::Ins()->Save();
    zelko::UserCurrency::Get(ids::kCoin)->AddValue(kCoins);
    cashAtStart_ = Cash();
    coinAtStart_ = Coin();
  }
  void WriteDesign() {
    zelko::GatchaAsset design;
    design.luckyBoxes = {Board()};
    Write("GatchaAsset", design);
  }
  // What the app does at start: loads the player's data and finishes what a kill left half done.
  void Start() {
    Restart();
    platform::SaveStore::SetKeyIterations(16);
    WriteDesign();
    zelko::GrantJournal::ApplyOpen();
  }
  static double Cash() { return zelko::UserCurrency::Get(ids::kCash)->Value(); }
  static double Coin() { return zelko::UserCurrency::Get(ids::kCoin)->Value(); }

  double cashAtStart_ = 0;
  double coinAtStart_ = 0;
};

TEST_F(LuckyBoxKillTest, EachBoxIsPaidForAndPaysOnceWhateverMomentTheAppIsKilled) {
  std::mt19937 random(std::random_device{}());
  // Each child taps on from where the files are; a full board is dealt again in place.
  const auto tapOn = [this](test_support::ChildReport& report) {
    Start();
    report.Line("ready");
    for (int tap = 0; tap < 400; ++tap) {
      auto* gatcha = zelko::UserGatcha::Ins();
      auto board = gatcha->LuckyBoxes();
      if (!board) return;
      if (board->AllOpened()) {
        gatcha->luckyBoxes = std::make_shared<zelko::LuckyBoxes>(*board->Detail());
        gatcha->Save();
        continue;
      }
      const auto closed = std::find_if(board->Boxes().begin(), board->Boxes().end(),
                                       [](const auto& box) { return !box->Opened(); });
      if (board->OpenBox(**closed)) report.Line("opened");
    }
    report.Line("done");
  };
  long reported = 0;
  int kills = 0;
  for (int round = 0; round < rounds_; ++round) {
    const auto run = test_support::RunChild(tapOn, 0.3, random);
    kills += run.killed ? 1 : 0;
    reported += std::count(run.lines.begin(), run.lines.end(), std::string("opened"));
    if (!run.killed && (run.lines.empty() || run.lines.back() != "done"))
      ADD_FAILURE() << "a child ended by itself, code " << run.exitCode;
  }

  // The files after the last kill, as the next start finds them.
  Start();
  const double prizes = Cash() - cashAtStart_;
  const double paid = coinAtStart_ - Coin();
  std::cout << "[ kills    ] " << kills << " kills, " << reported << " taps reported, " << prizes << " prizes, "
            << paid << " coins paid\n";
  EXPECT_GT(reported, 0);
  EXPECT_EQ(paid, 2 * prizes) << "every prize paid for once, every payment with its prize";
  EXPECT_GE(prizes, static_cast<double>(reported)) << "a reported tap is never lost";
  EXPECT_LE(prizes, static_cast<double>(reported + kills)) << "at most the tap a kill cut short is kept unreported";
  // The board on file shows every prize of its own reveals.
  const auto board = zelko::UserGatcha::Ins()->LuckyBoxes();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->openedBoxIds.size(),
            static_cast<size_t>(std::count_if(board->Boxes().begin(), board->Boxes().end(),
                                              [](const auto& box) { return box->Opened(); })));
  EXPECT_TRUE(zelko::GrantJournal::OpenEntries().empty());
}

}  // namespace
}  // namespace cloud_test
