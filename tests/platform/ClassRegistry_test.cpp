/*
 * Checks a registry that makes objects from a module name and a class name. Entries come in two
 * ways: through registrar objects at namespace scope, which are there before a test starts, and
 * through Register calls with a factory inside a test. The registry is shared by the tests and
 * entries are not removed, so each test that registers something uses a module name of its own.
 * Failures show up as a null result plus a logged error, not as an exception.
 */
#include "platform/ClassRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/EngineFixture.h"

namespace class_registry_test {

struct Widget : platform::Object {
  int value = 1;
};
struct OtherWidget : platform::Object {};
// Both registrars use the same class name on purpose: the module must be enough to tell the two
// types apart.
const platform::ClassRegistrar<Widget> kWidget("test_alpha", "ui.Widget");
const platform::ClassRegistrar<OtherWidget> kOther("test_beta", "ui.Widget");

using platform::ClassRegistry;

TEST(ClassRegistry, CreatesRegisteredClassesPerModule) {
  auto a = ClassRegistry::Create("test_alpha", "ui.Widget");
  auto b = ClassRegistry::Create("test_alpha", "ui.Widget");
  ASSERT_NE(std::dynamic_pointer_cast<Widget>(a), nullptr);
  EXPECT_NE(a, b) << "a new object per call";
  // The same name in another module is another class.
  EXPECT_NE(std::dynamic_pointer_cast<OtherWidget>(ClassRegistry::Create("test_beta", "ui.Widget")), nullptr);
  EXPECT_TRUE(ClassRegistry::IsRegistered("test_alpha", "ui.Widget"));
  EXPECT_FALSE(ClassRegistry::IsRegistered("test_alpha", "ui.Other"));
}

TEST(ClassRegistry, ListsModulesAndClassesSorted) {
  // Other code linked into the program may register modules too, so this looks for its own names
  // instead of comparing the whole list.
  auto modules = ClassRegistry::Modules();
  EXPECT_TRUE(std::is_sorted(modules.begin(), modules.end()));
  EXPECT_NE(std::find(modules.begin(), modules.end(), "test_alpha"), modules.end());
  EXPECT_NE(std::find(modules.begin(), modules.end(), "test_beta"), modules.end());
  // Registered in reverse order, so the sorted result cannot come from insertion order.
  ClassRegistry::Register("test_gamma", "b.Second", [] { return std::make_shared<Widget>(); });
  ClassRegistry::Register("test_gamma", "a.First", [] { return std::make_shared<Widget>(); });
  EXPECT_EQ(ClassRegistry::Classes("test_gamma"), (std::vector<std::string>{"a.First", "b.Second"}));
  EXPECT_TRUE(ClassRegistry::Classes("test_none").empty());
}

TEST(ClassRegistry, ReRegisteringReplaces) {
  ClassRegistry::Register("test_delta", "X", [] { return std::make_shared<Widget>(); });
  // The second factory makes another type, so the cast below shows which one was kept.
  ClassRegistry::Register("test_delta", "X", [] { return std::make_shared<OtherWidget>(); });
  EXPECT_NE(std::dynamic_pointer_cast<OtherWidget>(ClassRegistry::Create("test_delta", "X")), nullptr);
}

TEST(ClassRegistry, FailuresAreLoggedAndGiveNothing) {
  ClassRegistry::Register("test_eps", "Throws", []() -> std::shared_ptr<platform::Object> {
    throw std::runtime_error("constructor failed");
  });
  ClassRegistry::Register("test_eps", "Null", [] { return std::shared_ptr<platform::Object>(); });
  // Capturing starts after the two registrations, so the log holds just what the failing calls
  // below write.
  test_support::LogCapture log;
  EXPECT_EQ(ClassRegistry::Create("test_none", "ui.Widget"), nullptr);
  EXPECT_EQ(ClassRegistry::Create("test_alpha", "ui.Nothing"), nullptr);
  EXPECT_EQ(ClassRegistry::Create("test_eps", "Throws"), nullptr);
  EXPECT_EQ(ClassRegistry::Create("test_eps", "Null"), nullptr);
  // A null factory is refused when it is registered, whereas one that returns null is accepted and
  // fails at Create.
  ClassRegistry::Register("test_eps", "Empty", nullptr);
  EXPECT_FALSE(ClassRegistry::IsRegistered("test_eps", "Empty"));
  const auto errors = log.errors();
  // Four failed Create calls and one refused Register, logged in call order; the indexes below
  // depend on that order.
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_NE(errors[0].find("test_none"), std::string::npos);
  EXPECT_NE(errors[1].find("ui.Nothing"), std::string::npos);
  EXPECT_NE(errors[2].find("constructor failed"), std::string::npos);
}

}  // namespace class_registry_test
