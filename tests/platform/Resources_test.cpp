/*
 * Checks how JSON files under a root folder become typed assets. Resources::Load finds the file by
 * its path, takes the type name from "$type" or else from the last path segment, and has the type
 * registry build the object through the type's from_json. The fixture gives each test its own root
 * folder and registers the types it needs, since root and registry are shared by the whole
 * process. A missing file gives null silently, while bad content gives null and one logged error.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

namespace resources_test {

struct Tuning : platform::Asset {
  int speed = 0;
  std::string label;
};
// The generated from_json reads each field with at(), so a missing field throws; the "no speed"
// case below relies on that.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Tuning, speed, label)

struct Boosted : Tuning {
  int extra = 0;
};
void from_json(const nlohmann::json& j, Boosted& b) {
  // The cast picks the overload for Tuning. Without it the call would choose this same function
  // and never end.
  from_json(j, static_cast<Tuning&>(b));
  b.extra = j.at("extra").get<int>();
}

struct StaticAsset : platform::Asset {};
void from_json(const nlohmann::json&, StaticAsset&) {}
// Its constructor runs at static initialisation, before any test, so this type needs no
// registration in a fixture.
const platform::AssetTypeRegistrar<StaticAsset> kRegistrar("resources_test.StaticAsset");

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "GameAssets");
    platform::Resources::SetRoot(dir_.path());
    platform::AssetTypes::Register<Tuning>("Tuning");
    platform::AssetTypes::Register<Boosted>("Boosted");
  }
  // An empty path brings back the default root, so later tests don't look into a removed folder.
  void TearDown() override { platform::Resources::SetRoot({}); }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before a Load. Writing the same name again replaces the old text.
    std::ofstream(dir_.path() / "GameAssets" / (name + ".json")) << text;
  }
  test_support::TempDir dir_;
};

TEST_F(ResourcesTest, LoadsByPathWithTypeFromLastSegment) {
  Write("Tuning", R"({"speed": 3, "label": "fast"})");
  test_support::LogCapture log;
  auto asset = platform::Resources::Load("GameAssets/Tuning");
  ASSERT_NE(asset, nullptr);
  // The untyped Load gives a plain Asset, so the cast proves which type was built.
  auto* tuning = dynamic_cast<Tuning*>(asset.get());
  ASSERT_NE(tuning, nullptr);
  EXPECT_EQ(tuning->speed, 3);
  EXPECT_EQ(tuning->label, "fast");
  EXPECT_EQ(tuning->name(), "Tuning");
  EXPECT_TRUE(log.lines().empty());
  // Every load is a fresh object.
  auto again = platform::Resources::Load<Tuning>("GameAssets/Tuning");
  ASSERT_NE(again, nullptr);
  // The first asset is still held, so its address can't have been used again for the second.
  EXPECT_NE(again.get(), asset.get());
  EXPECT_NE(again->GetInstanceID(), asset->GetInstanceID());
}

TEST_F(ResourcesTest, DollarTypeChoosesTheType) {
  // "Special" is no registered type, so the load works only through "$type"; the asset's name
  // still comes from the path.
  Write("Special", R"({"$type": "Boosted", "speed": 1, "label": "x", "extra": 9})");
  auto asset = platform::Resources::Load<Boosted>("GameAssets/Special");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->extra, 9);
  EXPECT_EQ(asset->name(), "Special");
  EXPECT_NE(platform::Resources::Load<Tuning>("GameAssets/Special"), nullptr) << "a Boosted is a Tuning";
}

TEST_F(ResourcesTest, MissingFileIsSilent) {
  test_support::LogCapture log;
  EXPECT_EQ(platform::Resources::Load("GameAssets/Tuning"), nullptr);
  EXPECT_EQ(platform::Resources::Load<Tuning>("GameAssets/Nothing"), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ResourcesTest, BadContentIsLoggedAndGivesNothing) {
  struct Case { const char* file; const char* text; std::vector<std::string> mentions; };
  const Case cases[] = {
      {"Tuning", R"({"speed": 3,)", {"Tuning.json", "parse"}},
      {"Tuning", R"({"speed": "fast", "label": ""})", {"Tuning", "type_error"}},
      {"Tuning", R"({"label": "no speed"})", {"Tuning", "speed"}},
      {"Mystery", R"({"speed": 1})", {"Mystery", "unknown"}},
      {"Typed", R"({"$type": 5})", {"Typed.json", "$type"}},
      {"Odd", R"({"$type": "NoSuchType"})", {"NoSuchType"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Write(c.file, c.text);
    // Made anew in each round, so the single error counted below belongs to this case alone.
    test_support::LogCapture log;
    EXPECT_EQ(platform::Resources::Load(std::string("GameAssets/") + c.file), nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    for (const auto& word : c.mentions) EXPECT_NE(log.errors()[0].find(word), std::string::npos) << log.errors()[0];
  }
}

TEST_F(ResourcesTest, TypedLoadOfAnotherTypeIsLogged) {
  // The content is valid for a Tuning, so the one error comes from asking for a Boosted, which a
  // Tuning is not.
  Write("Tuning", R"({"speed": 3, "label": ""})");
  test_support::LogCapture log;
  EXPECT_EQ(platform::Resources::Load<Boosted>("GameAssets/Tuning"), nullptr);
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("Boosted"), std::string::npos);
}

TEST_F(ResourcesTest, RootDefaultsToTheBuildAssets) {
  EXPECT_EQ(platform::Resources::Root(), dir_.path());
  platform::Resources::SetRoot({});
  EXPECT_EQ(platform::Resources::Root(), std::filesystem::path(ZELKO_ASSETS_DIR));
}

TEST(AssetTypes, RegistryCreatesAndReportsErrors) {
  EXPECT_TRUE(platform::AssetTypes::IsRegistered("resources_test.StaticAsset")) << "registered at static init";
  EXPECT_NE(platform::AssetTypes::Create("resources_test.StaticAsset", nlohmann::json::object()), nullptr);
  EXPECT_FALSE(platform::AssetTypes::IsRegistered("resources_test.None"));

  // The exception must not leave Create: it becomes null and an error that holds both the type
  // name and the exception's text.
  platform::AssetTypes::RegisterFactory("resources_test.Throws", [](const nlohmann::json&) -> std::shared_ptr<platform::Asset> {
    throw std::runtime_error("bad record");
  });
  test_support::LogCapture log;
  EXPECT_EQ(platform::AssetTypes::Create("resources_test.Throws", {}), nullptr);
  EXPECT_EQ(platform::AssetTypes::Create("resources_test.None", {}), nullptr);
  // An empty name with no factory is refused with an error of its own, the third after the two
  // failed creates.
  platform::AssetTypes::RegisterFactory("", nullptr);
  ASSERT_EQ(log.errors().size(), 3u);
  EXPECT_NE(log.errors()[0].find("resources_test.Throws"), std::string::npos);
  EXPECT_NE(log.errors()[0].find("bad record"), std::string::npos);
  EXPECT_NE(log.errors()[1].find("resources_test.None"), std::string::npos);
}

}  // namespace resources_test
