/*
 * Exercises the object pools through the static PoolSystem calls, then looks into the pool's own
 * lists to see what happened. RequireObject takes a template and hands out a copy, which moves
 * from freeObjects to requiredObjects; ReturnObject, or just switching the copy off, makes it
 * available again. Pools are found by the template's instance ID, while templateObjectMaps leads
 * from a handed-out copy back to its template. Checks on objects that were destroyed follow a
 * Step(), so that pending destruction has run.
 */
#include "core/util/PoolSystem.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/Scene.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace zelko_test {

using platform::GameObject;
using platform::Vector3;
using zelko::Pool;
using zelko::PoolSystem;

struct Icon : platform::Cloneable<Icon> {
  int kind = 0;
  int enables = 0;
  void OnEnable() override { ++enables; }
};

class PoolSystemTest : public test_support::EngineTest {
 protected:
  GameObject* MakeTemplate(const std::string& name) {
    auto* t = platform::ObjectTemplates::Create(name);
    // The value differs from the field's default of 0, so finding 3 on a copy shows that cloning
    // carried the component's state over, not just its type.
    t->AddComponent<Icon>()->kind = 3;
    return t;
  }
  // Looks the pool up without creating one, so null means that the template has no pool at the
  // moment. The pointer is borrowed from the map entry and must not be used after ReleasePool has
  // removed that entry.
  static Pool* PoolOf(GameObject* t) {
    auto& pools = PoolSystem::Ins()->pools;
    auto it = pools.find(t->GetInstanceID());
    return it == pools.end() ? nullptr : it->second.get();
  }
};

TEST_F(PoolSystemTest, TheFirstRequirePreloadsAContainerOfInactiveCopies) {
  auto* coin = MakeTemplate("Coin");
  auto* obj = PoolSystem::RequireObject(coin);
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(obj->activeSelf());
  EXPECT_EQ(obj->GetComponent<Icon>()->kind, 3);

  auto* container = obj->parent();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->name(), "Coins");
  EXPECT_EQ(container->parent(), PoolSystem::Ins()->gameObject());
  EXPECT_EQ(container->transform().position(), Pool::s_initPosition);
  EXPECT_EQ(obj->transform().position(), Pool::s_initPosition);
  // The default batch is five copies: one is handed out active, and the other four wait switched
  // off in the free list.
  ASSERT_EQ(container->children().size(), 5u);
  int inactive = 0;
  for (auto& child : container->children()) inactive += child->activeSelf() ? 0 : 1;
  EXPECT_EQ(inactive, 4);
  auto* pool = PoolOf(coin);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->freeObjects.size(), 4u);
  EXPECT_EQ(pool->requiredObjects.size(), 1u);
  EXPECT_EQ(PoolSystem::templateObjectMaps.at(obj->GetInstanceID()).get(), coin);
  // The template has no RectTransform, so it gets the plain pool and the cast must fail. The UI
  // test below covers the other case.
  EXPECT_EQ(dynamic_cast<zelko::RectTransformPool*>(pool), nullptr);
}

TEST_F(PoolSystemTest, DeactivatedObjectsAreReclaimedBeforeNewOnesAreMade) {
  auto* coin = MakeTemplate("Coin");
  std::vector<GameObject*> out;
  // Five requests use up exactly one default batch. The free list is then empty, and the next
  // request has to reclaim a copy or make new ones.
  for (int i = 0; i < 5; ++i) out.push_back(PoolSystem::RequireObject(coin));
  auto* pool = PoolOf(coin);
  EXPECT_TRUE(pool->freeObjects.empty());
  auto* container = out[0]->parent();

  // Moved away by its user, then simply switched off.
  out[2]->SetParent(nullptr);
  out[2]->transform().localPosition = {7, 7, 7};
  // Nobody calls ReturnObject here. The next RequireObject has to notice by itself that a required
  // copy is inactive.
  out[2]->SetActive(false);
  auto* again = PoolSystem::RequireObject(coin);
  EXPECT_EQ(again, out[2]);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(again->parent(), container);
  // Reclaiming also undoes what the user did to the copy: it is back under the container, and the
  // {7, 7, 7} offset is gone.
  EXPECT_EQ(again->transform().localPosition, Vector3::zero());
  EXPECT_EQ(container->children().size(), 5u);

  // With nothing to reclaim, a second batch is made.
  auto* fresh = PoolSystem::RequireObject(coin, 2);
  // The second argument sets the size of the new batch: 5 + 2 = 7 children, of which one is handed
  // out and one stays free.
  EXPECT_EQ(container->children().size(), 7u);
  EXPECT_EQ(pool->freeObjects.size(), 1u);
  EXPECT_NE(fresh, nullptr);
}

TEST_F(PoolSystemTest, ReturnedObjectsGoBackAndComeOutAgain) {
  auto* coin = MakeTemplate("Coin");
  auto* obj = PoolSystem::RequireObject(coin);
  auto* container = obj->parent();
  auto* elsewhere = GameObject::Create("Board");
  // A new parent and an offset give the return something to restore; an untouched copy would pass
  // the checks below either way.
  obj->SetParent(elsewhere);
  obj->transform().localPosition = {1, 2, 3};
  PoolSystem::ReturnObject(obj);
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(obj->parent(), container);
  EXPECT_EQ(obj->transform().localPosition, Vector3::zero());
  // The return erases the copy's link to its template. PoolSystem could no longer find the pool
  // from the object alone, which is why the repeated return below goes to the pool directly.
  EXPECT_EQ(PoolSystem::templateObjectMaps.count(obj->GetInstanceID()), 0u);
  auto* pool = PoolOf(coin);
  EXPECT_EQ(pool->freeObjects.size(), 5u);
  EXPECT_TRUE(pool->requiredObjects.empty());

  // Returning it twice does not list it twice.
  pool->ReturnObject(obj);
  EXPECT_EQ(pool->freeObjects.size(), 5u);

  // The component forms.
  Icon* icon = PoolSystem::RequireObject<Icon>(coin);
  ASSERT_NE(icon, nullptr);
  PoolSystem::ReturnObject(icon);
  EXPECT_FALSE(icon->gameObject()->activeSelf());
  Icon* fromComponent = PoolSystem::RequireObject(coin->GetComponent<Icon>());
  ASSERT_NE(fromComponent, nullptr);
  // Both component forms end up at the pool of the template's GameObject, so no second pool
  // appears for the component.
  EXPECT_EQ(PoolOf(coin), pool);
}

// The two overloads fail at different points. With the object alone, the lookup from copy to
// template finds nothing; with a template given, that step is skipped and the missing pool is
// reported instead.
TEST_F(PoolSystemTest, ReturningWhatNoPoolHandedOutIsReported) {
  auto* stranger = GameObject::Create("Stranger");
  PoolSystem::ReturnObject(stranger);
  EXPECT_TRUE(log_.Contains("PoolSystem: Stranger does not exist in Prefab Object Maps"));
  auto* coin = MakeTemplate("Coin");
  // Nothing has been required from this template yet, and making a template does not create a
  // pool.
  PoolSystem::ReturnObject(coin, stranger);
  EXPECT_TRUE(log_.Contains("Object with Id: " + std::to_string(coin->GetInstanceID()) + " does not have pool"));
  EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(PoolSystemTest, KeysShareOneEntryPerHash) {
  // This pair is a well-known collision for string hashes that multiply by 31: 65 * 31 + 97 and 66
  // * 31 + 66 are both 2112. The rest of the test depends on it, hence the ASSERT.
  ASSERT_EQ(PoolSystem::KeyHash("Aa"), PoolSystem::KeyHash("BB"));
  EXPECT_NE(PoolSystem::KeyHash("Aa"), PoolSystem::KeyHash("AB"));
  auto* first = MakeTemplate("First");
  auto* second = MakeTemplate("Second");
  PoolSystem::SetObject("Aa", first);
  auto* obj = PoolSystem::RequireObject(std::string("BB"));
  ASSERT_NE(obj, nullptr);
  // The text of the key is not compared, so asking for "BB" yields a copy of what was stored under
  // "Aa".
  EXPECT_EQ(obj->name(), "First(Clone)");
  PoolSystem::SetObject("BB", second);  // replaces the entry of "Aa" too
  EXPECT_EQ(PoolSystem::cachedObjects.size(), 1u);
  EXPECT_EQ(PoolSystem::RequireObject(std::string("Aa"))->name(), "Second(Clone)");
  PoolSystem::SetObject("BB", second);  // the same again changes nothing
  EXPECT_EQ(PoolSystem::cachedObjects.at(PoolSystem::KeyHash("Aa")).get(), second);
}

TEST_F(PoolSystemTest, TemplatesLoadFromBuiltInResourcesAndAFailedLoadIsRemembered) {
  platform::ObjectTemplates::Register("Prefabs/Star", [](GameObject* root) { root->AddComponent<Icon>()->kind = 9; });
  auto* star = PoolSystem::RequireObjectFromResources("Prefabs/Star");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->GetComponent<Icon>()->kind, 9);
  EXPECT_NE(PoolSystem::RequireObject(std::string("Prefabs/Star")), nullptr);
  platform::ObjectTemplates::Unregister("Prefabs/Star");

  EXPECT_EQ(PoolSystem::RequireObject(std::string("Prefabs/Nowhere")), nullptr);
  EXPECT_TRUE(log_.Contains(
      "DefaultPool failed to load \"Prefabs/Nowhere\" . Make sure it's in a \"Resources\" folder."));
  // One failed request logs twice: first the failed load, then the key that is left without a
  // template.
  EXPECT_TRUE(log_.Contains("Call SetObject first to make pool for key 'Prefabs/Nowhere'"));
  // Emptied so that the check below sees only what the second attempt logs.
  log_.Clear();
  // Registered later: the empty entry still answers, without loading or logging the load again.
  platform::ObjectTemplates::Register("Prefabs/Nowhere", [](GameObject*) {});
  EXPECT_EQ(PoolSystem::RequireObjectFromResources("Prefabs/Nowhere"), nullptr);
  EXPECT_TRUE(log_.lines().empty());
  platform::ObjectTemplates::Unregister("Prefabs/Nowhere");
}

TEST_F(PoolSystemTest, UIObjectsComeBackKeepingTheirWorldPlacement) {
  auto* templ = platform::ObjectTemplates::Create("Badge");
  platform::RectTransform::Of(templ);
  auto* obj = PoolSystem::RequireObject(templ);
  ASSERT_NE(obj, nullptr);
  // A RectTransform on the template selects this pool type, which also keeps one entry in rects
  // for each of the five copies.
  auto* pool = dynamic_cast<zelko::RectTransformPool*>(PoolOf(templ));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->rects.size(), 5u);
  auto* canvas = GameObject::Create("Panel");
  obj->SetParent(canvas, false);
  obj->transform().localPosition = {40, 50, 0};
  PoolSystem::ReturnObject(obj);
  EXPECT_EQ(obj->parent(), pool->container.get());
  // A plain pool would reset the local position to zero. Here the object changes parent but stays
  // at (40, 50) in the world.
  EXPECT_NEAR(obj->transform().position().x, 40, 1e-3f);
  EXPECT_NEAR(obj->transform().position().y, 50, 1e-3f);
  platform::Ref<GameObject> watched(obj);
  PoolSystem::ReleasePool(templ);
  Step();
  EXPECT_FALSE(watched);
}

TEST_F(PoolSystemTest, PreloadOfNothingHandsOutNothing) {
  auto* coin = MakeTemplate("Coin");
  EXPECT_EQ(PoolSystem::RequireObject(coin, 0), nullptr);
  EXPECT_TRUE(log_.Contains("preloadCount must be at least 1"));
  // The cast picks the GameObject overload, as a bare nullptr could also match the others.
  EXPECT_EQ(PoolSystem::RequireObject(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(PoolSystemTest, ObjectsDestroyedByOthersAreDroppedAndNeverHandedOut) {
  auto* coin = MakeTemplate("Coin");
  std::vector<GameObject*> out;
  for (int i = 0; i < 5; ++i) out.push_back(PoolSystem::RequireObject(coin));
  // Holds the object's memory past Destroy, because out[1] is still passed to ReturnObject further
  // down.
  const auto keep = out[1]->shared();
  platform::Destroy(out[1]);
  out[3]->SetActive(false);
  Step();
  auto* pool = PoolOf(coin);
  auto* next = PoolSystem::RequireObject(coin);
  EXPECT_EQ(next, out[3]);
  // Five were out. The destroyed one is dropped, and the reclaimed one is listed again as handed
  // out, which leaves four.
  EXPECT_EQ(pool->requiredObjects.size(), 4u);
  // A destroyed object given back is forgotten rather than listed as ready.
  PoolSystem::ReturnObject(coin, out[1]);
  EXPECT_TRUE(pool->freeObjects.empty());
  // Ready objects destroyed with their container are not handed out either.
  PoolSystem::ReturnObject(out[0]);
  EXPECT_EQ(pool->freeObjects.size(), 1u);
  // The returned copy is a child of the container and dies with it, yet it is still in the free
  // list. The next request has to skip it and build a new container.
  platform::DestroyImmediate(pool->container.get());
  auto* made = PoolSystem::RequireObject(coin);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsDestroyed());
  EXPECT_EQ(made->parent()->name(), "Coins");
}

TEST_F(PoolSystemTest, ReleaseAndCleanupDestroyWhatTheyShould) {
  auto* coin = MakeTemplate("Coin");
  auto* gem = MakeTemplate("Gem");
  auto* usedCoin = PoolSystem::RequireObject(coin);
  auto* usedGem = PoolSystem::RequireObject(gem);
  auto* idleGem = PoolSystem::RequireObject(gem);
  idleGem->SetActive(false);  // reclaimed by the cleanup, then destroyed with the free ones

  platform::Ref<GameObject> coinRef(usedCoin), gemRef(usedGem);
  PoolSystem::Cleanup();
  Step();
  EXPECT_TRUE(coinRef);
  EXPECT_TRUE(gemRef);
  EXPECT_TRUE(PoolOf(coin)->freeObjects.empty());
  // Cleanup destroys the free copies and spares those in use: 5 - 4 = 1 for the coin. For the gem,
  // the idle copy counts as free, so one remains there too.
  EXPECT_EQ(PoolOf(coin)->container->children().size(), 1u);
  EXPECT_EQ(PoolOf(gem)->container->children().size(), 1u);

  PoolSystem::ReleasePool(coin);
  Step();
  // Unlike Cleanup, ReleasePool also destroys copies that are still in use.
  EXPECT_FALSE(coinRef);
  EXPECT_EQ(PoolOf(coin), nullptr);
  EXPECT_EQ(PoolSystem::Ins()->containers.count(coin->GetInstanceID()), 1u);  // the container stays
}

TEST_F(PoolSystemTest, PoolsLiveAcrossSceneLoads) {
  platform::SceneManager::RegisterScene("PoolNext", [] {});
  auto* coin = MakeTemplate("Coin");
  auto* obj = PoolSystem::RequireObject(coin);
  auto* board = GameObject::Create("Board");
  obj->SetParent(board);  // handed out into the scene, dies with it
  platform::SceneManager::LoadScene("PoolNext");
  auto* pool = PoolOf(coin);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->freeObjects.size(), 4u);
  for (int i = 0; i < 5; ++i) EXPECT_NE(PoolSystem::RequireObject(coin), nullptr);
  // The copy lost with the scene no longer counts, otherwise this would be 6. Four of the requests
  // use the surviving free copies, and the fifth needs a new batch.
  EXPECT_EQ(pool->requiredObjects.size(), 5u);
}

}  // namespace zelko_test
