/*
 * Checks the lookup of terms by language, the event for a language change and the filling of named
 * places in a text. Terms and the current language are static state that outlives a test, so the
 * fixture clears them and goes back to English both before and after each one.
 */
#include <gtest/gtest.h>

#include "platform/Localization.h"
#include "support/EngineFixture.h"

using platform::Localization;

namespace {

class LocalizationTerms : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Localization::Clear();
    Localization::SetCurrentLanguage("English");
  }
  void TearDown() override {
    Localization::Clear();
    Localization::SetCurrentLanguage("English");
    EngineTest::TearDown();
  }
};

TEST_F(LocalizationTerms, TranslateInTheCurrentLanguageOrShowTheTerm) {
  Localization::AddTerm("TXT_PLAY", "English", "Play");
  Localization::AddTerm("TXT_PLAY", "French", "Jouer");
  EXPECT_EQ(Localization::Translate("TXT_PLAY"), "Play");
  Localization::SetCurrentLanguage("French");
  EXPECT_EQ(Localization::Translate("TXT_PLAY"), "Jouer");
  EXPECT_EQ(Localization::Translate("TXT_MISSING"), "TXT_MISSING");
  // There is no fallback to another language: the term itself is shown although English and French
  // texts exist.
  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(Localization::Translate("TXT_PLAY"), "TXT_PLAY") << "no German text";
  EXPECT_TRUE(Localization::HasTerm("TXT_PLAY"));
  EXPECT_FALSE(Localization::HasTerm("TXT_MISSING"));
  // The list comes from the texts added, so German is absent even while it is the current
  // language.
  EXPECT_EQ(Localization::GetAllLanguages(), (std::vector<std::string>{"English", "French"}));
}

TEST_F(LocalizationTerms, LanguageChangesAreAnnouncedOnce) {
  int changes = 0;
  const auto handle = Localization::OnLanguageChanged().Add([&] { ++changes; });
  Localization::SetCurrentLanguage("English");
  EXPECT_EQ(changes, 0) << "the same language is no change";
  Localization::SetCurrentLanguage("Arabic");
  EXPECT_EQ(changes, 1);
  // The listener holds a reference to the local `changes`, so it has to be removed before the test
  // returns.
  Localization::OnLanguageChanged().Remove(handle);
  Localization::SetCurrentLanguage("English");
  EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationTerms, ParametersFillTheirPlaces) {
  struct Case {
    const char* text;
    const char* out;
  };
  // A place whose name has no value, or that is never closed, stays in the text exactly as
  // written.
  const std::map<std::string, std::string> params = {{"VALUE", "500"}, {"NAME", "Ann"}};
  const Case cases[] = {
      {"Win {[VALUE]}!", "Win 500!"},
      {"{[NAME]} won {[VALUE]}", "Ann won 500"},
      {"{[OTHER]} stays", "{[OTHER]} stays"},
      {"broken {[VALUE", "broken {[VALUE"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Localization::ApplyParameters(c.text, params), c.out) << c.text;
}

}  // namespace
