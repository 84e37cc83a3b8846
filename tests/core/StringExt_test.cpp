/*
 * Checks the string helpers with tables of inputs and expected results: email validation, casing,
 * localized terms, composite formatting and random codes. Most tests need no engine. The localized
 * ones share the platform's global term table, so their fixture clears it on both sides of each
 * test. Formatting errors are observed through a log capture, because Format() reports them there
 * and still returns a string.
 */
#include "core/util/StringExt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/Ids.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "support/EngineFixture.h"

namespace {

TEST(StringExtValidateEmail, Pattern) {
  struct Case {
    const char* email;
    bool valid;
  };
  // The last part of a domain name may have two or three letters, but one or six are refused; a
  // numeric address is accepted too. The trailing newline has a case of its own because in some
  // regex engines $ also matches just before it.
  for (const Case& c : {Case{"", false}, Case{"a@b.co", true}, Case{"first.last+tag@mail.example.com", true},
                        Case{"o'neil!#$%&*/=?^_`{|}~-@x.org", true}, Case{"user@10.0.0.1", true},
                        Case{"user@example.museum", false}, Case{"user@example.c", false},
                        Case{".user@example.com", false}, Case{"user.@example.com", false},
                        Case{"us..er@example.com", false}, Case{"user@@example.com", false},
                        Case{"user example@x.com", false}, Case{"user@example.com\n", false},
                        Case{"user@example", false}, Case{"user@1000.0.0.1", false}}) {
    EXPECT_EQ(StringExt::ValidateEmail(c.email), c.valid) << c.email;
  }
}

TEST(StringExtCase, TitleCaseAndSplit) {
  struct Case {
    const char* input;
    const char* title;
  };
  // Words wholly in capitals are kept, as NASA is, while mixed ones are lowered after the first
  // letter: hELLO becomes Hello. Spaces stay as they are, doubled or leading.
  for (const Case& c : {Case{"hello world", "Hello World"}, Case{"hELLO NASA  x", "Hello NASA  X"},
                        Case{" lead", " Lead"}, Case{"", ""}, Case{"42 abc", "42 Abc"}}) {
    EXPECT_EQ(StringExt::ToTitleCase(c.input), c.title) << c.input;
  }
  EXPECT_EQ(StringExt::SplitTitleCase("OnlineReward"), "Online Reward");
  // Each capital starts a new word, so an abbreviation falls apart into U I; outer spaces are
  // dropped.
  EXPECT_EQ(StringExt::SplitTitleCase("  BattlePassUI "), "Battle Pass U I");
  EXPECT_EQ(StringExt::SplitTitleCase("lower"), "lower");
  EXPECT_EQ(StringExt::RemoveSpace(" a b  c "), "abc");
}

class StringExtLocalized : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Localization::Clear();
    platform::Localization::SetCurrentLanguage("English");
    platform::Localization::AddTerm("TXT_PLAY", "English", "Play");
    platform::Localization::AddTerm("TXT_PLAY", "Vietnamese", "Choi");
    // An empty translation counts as a missing one, so the lookup gives back the term itself.
    platform::Localization::AddTerm("TXT_EMPTY", "English", "");
    platform::Localization::AddTerm("TXT_HELLO", "Arabic", "abc");
  }
  void TearDown() override {
    platform::Localization::Clear();
    platform::Localization::SetCurrentLanguage("English");
  }
};

TEST_F(StringExtLocalized, TranslatesOrKeepsTheTerm) {
  EXPECT_EQ(StringExt::ToLocalized("TXT_PLAY", false), "Play");
  EXPECT_EQ(StringExt::ToLocalized("TXT_PLAY", false, "Vietnamese"), "Choi");
  EXPECT_EQ(StringExt::ToLocalized("TXT_MISSING", true), "TXT_MISSING");
  EXPECT_EQ(StringExt::ToLocalized("TXT_EMPTY", true), "TXT_EMPTY");
  // A language without a translation gives the term, not the English text.
  EXPECT_EQ(StringExt::ToLocalized("TXT_PLAY", false, "German"), "TXT_PLAY");
  platform::Localization::SetCurrentLanguage("Vietnamese");
  EXPECT_EQ(StringExt::ToLocalized("TXT_PLAY", true), "Choi");
}

TEST_F(StringExtLocalized, RightToLeftFixingOnlyWhenAsked) {
  EXPECT_EQ(StringExt::ToLocalized("TXT_HELLO", false, "Arabic"), "abc");
  // The flag reverses the text for a right-to-left language; with English or Vietnamese it changes
  // nothing.
  EXPECT_EQ(StringExt::ToLocalized("TXT_HELLO", true, "Arabic"), "cba");
}

TEST(StringExtFormat, CompositeFormatting) {
  EXPECT_EQ(StringExt::Format("{0} has {1} coins", "Ann", 12), "Ann has 12 coins");
  EXPECT_EQ(StringExt::Format("{1}{0}{1}", 1, 2), "212");
  EXPECT_EQ(StringExt::Format("({0}, {1})", 1.5, 2.0f), "(1.5, 2)");
  // Doubled braces stand for literal ones: the outer pairs print { and }, the inner {0} prints 7.
  EXPECT_EQ(StringExt::Format("{{{0}}}", 7), "{7}");
  // A positive width pads on the left, a negative one on the right.
  EXPECT_EQ(StringExt::Format("[{0,4}][{0,-4}]", "ab"), "[  ab][ab  ]");
  EXPECT_EQ(StringExt::Format("{0:N0}", 5), "5");
  EXPECT_EQ(StringExt::Format("{0} {1} {2}", true, 'c', std::string("s")), "True c s");
  // An id prints as its second constructor argument alone.
  EXPECT_EQ(StringExt::Format("id {0}", QuestId(3, 12)), "id 12");
  EXPECT_EQ(StringExt::Format("{0}", 1e15), "1E+15");
  EXPECT_EQ(StringExt::Format("no items"), "no items");
}

TEST(StringExtFormat, BrokenFormatsAreLoggedAndKeptAsTheyAre) {
  test_support::LogCapture log;
  // With one argument, {1} is out of range; the others have an unclosed or stray brace, a name for
  // an index or an empty width. Each logs one error, six in all.
  for (const char* str : {"{1}", "{0", "a } b", "{x}", "{0,}", "{"}) {
    EXPECT_EQ(StringExt::Format(str, 1), str);
  }
  EXPECT_EQ(log.errors().size(), 6u);
}

TEST(StringExtRandom, CodesUseTheirAlphabet) {
  const std::string letters = StringExt::RandomAlphabet(12);
  ASSERT_EQ(letters.size(), 12u);
  EXPECT_EQ(letters.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  // So long that a missing digit can't be chance: with 36 equally likely characters, 600 letters
  // in a row have odds of about 10 to the power of -85.
  const std::string mixed = StringExt::RandomAlphabetWithNumber(600);
  ASSERT_EQ(mixed.size(), 600u);
  EXPECT_EQ(mixed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
  EXPECT_NE(mixed.find_first_of("0123456789"), std::string::npos);
  EXPECT_TRUE(StringExt::RandomAlphabet(0).empty());
}

}  // namespace
