// The calls of a teardown when its own calls destroy, add or move what is being torn down, and what is
// left of bare objects after a scene change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "LifecycleRecorder.h"

using namespace platform;

namespace {

using lifecycle_test::Calls;
using lifecycle_test::Recorder;

class TeardownOrder : public lifecycle_test::RecordingTest {};

TEST_F(TeardownOrder, ComponentsDestroyedByTheTeardownsOwnCallsAreToldOnceAndTheRestInOrder) {
  struct Case {
    const char* name;
    const char* hook;  // the call of a in which it destroys b at once
    Calls expected;
  };
  const Case cases[] = {
      {"in OnDisable", "OnDisable",
       {"a.OnDisable", "b.OnDisable", "b.OnDestroy", "c.OnDisable", "a.OnDestroy", "c.OnDestroy"}},
      {"in OnDestroy", "OnDestroy",
       {"a.OnDisable", "b.OnDisable", "c.OnDisable", "a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Reset();
    auto* o = GameObject::Create("O");
    auto* a = o->AddComponent<Recorder>("a");
    auto* b = o->AddComponent<Recorder>("b");
    o->AddComponent<Recorder>("c");
    a->script[c.hook] = [b] { DestroyImmediate(b); };
    Step();
    calls.clear();
    DestroyImmediate(o);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST_F(TeardownOrder, AChildMovedOutByATeardownCallLivesOnAsAnOrdinaryObject) {
  auto* parent = GameObject::Create("P");
  auto* child = GameObject::Create("C", parent);
  auto* outside = GameObject::Create("Outside");
  auto* p = parent->AddComponent<Recorder>("p");
  child->AddComponent<Recorder>("c1");
  Step();
  p->script["OnDisable"] = [child, outside] { child->SetParent(outside); };
  calls.clear();
  DestroyImmediate(parent);
  // Its components were walked with the tree it was in when the teardown began; the object itself left.
  EXPECT_EQ(calls, (Calls{"p.OnDisable", "c1.OnDisable", "p.OnDestroy", "c1.OnDestroy"}));
  EXPECT_TRUE(parent->IsDestroyed());
  EXPECT_FALSE(child->IsDestroyed());
  EXPECT_EQ(child->GetComponent<Recorder>(), nullptr);
  // Destroyed at once, a component added afterwards leaves its list as on any object.
  auto* r = child->AddComponent<Recorder>("r");
  ASSERT_NE(r, nullptr);
  DestroyImmediate(r);
  EXPECT_EQ(child->components().size(), 1u);
  EXPECT_EQ(outside->transform().childCount(), 1);
}

TEST_F(TeardownOrder, BareRootsOfAnUnloadedSceneAreGoneAndFreedByTheNextFrame) {
  SceneManager::RegisterScene("BareEmpty", [] {});
  std::vector<std::weak_ptr<GameObject>> bare;
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < 100; ++i) {
    auto* o = GameObject::Create("Bare" + std::to_string(i));
    if (i % 10 == 0) o->AddComponent<Recorder>("r" + std::to_string(i));
    bare.push_back(o->shared());
    refs.emplace_back(o);
  }
  Step();
  calls.clear();
  SceneManager::LoadScene("BareEmpty");
  for (auto& r : refs) EXPECT_FALSE(r);
  EXPECT_EQ(calls.size(), 20u) << "one disable and one destroy call for each of the ten components";
  EXPECT_EQ(calls.front(), "r0.OnDisable");
  EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
  // Still in memory until the frame ends, so callers up the stack may touch them.
  for (auto& w : bare) EXPECT_FALSE(w.expired());
  Step();
  for (auto& w : bare) EXPECT_TRUE(w.expired());
}

}  // namespace
