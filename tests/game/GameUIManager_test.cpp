/*
 * Pins down how money is written and read back, how random digit strings are drawn, and which rate
 * lists are built in, by calling static functions and comparing with literal results. No scene or
 * fixture is needed. The rate lists are static state shared by the whole process, so their test
 * resets them before it reads. Two money formatters are covered, and they differ in the blank
 * after the sign and in the treatment of exactly 1000.
 */
#include "game/GameUIManager.h"

#include <gtest/gtest.h>

#include <string>

#include "game/ScoreTextRender.h"

namespace {

struct MoneyCase {
  int money;
  bool sign;
  const char* text;
};

TEST(GameUIManagerTest, FormatMoneyGroupsByThreeAfterTheSignAndABlank) {
  const MoneyCase cases[] = {
      {5, true, "$ 5"},
      {0, true, "$ 0"},
      {999, false, " 999"},
      {1000, true, "$ 1,000"},
      {1005, true, "$ 1,005"},
      {12345, false, " 12,345"},
      {100005, true, "$ 100,005"},
      {999999, true, "$ 999,999"},
      {1000000, true, "$ 1,000,000"},
      {1002003, false, " 1,002,003"},
      {10000000, true, "$ 10,000,000"},
      // The millions are not grouped further.
      {1234567890, true, "$ 1234,567,890"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameUIManager::FormatMoney(c.money, c.sign), c.text) << c.money;
}

// Grouping starts above 1000, not at it: 1000 stays "$1000" while 1001 becomes "$1,001". Lower
// groups keep their zeros, as in "$100,005".
TEST(GameUIManagerTest, GlyphMoneyTextIsPlainUpToAThousandThenGrouped) {
  EXPECT_EQ(ScoreTextRender::FormatMoney(500), "$500");
  EXPECT_EQ(ScoreTextRender::FormatMoney(1000), "$1000");
  EXPECT_EQ(ScoreTextRender::FormatMoney(1001), "$1,001");
  EXPECT_EQ(ScoreTextRender::FormatMoney(100005), "$100,005");
  EXPECT_EQ(ScoreTextRender::FormatMoney(2000000), "$2,000,000");
  EXPECT_EQ(ScoreTextRender::FormatMoney(10000000), "$10,000,000");
}

// The key drops the sign and the commas but keeps the blank, so "$ 500" gives " 500". The value
// tolerates that blank, and an empty text counts as 0.
TEST(GameUIManagerTest, MoneyTextsReadAsTheirDigits) {
  EXPECT_EQ(GameUIManager::MoneyKey("500,000"), "500000");
  EXPECT_EQ(GameUIManager::MoneyKey("$ 500"), " 500");
  EXPECT_EQ(GameUIManager::MoneyValue("7,500"), 7500);
  EXPECT_EQ(GameUIManager::MoneyValue("$ 10,000,000"), 10000000);
  EXPECT_EQ(GameUIManager::MoneyValue(""), 0);
}

TEST(GameUIManagerTest, RandomNumberDrawsDecimalDigitsOnly) {
  bool sawLeadingZero = false;
  for (int i = 0; i < 400; ++i) {
    const std::string digits = GameUIManager::RandomNumber(4);
    ASSERT_EQ(digits.size(), 4u);
    for (char c : digits) ASSERT_TRUE(c >= '0' && c <= '9') << digits;
    sawLeadingZero = sawLeadingZero || digits[0] == '0';
  }
  // With evenly drawn digits, 400 draws without a leading zero have a chance of 0.9^400, about
  // 5e-19.
  EXPECT_TRUE(sawLeadingZero);
  EXPECT_EQ(GameUIManager::RandomNumber(0), "");
}

TEST(GameUIManagerTest, BuiltInRateListsRepeatTheirPatternFiveTimes) {
  GameUIManager::ResetToDefaults();
  struct Pattern {
    GameMode mode;
    std::vector<int> four;
  };
  const Pattern patterns[] = {{GameMode::Mode_500, {2, 5, 10, 16}},   {GameMode::Mode_1000, {2, 5, 8, 8}},
                              {GameMode::Mode_10Mil, {2, 5, 7, 9}},   {GameMode::Mode24_500, {2, 5, 10, 24}},
                              {GameMode::Mode24_1000, {2, 5, 10, 10}}, {GameMode::Mode24_10Mil, {2, 5, 10, 13}}};
  for (const auto& p : patterns) {
    const auto& list = GameUIManager::RandomCaseRate(p.mode);
    ASSERT_EQ(list.size(), 20u);
    // Index 6 must repeat entry 6 % 4 = 2, which is 10 for Mode_500.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], p.four[i % 4]);
  }
  EXPECT_TRUE(GameUIManager::RandomCaseRate(GameMode::None).empty());
  EXPECT_EQ(GameUIManager::leaderboardID, "LUMERA_VOX");
}

}  // namespace
