/*
 * Checks two singleton bases against the test engine: one whose instance is a component in a
 * scene, one whose instance is read from a JSON asset. The scene tests call Ins() around scene
 * loads and destruction and compare the pointers it returns. The asset tests write Tuning.json
 * under the fixture's directory, make that directory the resource root and count Init calls in a
 * static.
 */
#include "core/util/Singleton.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "platform/Scene.h"
#include "support/EngineFixture.h"

namespace zelko_test {

struct Service : zelko::SingletonMono<Service> {
  int value = 0;
};

struct Placed : zelko::SingletonMono<Placed> {};

class SceneSingleton : public test_support::EngineTest {
 protected:
  static void SetUpTestSuite() {
    platform::SceneManager::RegisterScene("SingletonA", [] { platform::GameObject::Create("A"); });
    platform::SceneManager::RegisterScene("SingletonB", [] { platform::GameObject::Create("B"); });
  }
};

TEST_F(SceneSingleton, MadeOnDemandAtRootAndKeptAcrossSceneLoads) {
  platform::SceneManager::LoadScene("SingletonA");
  auto* first = Service::Ins();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "(Singleton) zelko_test.Service");
  EXPECT_EQ(first->gameObject()->parent(), nullptr);
  first->value = 5;
  EXPECT_EQ(Service::Ins(), first);
  platform::SceneManager::LoadScene("SingletonB");
  EXPECT_EQ(Service::Ins(), first);
  EXPECT_EQ(Service::Ins()->value, 5);
}

TEST_F(SceneSingleton, PlacedInstanceIsFoundAndChildIsNotKept) {
  platform::SceneManager::LoadScene("SingletonA");
  auto* parent = platform::GameObject::Create("Holder");
  auto* placed = platform::GameObject::Create("Placed", parent)->AddComponent<Placed>();
  EXPECT_EQ(Placed::Ins(), placed);
  Step();
  EXPECT_NE(placed->gameObject()->scene()->name(), "DontDestroyOnLoad");
  // Taken before the load, because the raw pointer can't be tested once its object is destroyed.
  platform::Ref<Placed> ref(placed);
  platform::SceneManager::LoadScene("SingletonB");
  EXPECT_FALSE(ref) << "a child singleton does not survive the load";
  EXPECT_EQ(Placed::Ins(), nullptr) << "its destruction marks the app as quitting for that type";
}

TEST_F(SceneSingleton, SecondPlacedInstanceStaysButIsNotTheSingleton) {
  auto* a = platform::GameObject::Create("One")->AddComponent<Placed>();
  auto* b = platform::GameObject::Create("Two")->AddComponent<Placed>();
  Step();
  EXPECT_EQ(Placed::Ins(), a);
  EXPECT_FALSE(b->IsDestroyed());
}

TEST_F(SceneSingleton, AfterDestructionInsDoesNotCreateAnother) {
  auto* s = Service::Ins();
  // From here s dangles, so the later checks go through the type and the object's name.
  platform::DestroyImmediate(s->gameObject());
  EXPECT_EQ(Service::Ins(), nullptr);
  EXPECT_EQ(platform::GameObject::Find("(Singleton) zelko_test.Service"), nullptr);
  platform::Application::Reset();
  EXPECT_NE(Service::Ins(), nullptr) << "a fresh engine starts over";
}

struct Tuning : zelko::SingletonScriptObject<Tuning> {
  int speed = 0;
  int inits = 0;
  // Static, so it adds up over the separate objects a reload makes; it also outlives a test, hence
  // the zeroing in SetUp.
  static inline int total_inits = 0;

 private:
  friend class zelko::SingletonScriptObject<Tuning>;
  void Init() {
    ++inits;
    ++total_inits;
  }
};
// Has to stay in the namespace of Tuning, where the JSON library finds it by argument-dependent
// lookup. An object without the key gives speed 0.
void from_json(const nlohmann::json& j, Tuning& t) { t.speed = j.value("speed", 0); }

class AssetSingleton : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Saved before SetRoot replaces it, since TearDown has to put it back for later tests.
    old_root_ = platform::Resources::Root();
    std::filesystem::create_directories(dir_.path() / "GameAssets");
    platform::Resources::SetRoot(dir_.path());
    platform::AssetTypes::Register<Tuning>("Tuning");
    Tuning::total_inits = 0;
  }
  void TearDown() override {
    platform::Resources::SetRoot(old_root_);
    EngineTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the asset is complete before the
  // next Ins(). Opening truncates, so a second Write replaces the first.
  void Write(int speed) { std::ofstream(dir_.path() / "GameAssets" / "Tuning.json") << "{\"speed\": " << speed << "}"; }
  std::filesystem::path old_root_;
};

TEST_F(AssetSingleton, LoadsOnceAndInitsOnce) {
  Write(3);
  auto* t = Tuning::Ins();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->speed, 3);
  EXPECT_EQ(Tuning::Ins(), t);
  EXPECT_EQ(Tuning::total_inits, 1);
}

TEST_F(AssetSingleton, ReloadReadsAFreshAssetAndInitsAgain) {
  Write(3);
  Tuning::Ins();
  Write(9);
  Tuning::Reload();
  EXPECT_EQ(Tuning::Ins()->speed, 9);
  EXPECT_EQ(Tuning::total_inits, 2);
}

TEST_F(AssetSingleton, MissingAssetGivesNoneAndIsRetried) {
  // The failed lookup must not be remembered: the same call succeeds below once the asset exists.
  EXPECT_EQ(Tuning::Ins(), nullptr);
  EXPECT_TRUE(log_.lines().empty());
  Write(4);
  ASSERT_NE(Tuning::Ins(), nullptr);
  EXPECT_EQ(Tuning::Ins()->speed, 4);
}

}  // namespace zelko_test
