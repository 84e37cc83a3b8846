/*
 * Checks how ClassFactoryHelper creates objects from registered class names and finds a module
 * from a fragment of its name. The fixture registers three classes under the modules "game" and
 * "zelko" before each test, and the tests look those names up, so their results depend on that
 * registration. Logging is off while a test runs and is switched on again in TearDown.
 */
#include "core/util/ClassFactoryHelper.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "platform/ClassRegistry.h"
#include "platform/Log.h"

namespace {

struct FactoryItemBase : platform::Object {
  virtual int Kind() const { return 0; }
};
struct FactoryCoin : FactoryItemBase {
  int Kind() const override { return 1; }
};
// Has no FactoryItemBase in its bases, so a request for that type finds the class by name but
// can't cast the object it makes.
struct FactoryOther : platform::Object {};

class ClassFactoryHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClassRegistry::Register("game", "ClassFactoryHelperTest.Coin", [] { return std::make_shared<FactoryCoin>(); });
    platform::ClassRegistry::Register("game", "ClassFactoryHelperTest.Other",
                                      [] { return std::make_shared<FactoryOther>(); });
    // Makes the same type as the Coin entry, so the null result for this name comes from its
    // module alone.
    platform::ClassRegistry::Register("zelko", "ClassFactoryHelperTest.Framework",
                                      [] { return std::make_shared<FactoryCoin>(); });
    platform::Log::SetEnabled(false);  // the registry logs the misses
  }
  void TearDown() override { platform::Log::SetEnabled(true); }
};

TEST_F(ClassFactoryHelperTest, CreatesTheGamesClassesByName) {
  auto item = ClassFactoryHelper::CreateInstance<FactoryItemBase>("ClassFactoryHelperTest.Coin");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Kind(), 1);
  // The first object is still held here, so its address can't be reused and a different pointer
  // proves a new instance.
  EXPECT_NE(item, ClassFactoryHelper::CreateInstance<FactoryItemBase>("ClassFactoryHelperTest.Coin"));
}

TEST_F(ClassFactoryHelperTest, UnknownOrFrameworkNamesGiveNull) {
  EXPECT_EQ(ClassFactoryHelper::CreateInstance<FactoryItemBase>("ClassFactoryHelperTest.Missing"), nullptr);
  EXPECT_EQ(ClassFactoryHelper::CreateInstance<FactoryItemBase>("ClassFactoryHelperTest.Framework"), nullptr);
}

TEST_F(ClassFactoryHelperTest, WrongTypeRaisesBadCast) {
  EXPECT_THROW(ClassFactoryHelper::CreateInstance<FactoryItemBase>("ClassFactoryHelperTest.Other"), std::bad_cast);
}

TEST_F(ClassFactoryHelperTest, FindsModulesByPartOfTheirName) {
  EXPECT_EQ(ClassFactoryHelper::GetAssemblyNameContainingType("gam"), "game");
  // "elk" lies inside "zelko", so the match isn't limited to the start of the name.
  EXPECT_EQ(ClassFactoryHelper::GetAssemblyNameContainingType("elk"), "zelko");
  EXPECT_EQ(ClassFactoryHelper::GetAssemblyNameContainingType("no-such-module"), std::nullopt);
}

}  // namespace
