/*
 * Tests how the global configuration, the profile list and the third-party settings load from JSON
 * assets, and how the selected profile decides the effective flags and addresses. Most tests write
 * assets to a temp folder, call Ins() to load them, then SelectProfile(), and only then read the
 * getters. Without a selection the getters give a separate set of values that differs from a
 * profile's defaults, which lets tests tell "no profile" from "profile with everything off".
 * Damaged input is logged by file and field while the rest of the asset still loads.
 */
#include "core/config/GlobalConfig.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ConfigAssets.h"
#include "core/config/Profiles.h"
#include "core/config/ThirdPartyConfig.h"
#include "platform/Localization.h"
#include "platform/Random.h"
#include "support/EngineFixture.h"

namespace config_test {

using zelko::GlobalConfig;
using zelko::LaunchEnvironment;
using zelko::ProfileConfig;
using zelko::Profiles;
using zelko::ThirdPartyConfig;

// assets_ is constructed before the test body and destroyed before the EngineTest base, so the
// temp root is in place for the whole body. Tests must write their files before the first Ins()
// call that reads them.
class ConfigTest : public test_support::EngineTest {
 protected:
  config_test_support::ConfigAssets assets_;
};

// Filled by position, both in Read and in the case table. The nine switches share one type, so
// changing their order in one place still compiles and silently compares the wrong flags.
struct Flags {
  bool verbose, debug, cheat, cheatNewDay, syncDate, syncArena, logRest, auth, remote;
  std::string fakeUser;
};

// Goes through the getters instead of the profile's fields, so it sees derived results such as
// remote storage being held back without sign-in.
Flags Read(const GlobalConfig& c) {
  return {c.VerboseLog(), c.DebugLog(), c.CheatEnabled(), c.CheatNewDay(), c.SyncDate(), c.SyncArena(),
          c.LogRestApi(), c.AuthenticateUser(), c.StoreRemoteData(), c.FakeUserId()};
}

// The first four switches are on and the others off when nothing is selected. A fresh profile has
// all of them off, so verboseLog alone is enough to tell the two states apart.
void ExpectNoProfileFlags(const GlobalConfig& c) {
  const Flags f = Read(c);
  EXPECT_EQ(c.SelectedProfile, nullptr);
  EXPECT_TRUE(f.verbose);
  EXPECT_TRUE(f.debug);
  EXPECT_TRUE(f.cheat);
  EXPECT_TRUE(f.cheatNewDay);
  EXPECT_FALSE(f.syncDate);
  EXPECT_FALSE(f.syncArena);
  EXPECT_FALSE(f.logRest);
  EXPECT_FALSE(f.auth);
  EXPECT_FALSE(f.remote);
  EXPECT_EQ(f.fakeUser, "");
}

TEST_F(ConfigTest, DerivedFlagsFollowTheSelectedProfile) {
  struct Case {
    const char* fields;
    Flags expected;
  };
  const Case cases[] = {
      {"", {false, false, false, false, false, false, false, false, false, ""}},
      {R"("verboseLog": true, "debugLog": true, "cheatEnabled": true, "cheatNewDay": true)",
       {true, true, true, true, false, false, false, false, false, ""}},
      {R"("syncDate": true, "syncArena": true, "logRestApi": true, "fakeUserId": "U1")",
       {false, false, false, false, true, true, true, false, false, "U1"}},
      // Remote storage needs sign-in.
      {R"("storeRemoteData": true)", {false, false, false, false, false, false, false, false, false, ""}},
      {R"("authenticateUser": true)", {false, false, false, false, false, false, false, true, false, ""}},
      {R"("authenticateUser": true, "storeRemoteData": true)",
       {false, false, false, false, false, false, false, true, true, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    // Ins() keeps the object it has loaded, so the reset is needed for each pass to read the files
    // written just below it.
    platform::Application::Reset();
    assets_.WriteProfile(7, 7, c.fields);
    auto* config = GlobalConfig::Ins();
    // Selecting comes before reading: until then the getters give the no-profile values, even when
    // a matching profile is on disk.
    ASSERT_NE(config->SelectProfile(), nullptr);
    const Flags f = Read(*config);
    EXPECT_EQ(f.verbose, c.expected.verbose);
    EXPECT_EQ(f.debug, c.expected.debug);
    EXPECT_EQ(f.cheat, c.expected.cheat);
    EXPECT_EQ(f.cheatNewDay, c.expected.cheatNewDay);
    EXPECT_EQ(f.syncDate, c.expected.syncDate);
    EXPECT_EQ(f.syncArena, c.expected.syncArena);
    EXPECT_EQ(f.logRest, c.expected.logRest);
    EXPECT_EQ(f.auth, c.expected.auth);
    EXPECT_EQ(f.remote, c.expected.remote);
    EXPECT_EQ(f.fakeUser, c.expected.fakeUser);
  }
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(ConfigTest, NoProfileWithTheSelectedIdGivesTheNoProfileFlags) {
  // Profile 7 sets both fields opposite to the no-profile values, so any leak from the unselected
  // profile would fail the checks.
  assets_.WriteProfile(8, 7, R"("verboseLog": false, "syncDate": true)");
  auto* config = GlobalConfig::Ins();
  EXPECT_EQ(config->SelectProfile(), nullptr);
  ExpectNoProfileFlags(*config);
  EXPECT_EQ(config->LeaderboardURL(), ProfileConfig::kDefaultLeaderboardUrl);
  EXPECT_EQ(config->Environment(), LaunchEnvironment::Local);
}

TEST_F(ConfigTest, BeforeTheBootNothingIsSelected) {
  // The ids match here, yet verbose logging is still expected to be on, which shows that loading
  // the config doesn't select by itself.
  assets_.WriteProfile(7, 7, R"("verboseLog": false)");
  ExpectNoProfileFlags(*GlobalConfig::Ins());
}

TEST_F(ConfigTest, SelectionTakesTheFirstProfileWithTheIdAndItsAddresses) {
  assets_.Write("GlobalConfig", R"({"selectedProfileId": 5})");
  assets_.Write("Profiles", R"({"profiles": [
      {"id": 4, "name": "Other"},
      {"id": 5, "name": "First", "leaderboardUrl": "http://127.0.0.1:9", "environment": "Staging"},
      {"id": 5, "name": "Second"}]})");
  auto* config = GlobalConfig::Ins();
  auto selected = config->SelectProfile();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->name, "First");
  EXPECT_EQ(config->LeaderboardURL(), "http://127.0.0.1:9");
  // The profile sets only leaderboardUrl, and the game service address follows it.
  EXPECT_EQ(config->GameServiceURL(), "http://127.0.0.1:9");
  EXPECT_EQ(config->Environment(), LaunchEnvironment::Staging);
}

TEST_F(ConfigTest, DefaultsOfAnEmptyAsset) {
  // An empty object is a valid asset, so the values checked below are the members' own defaults
  // and not a fallback for a failed read.
  assets_.Write("GlobalConfig", "{}");
  auto* c = GlobalConfig::Ins();
  EXPECT_EQ(c->selectedProfileId, 0);
  EXPECT_TRUE(c->adsEnabled);
  EXPECT_FALSE(c->autoUpdate);
  EXPECT_EQ(c->updateType, zelko::AppUpdateType::Flexible);
  EXPECT_EQ(c->stalenessDays, 1);
  EXPECT_EQ(c->screenSleepMode, -1);
  EXPECT_EQ(c->fakeStoreMode, zelko::FakeStoreMode::Default);
  EXPECT_EQ(c->gameId, "");
  EXPECT_EQ(c->trackingServer, GlobalConfig::kDefaultTrackingServer);
  EXPECT_FALSE(c->resolutionScaling);
  EXPECT_EQ(c->targetDPI, 360);
  EXPECT_EQ(c->googleWebClientId, "WEB_CLIENTID");
  EXPECT_TRUE(c->languages.empty());
  EXPECT_EQ(c->musicParam, "music");
  EXPECT_EQ(c->sfxParam, "sfx");
  EXPECT_EQ(c->ingameSfxParam, "ingame-sfx");
  ProfileConfig fresh;
  // A default-constructed profile has id 0, while one constructed with a name is only promised a
  // non-negative id.
  EXPECT_EQ(fresh.id, 0);
  EXPECT_EQ(fresh.leaderboardUrl, "http://localhost:8890");
  EXPECT_EQ(fresh.environment, LaunchEnvironment::Local);
  ProfileConfig named("Dev");
  EXPECT_EQ(named.ToString(), "Dev");
  EXPECT_GE(named.id, 0);
}

TEST_F(ConfigTest, ProfileCloneKeepsEverySettingUnderANewId) {
  ProfileConfig dev("Dev");
  dev.verboseLog = true;
  dev.storeRemoteData = true;
  dev.fakeUserId = "U9";
  dev.leaderboardUrl = "http://127.0.0.1:1";
  dev.environment = LaunchEnvironment::LocalNetwork;
  // Seeding fixes the engine's random source, so whatever Clone draws from it is the same on each
  // run.
  platform::Random::InitState(11);
  auto copy = std::dynamic_pointer_cast<ProfileConfig>(dev.Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Dev");
  EXPECT_TRUE(copy->verboseLog);
  EXPECT_TRUE(copy->storeRemoteData);
  // The one switch left off in the source: it catches a clone that turns switches on instead of
  // copying them.
  EXPECT_FALSE(copy->debugLog);
  EXPECT_EQ(copy->fakeUserId, "U9");
  EXPECT_EQ(copy->leaderboardUrl, "http://127.0.0.1:1");
  EXPECT_EQ(copy->environment, LaunchEnvironment::LocalNetwork);
  EXPECT_NE(copy->id, dev.id);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(ConfigTest, EnumerationsReadByNumberOrName) {
  // One field gives its enumerator by name and the other by number; 2 must read as DeveloperUser,
  // and neither form may log an error.
  assets_.Write("GlobalConfig", R"({"updateType": "Immediate", "fakeStoreMode": 2})");
  auto* c = GlobalConfig::Ins();
  EXPECT_EQ(c->updateType, zelko::AppUpdateType::Immediate);
  EXPECT_EQ(c->fakeStoreMode, zelko::FakeStoreMode::DeveloperUser);
  EXPECT_TRUE(log_.errors().empty());
}

// ---- damaged and missing assets ----

TEST_F(ConfigTest, MissingAssetsAreLoggedAndGiveNoProfile) {
  auto* config = GlobalConfig::Ins();
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(log_.Contains("GameAssets/GlobalConfig.json"));
  EXPECT_EQ(config->SelectProfile(), nullptr);
  ExpectNoProfileFlags(*config);
  EXPECT_EQ(GlobalConfig::Ins(), config) << "the stand-in is kept, not reported again";
  ASSERT_NE(Profiles::Ins(), nullptr);
  // A missing list still yields a usable object with no profiles, so callers can walk it without a
  // null check.
  EXPECT_TRUE(Profiles::Ins()->profiles.empty());
  ASSERT_NE(ThirdPartyConfig::Ins(), nullptr);
  EXPECT_TRUE(log_.Contains("GameAssets/ThirdPartyConfig.json"));
}

TEST_F(ConfigTest, MissingGlobalConfigSelectsNothingEvenWhenAProfileHasIdZero) {
  // The default selected id is also 0, so a plain id comparison would match this profile. A config
  // whose file is missing must refuse to select, and the verbose flag staying on confirms it.
  assets_.Write("Profiles", R"({"profiles": [{"id": 0, "verboseLog": false}]})");
  auto* config = GlobalConfig::Ins();
  EXPECT_EQ(config->SelectProfile(), nullptr);
  EXPECT_TRUE(config->VerboseLog());
}

TEST_F(ConfigTest, DamagedAssetsNameTheFileAndTheField) {
  struct Case {
    const char* name;
    const char* globalConfig;
    const char* profiles;
    const char* expectedError;  // fragment naming file and field
    bool selected;
  };
  // Damage to the selection itself, or to the structure around the profile, leaves nothing
  // selected; damage to another field costs only that field. The id 4294967303 is 2^32 + 7, so
  // cutting it to 32 bits would give 7 and wrongly match the profile. It has to be rejected as out
  // of range.
  const Case cases[] = {
      {"syntax", R"({"selectedProfileId": 7,)", R"({"profiles": [{"id": 7}]})", "GlobalConfig.json", false},
      {"not an object", R"([1, 2])", R"({"profiles": [{"id": 7}]})", "GlobalConfig.json: the asset", false},
      {"selected id a text", R"({"selectedProfileId": "7"})", R"({"profiles": [{"id": 7}]})",
       "GlobalConfig.json: field \"selectedProfileId\"", false},
      {"selected id too large", R"({"selectedProfileId": 4294967303})", R"({"profiles": [{"id": 7}]})",
       "GlobalConfig.json: field \"selectedProfileId\"", false},
      // A damaged profile field keeps its default (off) and the profile is still selected.
      {"profile flag a number", R"({"selectedProfileId": 7})", R"({"profiles": [{"id": 7, "verboseLog": 0}]})",
       "Profiles.json: field \"profiles[0].verboseLog\"", true},
      {"profile environment unknown", R"({"selectedProfileId": 7})",
       R"({"profiles": [{"id": 7, "environment": "Moon"}]})", "Profiles.json: field \"profiles[0].environment\"",
       true},
      {"profile id a text", R"({"selectedProfileId": 0})", R"({"profiles": [{"id": "7"}]})",
       "Profiles.json: field \"profiles[0]\" is left out", false},
      {"profiles not a list", R"({"selectedProfileId": 7})", R"({"profiles": {"id": 7}})",
       "Profiles.json: field \"profiles\"", false},
      {"profile not an object", R"({"selectedProfileId": 7})", R"({"profiles": [3]})",
       "Profiles.json: field \"profiles[0]\"", false},
      {"profiles syntax", R"({"selectedProfileId": 7})", R"({"profiles": [)", "Profiles.json", false},
      // A damaged setting that is not the selection keeps its default and the profile still applies.
      {"ads switch a text", R"({"selectedProfileId": 7, "adsEnabled": "yes"})", R"({"profiles": [{"id": 7}]})",
       "GlobalConfig.json: field \"adsEnabled\"", true},
      {"language entry damaged", R"({"selectedProfileId": 7, "languages": [{"code": 1}]})",
       R"({"profiles": [{"id": 7}]})", "GlobalConfig.json: field \"languages[0].code\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Application::Reset();
    // Without this, an error left from an earlier row could satisfy the Contains check below.
    log_.Clear();
    assets_.Write("GlobalConfig", c.globalConfig);
    assets_.Write("Profiles", c.profiles);
    auto* config = GlobalConfig::Ins();
    ASSERT_NE(config, nullptr);
    auto selected = config->SelectProfile();
    EXPECT_EQ(selected != nullptr, c.selected);
    if (c.selected) {
      // Off here means the profile's value is in use, because without a selection this flag is on.
      // It also shows that the damaged verboseLog row fell back to off.
      EXPECT_FALSE(config->VerboseLog());
    } else {
      ExpectNoProfileFlags(*config);
    }
    EXPECT_TRUE(log_.Contains(c.expectedError)) << "expected an error containing: " << c.expectedError;
    EXPECT_FALSE(log_.errors().empty());
  }
}

TEST_F(ConfigTest, DamagedFieldKeepsItsDefaultAndTheRestIsRead) {
  // Three fields are unusable: a text for a switch, a fraction for a whole number and a text for a
  // list. Each logs one error, giving the count of 3, and gameId between them still loads.
  assets_.Write("GlobalConfig", R"({"adsEnabled": "no", "targetDPI": 1.5, "gameId": "g1", "languages": "en"})");
  auto* c = GlobalConfig::Ins();
  EXPECT_TRUE(c->adsEnabled);
  EXPECT_EQ(c->targetDPI, 360);
  EXPECT_EQ(c->gameId, "g1");
  EXPECT_TRUE(c->languages.empty());
  EXPECT_EQ(log_.errors().size(), 3u);
}

TEST_F(ConfigTest, ADamagedProfileFieldKeepsItsDefaultAndTheRestOfTheProfileStays) {
  assets_.Write("GlobalConfig", R"({"selectedProfileId": 1})");
  // In profile 1 a text and a number stand where switches belong, and a number where the user id
  // text belongs, which makes the three errors counted at the end. syncDate and leaderboardUrl are
  // well formed and must survive.
  assets_.Write("Profiles", R"({"profiles": [
      {"id": 1, "debugLog": "on", "cheatEnabled": 1, "syncDate": true, "fakeUserId": 5, "leaderboardUrl": "http://127.0.0.1:7"},
      {"id": 2, "debugLog": true}]})");
  auto* profiles = Profiles::Ins();
  ASSERT_EQ(profiles->profiles.size(), 2u);
  auto* config = GlobalConfig::Ins();
  ASSERT_NE(config->SelectProfile(), nullptr);
  EXPECT_FALSE(config->DebugLog()) << "a damaged switch is off, not the no-profile on";
  EXPECT_FALSE(config->CheatEnabled());
  EXPECT_FALSE(config->VerboseLog());
  EXPECT_TRUE(config->SyncDate());
  EXPECT_EQ(config->FakeUserId(), "");
  EXPECT_EQ(config->LeaderboardURL(), "http://127.0.0.1:7");
  // The second profile loads in full, so damage in one entry doesn't stop the reading of the next.
  EXPECT_TRUE(Profiles::Ins()->Find(2)->debugLog);
  EXPECT_TRUE(log_.Contains("Profiles.json: field \"profiles[0].debugLog\""));
  EXPECT_TRUE(log_.Contains("Profiles.json: field \"profiles[0].cheatEnabled\""));
  EXPECT_TRUE(log_.Contains("Profiles.json: field \"profiles[0].fakeUserId\""));
  EXPECT_EQ(log_.errors().size(), 3u);
}

TEST_F(ConfigTest, AProfileWhoseIdDoesNotReadIsLeftOut) {
  assets_.Write("GlobalConfig", R"({"selectedProfileId": 0})");
  // 4294967296 is 2^32, which becomes 0 when cut to 32 bits and would then match the selected id,
  // switching cheats on. The entry is dropped as a whole because a default id of 0 would do the
  // same.
  assets_.Write("Profiles", R"({"profiles": [{"id": 4294967296, "cheatEnabled": true}, {"id": 2}]})");
  auto* profiles = Profiles::Ins();
  ASSERT_EQ(profiles->profiles.size(), 1u);
  // The list closes up after the drop, so index 0 is now the profile with id 2, while the logged
  // "profiles[0]" refers to the position in the file.
  EXPECT_EQ(profiles->profiles[0]->id, 2);
  EXPECT_EQ(GlobalConfig::Ins()->SelectProfile(), nullptr) << "not run as the profile of id 0";
  EXPECT_TRUE(log_.Contains("Profiles.json: field \"profiles[0].id\""));
  EXPECT_TRUE(log_.Contains("Profiles.json: field \"profiles[0]\" is left out"));
}

// ---- languages, generated path, third-party settings ----

TEST_F(ConfigTest, FindLanguageText) {
  // The texts cover two kinds of entry: "English" is shown as plain text, while the TXT_LANG names
  // are looked up as terms in the current language.
  assets_.Write("GlobalConfig", R"({"languages": [
      {"code": "en", "text": "English"}, {"code": "vi", "text": "TXT_LANG_VI"}, {"code": "th", "text": "TXT_LANG_TH"}]})");
  platform::Localization::AddTerm("TXT_LANG_VI", "English", "Vietnamese");
  auto* c = GlobalConfig::Ins();
  EXPECT_EQ(c->FindLanguageText("vi"), "Vietnamese");
  EXPECT_EQ(c->FindLanguageText("th"), "TXT_LANG_TH") << "a term without translation shows as it is";
  // No entry has this code, so the lookup falls back to "English" instead of giving an empty text.
  EXPECT_EQ(c->FindLanguageText("xx"), "English");
  // The same term gets an Arabic translation before the language switches. The text comes back
  // reversed, "abc" as "cba", because the right-to-left fix is applied to it.
  platform::Localization::AddTerm("TXT_LANG_VI", "Arabic", "abc");
  platform::Localization::SetCurrentLanguage("Arabic");
  EXPECT_EQ(c->FindLanguageText("vi"), "cba") << "right-to-left fix on";
}

TEST_F(ConfigTest, GenPathIsCreatedUnderTheDataFolder) {
  const auto path = GlobalConfig::GenPath();
  EXPECT_EQ(path, assets_.root() / "_Game" / "Scripts" / "_gen");
  // The call has the side effect of making the folders; nothing in the test creates them below the
  // temp root.
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(ConfigTest, ThirdPartyConfigReadsLinksAndKeepsServiceSections) {
  // Mixes good and damaged parts: useMaxSDK is a text and adsConfig a list. The first falls back
  // to off and the second to an empty object, each with a logged error, while useAppFlyer beside
  // the damaged switch is kept.
  assets_.Write("ThirdPartyConfig", R"({
      "mobileDefine": {"useAppFlyer": true, "useMaxSDK": "yes"},
      "trackingConfig": {"vendors": ["zelko"]},
      "adsConfig": [],
      "firbaseConfig": {"dynamicLinkDomain": "https://d.example", "dynamicLinkPrefix": "https://d.example/i"}})");
  auto* c = ThirdPartyConfig::Ins();
  EXPECT_TRUE(c->mobileDefine.useAppFlyer);
  EXPECT_FALSE(c->mobileDefine.useMaxSDK);
  EXPECT_FALSE(c->webGLDefine.useFBInstant);
  EXPECT_EQ(c->trackingConfig["vendors"][0], "zelko");
  EXPECT_TRUE(c->adsConfig.is_object() && c->adsConfig.empty());
  // This section is absent from the asset and still gives an empty object, the same shape as the
  // damaged one, so readers can look up keys in either.
  EXPECT_TRUE(c->pushNotiConfig.is_object() && c->pushNotiConfig.empty());
  EXPECT_EQ(c->firbaseConfig.dynamicLinkDomain, "https://d.example");
  EXPECT_EQ(c->firbaseConfig.dynamicLinkPrefix, "https://d.example/i");
  EXPECT_TRUE(log_.Contains("ThirdPartyConfig.json: field \"mobileDefine.useMaxSDK\""));
  EXPECT_TRUE(log_.Contains("ThirdPartyConfig.json: field \"adsConfig\""));
}

// The configuration the game ships: a development profile selected, and a silent release profile.
TEST(ShippedConfig, DevelopmentSelectedAndReleaseSilent) {
  // This test has no fixture, so it sets up its own log capture, root and application state. The
  // capture exists before any asset loads, so the final check for errors covers the loading too.
  test_support::LogCapture log;
  platform::Log::SetEnabled(true);
  platform::Resources::SetRoot({});
  // Drops whatever an earlier test loaded, so that Ins() reads from the root set just above.
  platform::Application::Reset();
  auto* config = GlobalConfig::Ins();
  auto selected = config->SelectProfile();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->name, "Development");
  EXPECT_TRUE(config->VerboseLog());
  EXPECT_TRUE(config->DebugLog());
  // Reset times and the arena season come from the local stand-in's server, as in a release.
  EXPECT_TRUE(config->SyncDate());
  EXPECT_TRUE(config->SyncArena());
  EXPECT_FALSE(config->gameId.empty());
  EXPECT_FALSE(config->googleWebClientId.empty());
  std::shared_ptr<ProfileConfig> release;
  // There is no break, so if several profiles had this name the last one would be checked.
  for (const auto& p : Profiles::Ins()->profiles)
    if (p->name == "Release") release = p;
  ASSERT_NE(release, nullptr);
  EXPECT_FALSE(release->verboseLog);
  EXPECT_FALSE(release->debugLog);
  EXPECT_FALSE(release->cheatEnabled);
  EXPECT_EQ(release->environment, LaunchEnvironment::Live);
  EXPECT_FALSE(ThirdPartyConfig::Ins()->firbaseConfig.dynamicLinkDomain.empty());
  EXPECT_TRUE(log.errors().empty());
  // Leaves no loaded configuration behind for tests that run later in the same process.
  platform::Application::Reset();
}

}  // namespace config_test
