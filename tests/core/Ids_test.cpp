/*
 * Pins how the id types convert, compare, hash and pass through JSON. Two-field ids join a scope,
 * such as a group, with their own id, and -1 stands for none in either field. Ids compare by
 * value, except IAPPackageId, which is held by shared_ptr and compared by identity. Unusable JSON
 * numbers become -1 and are logged.
 */
#include "core/util/Ids.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "support/EngineFixture.h"

namespace {

int32_t TakesInt(int32_t v) { return v; }
// Called with a plain 5 below, which compiles only while the constructor from an integer stays
// implicit.
int32_t TakesCurrency(CurrencyId id) { return id.id; }

TEST(Ids, ConvertBothWays) {
  // A single integer fills the own id and leaves the scope at -1.
  const ItemId item = 7;
  EXPECT_EQ(item.definitionId, -1);
  EXPECT_EQ(item.id, 7);
  EXPECT_EQ(static_cast<int32_t>(item), 7);
  EXPECT_EQ(TakesInt(item), 7);
  EXPECT_EQ(TakesCurrency(5), 5);

  // The conversion to an integer drops the scope: (2, 5) gives 5.
  EXPECT_EQ(TakesInt(TutorialStepId(2, 5)), 5);
  EXPECT_EQ(TutorialStepId(9).tutorialId, -1);
  EXPECT_EQ(SpinItemId(4).spinId, -1);
  EXPECT_EQ(QuestGroupId(3).groupId, 3);
  EXPECT_EQ(AchievementGroupId(8), 8);
  static_assert(std::is_trivially_copyable_v<QuestId>);
  // Being a static_assert, this also requires construction and comparison to work at compile time.
  static_assert(CurrencyId(4) == 4);
}

TEST(Ids, TextsAreTheOwnIdScopes) {
  EXPECT_EQ(QuestGroupId(3).ToString(), "3");
  EXPECT_EQ(QuestId(3, 12).ToString(), "12");
  EXPECT_EQ(CurrencyId(-1).ToString(), "-1");
  EXPECT_EQ(FeatureId(42).ToString(), "42");
}

TEST(Ids, EqualityComparesAllFieldsAndIntegersTheOwnId) {
  EXPECT_EQ(QuestId(3, 12), QuestId(3, 12));
  EXPECT_NE(QuestId(3, 12), QuestId(4, 12));
  // QuestId(12) has group -1, so it differs from (3, 12), although both equal the integer 12.
  // Comparing with an integer ignores the group.
  EXPECT_NE(QuestId(12), QuestId(3, 12));
  EXPECT_TRUE(QuestId(3, 12) == 12);
  EXPECT_TRUE(12 == QuestId(3, 12));
  EXPECT_TRUE(CurrencyId(2) != 3);
  EXPECT_TRUE(CurrencyId(2) < 3);

  // (1, 5) and (2, 5) are two entries because the group counts; the repeated (1, 5) is dropped.
  std::unordered_set<QuestId> quests{QuestId(1, 5), QuestId(2, 5), QuestId(1, 5)};
  EXPECT_EQ(quests.size(), 2u);
  std::unordered_set<CurrencyId> currencies{1, 2, 1};
  EXPECT_EQ(currencies.size(), 2u);
}

TEST(Ids, PackageIdsAreHeldByReference) {
  const auto a = IAPPackageId::From(4);
  const auto b = IAPPackageId::From(4);
  EXPECT_NE(a, b);
  // From makes a new object each time, and comparing the objects themselves is still by identity:
  // equal fields are not enough.
  EXPECT_FALSE(*a == *b);
  EXPECT_TRUE(*a == *a);
  EXPECT_EQ(a->groupId, b->groupId);
  EXPECT_EQ(a->id, b->id);
  EXPECT_EQ(a->groupId, -1);
  EXPECT_EQ(static_cast<int32_t>(*a), 4);
  EXPECT_TRUE(*a == 4);  // against an integer: the own id
  EXPECT_EQ(a->ToString(), "4");
}

TEST(IdsJson, OneFieldIdsArePlainIntegers) {
  EXPECT_EQ(nlohmann::json(CurrencyId(3)), nlohmann::json(3));
  EXPECT_EQ(nlohmann::json::parse("12").get<ShopId>(), ShopId(12));
  // Reading also takes an object with the field name.
  EXPECT_EQ(nlohmann::json::parse(R"({"groupId": 6})").get<QuestGroupId>(), QuestGroupId(6));
  EXPECT_EQ(nlohmann::json::parse("[1, 2]").get<std::vector<UserStatId>>(), (std::vector<UserStatId>{1, 2}));
}

TEST(IdsJson, TwoFieldIdsUseTheirFieldNames) {
  EXPECT_EQ(nlohmann::json(QuestId(3, 12)), nlohmann::json::parse(R"({"groupId": 3, "id": 12})"));
  EXPECT_EQ(nlohmann::json(TutorialStepId(1, 2)), nlohmann::json::parse(R"({"tutorialId": 1, "stepId": 2})"));
  EXPECT_EQ(nlohmann::json::parse(R"({"definitionId": 4, "id": 9})").get<ItemId>(), ItemId(4, 9));
  // A bare number is the own id and leaves the scope at -1, as does an object without the scope
  // field.
  EXPECT_EQ(nlohmann::json::parse("9").get<ItemId>(), ItemId(-1, 9));
  EXPECT_EQ(nlohmann::json::parse(R"({"id": 9})").get<SpinItemId>(), SpinItemId(-1, 9));

  const auto pkg = nlohmann::json::parse(R"({"groupId": 2, "id": 7})").get<std::shared_ptr<IAPPackageId>>();
  ASSERT_NE(pkg, nullptr);
  EXPECT_EQ(pkg->groupId, 2);
  EXPECT_EQ(pkg->id, 7);
  EXPECT_EQ(nlohmann::json(pkg), nlohmann::json::parse(R"({"groupId": 2, "id": 7})"));
  // A JSON null and a null pointer stand for each other in both directions.
  EXPECT_EQ(nlohmann::json(nullptr).get<std::shared_ptr<IAPPackageId>>(), nullptr);
  EXPECT_EQ(nlohmann::json(std::shared_ptr<IAPPackageId>()), nlohmann::json(nullptr));
  EXPECT_EQ(nlohmann::json(5).get<std::shared_ptr<IAPPackageId>>()->groupId, -1);
}

TEST(IdsJson, BadValuesAreLoggedAsNone) {
  test_support::LogCapture log;
  EXPECT_EQ(nlohmann::json("x").get<CurrencyId>(), CurrencyId(-1));
  EXPECT_EQ(nlohmann::json(1.5).get<ChestId>(), ChestId(-1));
  EXPECT_EQ(nlohmann::json(int64_t{1} << 40).get<ActionId>(), ActionId(-1));
  // Fields fail one by one: the bad group becomes -1 while the id 3 is kept. Each of the four
  // reads so far logs one error.
  EXPECT_EQ(nlohmann::json::parse(R"({"groupId": "a", "id": 3})").get<QuestId>(), QuestId(-1, 3));
  EXPECT_EQ(log.errors().size(), 4u);
  // A float without a fraction is accepted and adds no error.
  EXPECT_EQ(nlohmann::json(2.0).get<ChestId>(), ChestId(2));
  EXPECT_EQ(log.errors().size(), 4u);
}

TEST(IdsJson, AnUnsignedValueBeyondTheIdIsNoId) {
  test_support::LogCapture log;
  // The largest unsigned 64-bit value is -1 when read as a signed one.
  EXPECT_EQ(nlohmann::json::parse("18446744073709551615").get<CurrencyId>(), CurrencyId(-1));
  // One above the largest 32-bit value, so it must be refused and not wrapped to a negative id.
  EXPECT_EQ(nlohmann::json::parse("2147483648").get<ShopId>(), ShopId(-1));
  EXPECT_EQ(nlohmann::json::parse(R"({"groupId": 18446744073709551615, "id": 3})").get<QuestId>(), QuestId(-1, 3));
  EXPECT_EQ(nlohmann::json::parse(R"({"definitionId": 4, "id": 18446744073709551615})").get<ItemId>(), ItemId(4, -1));
  // The log tells a refusal from a wrap: the largest unsigned value would also turn into -1 by a
  // plain cast, but without an error.
  EXPECT_EQ(log.errors().size(), 4u);
  EXPECT_EQ(nlohmann::json::parse("2147483647").get<ShopId>(), ShopId(2147483647));
  EXPECT_EQ(log.errors().size(), 4u);
}

}  // namespace
