/*
 * Checks the lookup of player stats and the seeding of the built-in properties. UserPropertyAsset
 * answers FindStat by id and remembers each answer, while UserPropertyDefinition::Init adds the
 * built-ins to its own lists and reports whether it changed them. The last test writes no asset
 * itself, so it depends on the data files already holding what Init would seed.
 */
#include "definitions/UserPropertyAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/DefinitionsFixture.h"

namespace definitions_test {
namespace {

using namespace zelko;

TEST_F(AssetTest, FindStatKeepsEveryAnswerAMissIncluded) {
  WriteAsset("UserPropertyAsset", R"({"properties": {"id": 1, "name": "Player",
    "stats": [{"id": 5, "name": "Level"}, {"id": 5, "name": "LevelTwin"}]}})");
  auto* asset = UserPropertyAsset::Ins();
  // Both entries have id 5 and the first wins. This call and the one for 6 also fill the cache
  // that is tested below.
  auto level = asset->FindStat(5);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->name, "Level");
  EXPECT_EQ(asset->FindStat(6), nullptr);

  // Later changes of the list do not reach ids already asked for.
  auto late = std::make_shared<StatDefinition>("Late");
  late->id = 6;
  asset->properties->stats.push_back(late);
  // With Level gone, LevelTwin is the stat left with id 5, so a fresh search would return it;
  // getting level back shows the remembered answer.
  asset->properties->stats.erase(asset->properties->stats.begin());
  EXPECT_EQ(asset->FindStat(6), nullptr) << "a cached miss stays a miss";
  EXPECT_EQ(asset->FindStat(5), level);
  // The list shares this object, so its last stat now has id 7, which has not been asked for yet.
  late->id = 7;
  EXPECT_EQ(asset->FindStat(7), late) << "a new id is looked up";
  EXPECT_TRUE(log_.errors().empty());
}

TEST(UserProperties, InitSeedsTheBuiltInsOnceInOrder) {
  UserPropertyDefinition properties;
  ASSERT_TRUE(properties.Init());

  ASSERT_EQ(properties.stats.size(), 1u);
  const auto& vip = *properties.stats[0];
  EXPECT_EQ(vip.name, UserPropertyDefinition::kVip);
  EXPECT_EQ(vip.name, "Vip");
  EXPECT_EQ(vip.displayName, "Vip");
  EXPECT_EQ(vip.type, StatValueType::Int);
  EXPECT_EQ(vip.initValue, StatValue(0));
  EXPECT_TRUE(vip.safe);
  EXPECT_FALSE(vip.deletable);

  struct Expected {
    const char* name;
    bool sync;
    std::string init;
  };
  const std::vector<Expected> attributes{{"UserId", false, ""}, {"Name", true, ""}, {"Language", true, "English"}};
  ASSERT_EQ(properties.attributes.size(), attributes.size());
  for (size_t i = 0; i < attributes.size(); ++i) {
    const auto& a = *properties.attributes[i];
    SCOPED_TRACE(attributes[i].name);
    EXPECT_EQ(a.name, attributes[i].name);
    EXPECT_EQ(a.displayName, attributes[i].name);
    EXPECT_EQ(a.type, AttributeType::String);
    EXPECT_EQ(a.sync, attributes[i].sync);
    EXPECT_FALSE(a.deletable);
    EXPECT_EQ(a.initValue.AsString(), attributes[i].init);
  }
  // Wrapped in std::string because EXPECT_EQ on two C strings compares addresses, not text.
  EXPECT_EQ(std::string(UserPropertyDefinition::kName), "Name");
  EXPECT_EQ(std::string(UserPropertyDefinition::kUserId), "UserId");
  EXPECT_EQ(std::string(UserPropertyDefinition::kLanguage), "Language");
  EXPECT_EQ(properties.propertyDefinitions.size(), 4u) << "the editing view is rebuilt";

  // Copied because vip refers to the object in the list; comparing through it would not notice an
  // id changed in place.
  const int32_t vipId = vip.id;
  EXPECT_FALSE(properties.Init()) << "a second Init changes nothing";
  EXPECT_EQ(properties.stats.size(), 1u);
  EXPECT_EQ(properties.stats[0]->id, vipId);
  EXPECT_EQ(properties.attributes.size(), 3u);
}

class ShippedAssets : public test_support::EngineTest {};

TEST_F(ShippedAssets, TheUserPropertiesHoldTheBuiltIns) {
  auto* asset = UserPropertyAsset::Ins();
  ASSERT_NE(asset->properties, nullptr);
  auto vip = asset->properties->FindStat("Vip");
  ASSERT_NE(vip, nullptr);
  EXPECT_TRUE(vip->safe);
  EXPECT_EQ(asset->FindStat(vip->id), vip);
  for (const char* name : {"UserId", "Name", "Language"}) EXPECT_NE(asset->properties->FindAttribute(name), nullptr) << name;
  EXPECT_FALSE(asset->properties->FindAttribute("UserId")->sync);
  EXPECT_EQ(asset->properties->FindAttribute("Language")->initValue.AsString(), "English");
  EXPECT_TRUE(log_.errors().empty());
}

}  // namespace
}  // namespace definitions_test
