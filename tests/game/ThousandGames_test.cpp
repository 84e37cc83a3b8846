// A thousand games of each mode, played by clicks on the scene from the menu to the winnings with a
// seeded random source and both answers to the banker: every offer is checked against the formula
// computed here from the cases still in play, every game's winnings against what it added to Cash.
// Virtual time is stepped coarsely (4 s frames, 1 s fixed steps): every timed step still takes its
// own frame, so the sequence is the one a player sees, only compressed. Each mode's thousand games
// run in four batches of 250 from a fresh scene, so the batches can run side by side.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/Log.h"
#include "game/GameFixture.h"

namespace game_test {
namespace {

constexpr int kBatches = 4;
constexpr int kGamesPerBatch = 250;  // a thousand games per mode
constexpr double kMaxCash = 99999999;  // the maximum of "Cash" in the design data

struct Batch {
  GameMode mode;
  int batch;
};

class ThousandGamesTest : public GameTest, public ::testing::WithParamInterface<Batch> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    platform::Random::InitState(1000u + static_cast<uint32_t>(GetParam().mode) * 10u + static_cast<uint32_t>(GetParam().batch));
    // Only the banker's line is needed: it names the random part of each offer.
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& line) {
      // Answers are logged as errors; the store stand-in has no products for the 10,000,000 buttons.
      if (level == platform::LogLevel::Error && line.find("Deal Clicked") == std::string::npos &&
          line.find("No product has id") == std::string::npos)
        ADD_FAILURE() << "logged: " << line;
      const auto at = line.find("Random Value: ");
      if (at != std::string::npos) lastRandomPart_ = std::stoi(line.substr(at + 14));
    });
    platform::Time::set_fixedDeltaTime(1.0f);
  }

  int lastRandomPart_ = 0;
};

TEST_P(ThousandGamesTest, EveryOfferFollowsTheFormulaAndEveryGamePaysItsWinningsIntoCash) {
  const GameMode mode = GetParam().mode;
  if (mode == GameMode::Mode_1000 || mode == GameMode::Mode24_1000) UseRewardedAd(true);
  std::mt19937 answers(static_cast<uint32_t>(mode) * 7919u + static_cast<uint32_t>(GetParam().batch));
  int deals = 0, noDeals = 0, reveals = 0;
  for (int game = 0; game < kGamesPerBatch; ++game) {
    std::vector<int> randomParts;
    const int choose = static_cast<int>(answers() % 16);
    const GameRecord record = PlayGame(
        mode,
        [&](int) {
          randomParts.push_back(lastRandomPart_);
          const bool deal = answers() % 3 == 0;
          (deal ? deals : noDeals) += 1;
          return deal;
        },
        choose, 4.0);
    ASSERT_TRUE(record.returned) << "game " << game;
    ASSERT_FALSE(record.offers.empty()) << "game " << game;
    for (size_t i = 0; i < record.offers.size(); ++i) {
      const int base = record.expectedBase[i], range = record.expectedRange[i], d = randomParts[i];
      ASSERT_EQ(record.offers[i], base + d) << "game " << game << " offer " << i;
      if (range == 0)
        ASSERT_EQ(d, 0) << "game " << game << " offer " << i;
      else
        ASSERT_TRUE(d >= -range && d < range) << "game " << game << " offer " << i << " d " << d << " r " << range;
    }
    const int expected = record.dealAt >= 0 ? record.offers[static_cast<size_t>(record.dealAt)] : record.personalValue;
    if (record.dealAt < 0) ++reveals;
    ASSERT_EQ(record.winnings, expected) << "game " << game;
    ASSERT_EQ(record.winningText, GameUIManager::FormatMoney(expected, true)) << "game " << game;
    const double credited = std::min(static_cast<double>(expected), kMaxCash - record.cashBefore);
    ASSERT_EQ(record.cashAfter - record.cashBefore, credited) << "game " << game;
  }
  EXPECT_GT(deals, 0);
  EXPECT_GT(noDeals, 0);
  EXPECT_GT(reveals, 0);
}

std::vector<Batch> EveryModeInBatches() {
  std::vector<Batch> out;
  for (GameMode mode : {GameMode::Mode_500, GameMode::Mode24_500, GameMode::Mode_1000, GameMode::Mode24_1000,
                        GameMode::Mode_10Mil, GameMode::Mode24_10Mil})
    for (int batch = 0; batch < kBatches; ++batch) out.push_back({mode, batch});
  return out;
}

std::string BatchName(const ::testing::TestParamInfo<Batch>& info) {
  std::string mode;
  switch (info.param.mode) {
    case GameMode::Mode_500: mode = "Cases16Top500K"; break;
    case GameMode::Mode24_500: mode = "Cases24Top500K"; break;
    case GameMode::Mode_1000: mode = "Cases16Top1M"; break;
    case GameMode::Mode24_1000: mode = "Cases24Top1M"; break;
    case GameMode::Mode_10Mil: mode = "Cases16Top10M"; break;
    default: mode = "Cases24Top10M"; break;
  }
  return mode + "Batch" + std::to_string(info.param.batch + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ThousandGamesTest, ::testing::ValuesIn(EveryModeInBatches()), BatchName);

}  // namespace
}  // namespace game_test
