/*
 * Checks how named string settings are read from BuildSettings.json, which is looked up under the
 * current resources root. The settings live in static state that outlasts a single test, so the
 * fixture points the root at its own temporary directory and reloads both before and after each of
 * its tests. A test writes the file, reads values through GetString, and looks in the captured log
 * for what was reported. The last test leaves the fixture out and reads from the default root
 * instead.
 */
#include "platform/BuildSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "support/EngineFixture.h"

using platform::BuildSettings;

namespace {

class BuildSettingsTest : public ::testing::Test {
 protected:
  // The root is changed before the reload, so the test's first read looks in the still empty
  // temporary directory.
  void SetUp() override {
    platform::Resources::SetRoot(dir.path());
    BuildSettings::Reload();
  }
  // This runs before the fixture's members are destroyed, so the root has stopped pointing at the
  // directory by the time it goes.
  void TearDown() override {
    platform::Resources::SetRoot({});
    BuildSettings::Reload();
  }
  // Writing does not reload: a test that has already read a value keeps seeing the old one until
  // it calls Reload or changes the root. A failed ASSERT here leaves this helper, not the test
  // that called it.
  void Write(const std::string& text) {
    ASSERT_TRUE(platform::Files::WriteAllText(dir.path() / "BuildSettings.json", text));
  }
  bool Logged(const std::string& fragment) const { return log.Contains(fragment); }

  test_support::TempDir dir;
  test_support::LogCapture log;
};

TEST_F(BuildSettingsTest, ReadsAFlatObjectOfStrings) {
  Write(R"({"alpha": "one", "beta": "", "gamma": "x y z"})");
  EXPECT_EQ(BuildSettings::GetString("alpha"), "one");
  EXPECT_EQ(BuildSettings::GetString("beta"), "");
  EXPECT_EQ(BuildSettings::GetString("gamma"), "x y z");
  EXPECT_EQ(BuildSettings::GetString("Alpha"), std::nullopt);
  EXPECT_EQ(BuildSettings::GetString("delta"), std::nullopt);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(BuildSettingsTest, LoadsOnceUntilReload) {
  Write(R"({"a": "first"})");  // written before the first read: seen, the load is lazy
  EXPECT_EQ(BuildSettings::GetString("a"), "first");
  Write(R"({"a": "second"})");
  EXPECT_EQ(BuildSettings::GetString("a"), "first");
  BuildSettings::Reload();
  EXPECT_EQ(BuildSettings::GetString("a"), "second");
}

TEST_F(BuildSettingsTest, ANewResourcesRootIsReadAfresh) {
  Write(R"({"a": "first"})");
  EXPECT_EQ(BuildSettings::GetString("a"), "first");
  test_support::TempDir other;
  // The two files differ in their value, so the answer shows which root was read.
  ASSERT_TRUE(platform::Files::WriteAllText(other.path() / "BuildSettings.json", R"({"a": "other"})"));
  platform::Resources::SetRoot(other.path());
  EXPECT_EQ(BuildSettings::GetString("a"), "other");
  platform::Resources::SetRoot(dir.path());
  EXPECT_EQ(BuildSettings::GetString("a"), "first");
}

TEST_F(BuildSettingsTest, TestValuesOverrideUntilReload) {
  Write(R"({"a": "file", "b": "file"})");
  BuildSettings::SetForTesting("a", "test");
  // An empty optional hides a key the file does have, which is different from having no override
  // for it.
  BuildSettings::SetForTesting("b", std::nullopt);
  BuildSettings::SetForTesting("c", "new");
  EXPECT_EQ(BuildSettings::GetString("a"), "test");
  EXPECT_EQ(BuildSettings::GetString("b"), std::nullopt);
  EXPECT_EQ(BuildSettings::GetString("c"), "new");
  BuildSettings::Reload();
  EXPECT_EQ(BuildSettings::GetString("a"), "file");
  EXPECT_EQ(BuildSettings::GetString("b"), "file");
  EXPECT_EQ(BuildSettings::GetString("c"), std::nullopt);
}

TEST_F(BuildSettingsTest, BrokenFilesAreLoggedWithoutTheirContent) {
  struct Case {
    const char* name;
    const char* text;  // each holds the word "hunter2", which must never reach the log
    const char* logged;
  };
  // The first text breaks off inside a string and does not parse; the second parses, but as an
  // array. Both must end in the same message.
  const Case cases[] = {
      {"malformed JSON", R"({"key": "hunter2)", "is not a JSON object"},
      {"not an object", R"(["hunter2"])", "is not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the count of one error below would include the previous case's error.
    log.Clear();
    Write(c.text);
    BuildSettings::Reload();
    EXPECT_EQ(BuildSettings::GetString("key"), std::nullopt);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_FALSE(Logged("hunter2"));
  }
}

TEST_F(BuildSettingsTest, NonStringSettingsAreSkippedByName) {
  Write(R"({"good": "yes", "number": 12345678, "nested": {"secret": "hunter2"}})");
  EXPECT_EQ(BuildSettings::GetString("good"), "yes");
  EXPECT_EQ(BuildSettings::GetString("number"), std::nullopt);
  EXPECT_EQ(BuildSettings::GetString("nested"), std::nullopt);
  // One error for each skipped setting, naming its key but not its value; the valid neighbour is
  // still loaded.
  EXPECT_EQ(log.errors().size(), 2u);
  EXPECT_TRUE(Logged("\"number\""));
  EXPECT_TRUE(Logged("\"nested\""));
  EXPECT_FALSE(Logged("12345678"));
  EXPECT_FALSE(Logged("hunter2"));
}

TEST_F(BuildSettingsTest, AMissingFileIsLoggedOnce) {
  EXPECT_EQ(BuildSettings::GetString("a"), std::nullopt);
  // The failed load counts as the load, so a second read does not try again or log again.
  EXPECT_EQ(BuildSettings::GetString("b"), std::nullopt);
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_TRUE(Logged("BuildSettings.json"));
}

TEST(BuildSettingsShipped, HoldsTheProtectedValueCipherSettings) {
  test_support::LogCapture log;
  platform::Resources::SetRoot({});
  BuildSettings::Reload();
  const auto key = BuildSettings::GetString("safeValueKey");
  const auto iv = BuildSettings::GetString("safeValueIV");
  ASSERT_TRUE(key && iv);
  // Text that does not decode becomes an empty vector, so it fails on its size. 32 bytes is an
  // AES-256 key and 16 bytes one AES block, the sizes Crypto's CBC functions accept.
  EXPECT_EQ(platform::Base64::Decode(*key).value_or(std::vector<uint8_t>{}).size(), 32u);
  EXPECT_EQ(platform::Base64::Decode(*iv).value_or(std::vector<uint8_t>{}).size(), 16u);
  EXPECT_TRUE(log.lines().empty());
  BuildSettings::Reload();
}

}  // namespace
