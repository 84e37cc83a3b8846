/*
 * Checks the fixed table of handles and the random draw from it. The table test pins its size, its
 * one duplicate and its odd entries, and the draw test relies on the same 1137 distinct handles.
 */
#include "leaderboard/FakeName.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/Random.h"

namespace {

TEST(FakeNameTest, TheTableHoldsHandlesOfOneToSixteenCharacters) {
  const auto& names = FakeName::nameList;
  ASSERT_EQ(names.size(), 1138u);
  std::map<std::string, int> count;
  size_t length = 0;
  int withNoBreakSpace = 0, withSpaceAtAnEnd = 0;
  for (const char* name : names) {
    ASSERT_NE(name, nullptr);
    const std::string text(name);
    ++count[text];
    // Characters, not bytes: U+00A0 is two bytes of UTF-8.
    size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 and they
    // are skipped. U+00A0 is C2 A0: C2 counts, A0 does not, which makes one character.
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_GE(characters, 1u) << text;
    EXPECT_LE(characters, 16u) << text;
    length += characters;
    if (text.find("\u00A0") != std::string::npos) ++withNoBreakSpace;
    if (text.front() == ' ' || text.back() == ' ') ++withSpaceAtAnEnd;
    for (unsigned char c : text) EXPECT_TRUE(c < 0x80 || text.find("\u00A0") != std::string::npos) << text;
  }
  // 1138 entries less the one repeated at 146 and 179.
  EXPECT_EQ(count.size(), 1137u);
  EXPECT_STREQ(names[146], names[179]);
  EXPECT_EQ(count[names[146]], 2);
  EXPECT_EQ(withNoBreakSpace, 1);
  EXPECT_EQ(withSpaceAtAnEnd, 1);
  const double average = static_cast<double>(length) / names.size();
  EXPECT_GT(average, 5.0);
  EXPECT_LT(average, 9.0);
}

TEST(FakeNameTest, RandomNameDrawsEveryEntryUnchanged) {
  platform::Random::InitState(7);
  std::set<std::string> drawn;
  // About 26 draws per entry if they are even, enough for each to come up; the fixed seed makes
  // the run repeatable.
  for (int i = 0; i < 30000; ++i) {
    const std::string name = FakeName::RandomName();
    ASSERT_FALSE(name.empty());
    drawn.insert(name);
  }
  // Every handle came up, the one with a space at its end with the space.
  EXPECT_EQ(drawn.size(), 1137u);
  for (const char* name : FakeName::nameList) EXPECT_TRUE(drawn.count(name)) << name;
}

}  // namespace
