/*
 * Checks replacing and looking up terms, and the reversal of text for right-to-left languages. It
 * has no fixture, so it clears the shared terms and restores English itself.
 */
#include "platform/Localization.h"

#include <gtest/gtest.h>

namespace {

TEST(Localization, TermsLanguagesAndRightToLeft) {
  platform::Localization::Clear();
  EXPECT_EQ(platform::Localization::CurrentLanguage(), "English");
  platform::Localization::AddTerm("TXT_A", "English", "A");
  platform::Localization::AddTerm("TXT_A", "English", "A2");
  EXPECT_EQ(platform::Localization::Translate("TXT_A", "English"), "A2");
  // Asked for a given language, a missing text gives no value instead of the term.
  EXPECT_EQ(platform::Localization::Translate("TXT_A", "French"), std::nullopt);
  EXPECT_EQ(platform::Localization::Translate("TXT_B", "English"), std::nullopt);

  EXPECT_EQ(platform::Localization::FixRTL("abc"), "abc");
  // The Hebrew letter takes two bytes, which must keep their order while the letters are reversed.
  // The expected literal is split because `b` and `a` are hex digits and would join the escape.
  EXPECT_EQ(platform::Localization::FixRTL("ab\xD7\x90", "Hebrew"), "\xD7\x90" "ba");  // letters stay whole
  platform::Localization::SetCurrentLanguage("Arabic");
  // Without a language argument the current one decides, and Latin letters are reversed too.
  EXPECT_EQ(platform::Localization::FixRTL("xy"), "yx");
  platform::Localization::SetCurrentLanguage("English");

  platform::Localization::Clear();
  EXPECT_EQ(platform::Localization::Translate("TXT_A", "English"), std::nullopt);
}

}  // namespace
