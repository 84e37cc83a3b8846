/*
 * Pins down the engine's frame loop and object model by driving frames by hand and comparing what
 * happened with an exact list. The lifecycle tests attach Recorder components that append their
 * callbacks to the shared calls list, which is cleared between phases so that a comparison covers
 * one phase. The later fixtures check the object tree, scene changes, the clock and reset hooks
 * through return values and the captured log. Objects live in global engine state, so raw pointers
 * are good only until the frame or load that destroys them; a Ref is used where a test must look
 * afterwards.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "LifecycleRecorder.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

using lifecycle_test::Recorder;

class EngineLifecycle : public lifecycle_test::RecordingTest {};

using lifecycle_test::Calls;

TEST_F(EngineLifecycle, CallsComeInEngineOrder) {
  auto* o = GameObject::Create("A");
  o->AddComponent<Recorder>();
  // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first Step.
  EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable"}));
  calls.clear();
  Step();
  Step();
  EXPECT_EQ(calls, (Calls{"r.Start", "r.Update", "r.LateUpdate", "r.Update", "r.LateUpdate"}));
  calls.clear();
  o->SetActive(false);
  // A frame while inactive adds no calls, and switching back on repeats neither Awake nor Start.
  Step();
  o->SetActive(true);
  EXPECT_EQ(calls, (Calls{"r.OnDisable", "r.OnEnable"}));
  calls.clear();
  Destroy(o);
  EXPECT_FALSE(o->IsDestroyed()) << "destroy is deferred to the end of the frame";
  // After the next Step the raw pointer dangles, so the check at the end goes through this
  // reference, which turns false when its object is destroyed.
  Ref<GameObject> ref(o);
  Step();
  // The object still gets its full last frame before it is disabled and destroyed.
  EXPECT_EQ(calls, (Calls{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(EngineLifecycle, InactiveObjectDefersAwakeUntilActivated) {
  auto* parent = GameObject::Create("P");
  // The parent is switched off before the child exists, so the child is inactive through its
  // parent while its own flag stays true. Its Awake is held back until the parent is switched on.
  parent->SetActive(false);
  auto* child = GameObject::Create("C", parent);
  child->AddComponent<Recorder>();
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  Step();
  EXPECT_TRUE(calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable"}));
}

TEST_F(EngineLifecycle, DisabledComponentStillAwakesButNeverStartsOrUpdates) {
  auto* o = GameObject::Create("A");
  auto* r = o->AddComponent<Recorder>();
  r->set_enabled(false);
  // Drops the calls from adding and disabling, since Awake has already run by then. Start is still
  // owed and comes in the first frame after enabling.
  calls.clear();
  Step();
  EXPECT_TRUE(calls.empty());
  r->set_enabled(true);
  Step();
  EXPECT_EQ(calls, (Calls{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

struct Spawner : Component {
  bool spawned = false;
  void Update() override {
    if (spawned) return;
    spawned = true;
    // Awake and OnEnable run at once, in the middle of the frame. The newcomer is left out of the
    // rest of that frame, LateUpdate included, and gets its Start in the next one.
    gameObject()->AddComponent<Recorder>("late");
  }
};

TEST_F(EngineLifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  GameObject::Create("S")->AddComponent<Spawner>();
  Step();
  EXPECT_EQ(calls, (Calls{"late.Awake", "late.OnEnable"}));
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(EngineLifecycle, DestroyingParentDestroysSubtreeImmediately) {
  auto* p = GameObject::Create("P");
  p->AddComponent<Recorder>("p");
  auto* c = GameObject::Create("C", p);
  c->AddComponent<Recorder>("c");
  calls.clear();
  Ref<GameObject> child(c);
  DestroyImmediate(p);
  // The subtree is walked twice, parent first: everything is disabled before anything is
  // destroyed, so an OnDestroy finds the whole subtree already disabled.
  EXPECT_EQ(calls, (Calls{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(child);
  EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
}

TEST_F(EngineLifecycle, DelayedDestroyCountsGameTime) {
  auto* o = GameObject::Create("A");
  Ref<GameObject> ref(o);
  // At half speed a delay of 1.0 game seconds takes 2.0 real ones. 1.9 real seconds make 0.95, too
  // early; 0.2 more make 1.05, past the deadline.
  Time::set_timeScale(0.5f);
  Destroy(o, 1.0f);
  Advance(1.9);
  EXPECT_TRUE(ref);
  Advance(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(EngineLifecycle, ApplicationEventsReachEnabledComponents) {
  auto* o = GameObject::Create("A");
  o->AddComponent<Recorder>("on");
  auto* off = GameObject::Create("B");
  off->AddComponent<Recorder>("off");
  // Switched off after its Awake has run, so it misses the application events but is still owed an
  // OnDestroy when the application quits.
  off->SetActive(false);
  calls.clear();
  Application::Pause(true);
  Application::Pause(false);
  Application::Focus(false);
  Application::Quit();
  // Quit tears the objects down as well. "off" gets no OnDisable here because it was already
  // disabled.
  EXPECT_EQ(calls, (Calls{"on.Pause", "on.Resume", "on.Blur", "on.Quit", "on.OnDisable", "on.OnDestroy", "off.OnDestroy"}));
  EXPECT_TRUE(Application::isQuitting());
}

struct Thrower : Component {
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(EngineLifecycle, ExceptionInOneComponentIsLoggedAndOthersStillRun) {
  // Made before the recorder, so the throw happens with another component's update still to come.
  GameObject::Create("T")->AddComponent<Thrower>();
  GameObject::Create("R")->AddComponent<Recorder>();
  calls.clear();
  Step();
  EXPECT_EQ(calls, (Calls{"r.Start", "r.Update", "r.LateUpdate"}));
  EXPECT_TRUE(log_.Contains("boom"));
}

class EngineHierarchy : public test_support::EngineTest {};

TEST_F(EngineHierarchy, FindsActiveObjectsByNameAndPath) {
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", root);
  auto* b = GameObject::Create("B", a);
  auto* hidden = GameObject::Create("Hidden", root);
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::Find("B"), b);
  EXPECT_EQ(GameObject::Find("Root/A/B"), b);
  EXPECT_EQ(GameObject::Find("/Root/A"), a);
  EXPECT_EQ(GameObject::Find("A/B"), nullptr) << "a path starts at a root";
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  // A lookup through a transform is relative to that transform, so the same "A/B" that fails from
  // the top succeeds here.
  EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
  EXPECT_EQ(root->transform().Find("Hidden")->gameObject(), hidden) << "children lookup sees inactive ones";
}

TEST_F(EngineHierarchy, ChildrenKeepOrderAndSiblingIndex) {
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", root);
  auto* b = GameObject::Create("B", root);
  auto* c = GameObject::Create("C", root);
  // Turns A, B, C into C, A, B, which puts A at index 1. Detaching B then leaves two children and
  // makes B a second root beside Root.
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0)->gameObject(), c);
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  b->SetParent(nullptr);
  EXPECT_EQ(root->transform().childCount(), 2);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects().size(), 2u);
}

TEST_F(EngineHierarchy, ReparentingKeepsWorldPosition) {
  auto* p = GameObject::Create("P");
  p->transform().localPosition = {10, 0, 0};
  p->transform().localScale = {2, 2, 2};
  auto* c = GameObject::Create("C");
  c->transform().localPosition = {14, 4, 0};
  // The local position is recomputed to keep the world one: x is (14 - 10) / 2 = 2 and y is (4 -
  // 0) / 2 = 2. Going back, 10 + 2 * 2 gives 14 again.
  c->SetParent(p);
  EXPECT_FLOAT_EQ(c->transform().localPosition.x, 2);
  EXPECT_FLOAT_EQ(c->transform().localPosition.y, 2);
  EXPECT_FLOAT_EQ(c->transform().position().x, 14);
}

TEST_F(EngineHierarchy, RefusesToParentUnderOwnDescendant) {
  auto* a = GameObject::Create("A");
  auto* b = GameObject::Create("B", a);
  // Detaching and attaching again are legal moves. The one after them would close a loop, so it is
  // refused with a logged error and a stays a root.
  b->SetParent(nullptr);
  b->SetParent(a);
  a->SetParent(b);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_FALSE(log_.errors().empty());
}

struct Marker : Component {};
// Lookups by the base type must find this derived one too.
struct OtherMarker : Marker {};

TEST_F(EngineHierarchy, ComponentLookupsWalkTheTree) {
  auto* root = GameObject::Create("Root");
  auto* child = GameObject::Create("C", root);
  auto* grand = GameObject::Create("G", child);
  auto* m = grand->AddComponent<OtherMarker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
  // The search upwards begins at the object itself, which is where m sits. A plain GetComponent,
  // as on the next line, does not look at children.
  EXPECT_EQ(grand->GetComponentInParent<OtherMarker>(), m);
  EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
  // Inactivity is inherited, so this hides the grandchild's component from the default searches;
  // passing true includes inactive objects.
  child->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Marker>(true), m);
  child->SetActive(true);
  EXPECT_EQ(FindObjectOfType<Marker>(), m);
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
}

TEST_F(EngineHierarchy, InstanceIdsAreStableAndUnique) {
  auto* a = GameObject::Create("A");
  // The same name on purpose: an id derived from the name would collide.
  auto* b = GameObject::Create("A");
  EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
  const auto id = a->GetInstanceID();
  a->SetParent(b);
  EXPECT_EQ(a->GetInstanceID(), id);
}

class EngineScenes : public test_support::EngineTest {
 protected:
  // Runs once for the whole suite, so the registrations have to last through the resets between
  // its tests.
  static void SetUpTestSuite() {
    SceneManager::RegisterScene("One", [] { GameObject::Create("FromOne"); });
    SceneManager::RegisterScene("Two", [] { GameObject::Create("FromTwo"); });
  }
};

TEST_F(EngineScenes, LoadReplacesSceneButKeepsMarkedObjects) {
  SceneManager::LoadScene("One");
  auto* kept = GameObject::Create("Kept");
  DontDestroyOnLoad(kept);
  auto* child = GameObject::Create("Child", GameObject::Find("FromOne"));
  DontDestroyOnLoad(child);  // only roots can be kept
  std::vector<std::string> loaded;
  auto h = SceneManager::sceneLoaded().Add([&](Scene* s) { loaded.push_back(s->name()); });
  SceneManager::LoadScene("Two");
  // The handler writes to a local vector while the event belongs to the scene manager, so it has
  // to be removed before the test returns.
  SceneManager::sceneLoaded().Remove(h);
  EXPECT_EQ(loaded, std::vector<std::string>{"Two"});
  EXPECT_NE(GameObject::Find("FromTwo"), nullptr);
  EXPECT_EQ(GameObject::Find("FromOne"), nullptr);
  EXPECT_EQ(GameObject::Find("Child"), nullptr);
  EXPECT_EQ(GameObject::Find("Kept"), kept);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
}

struct LoadsInUpdate : Component {
  // Asked for in mid-frame, when replacing the scene at once would destroy the component whose
  // Update is running. The load is put off to the end of the frame.
  void Update() override { SceneManager::LoadScene("Two"); }
};

TEST_F(EngineScenes, LoadDuringFrameHappensAtItsEnd) {
  SceneManager::LoadScene("One");
  GameObject::Find("FromOne")->AddComponent<LoadsInUpdate>();
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
}

TEST_F(EngineScenes, UnknownSceneIsLoggedAndChangesNothing) {
  SceneManager::LoadScene("One");
  EXPECT_FALSE(SceneManager::LoadScene("Nope"));
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
  EXPECT_TRUE(log_.Contains("Nope"));
}

class EngineTime : public test_support::EngineTest {};

TEST_F(EngineTime, ScaledAndUnscaledTimeAndFrames) {
  Step(0.5);
  Time::set_timeScale(2);
  Step(0.5);
  // The first step adds 0.5 * 1 and the second 0.5 * 2, so scaled time is 1.5 while unscaled time
  // is 1.0. deltaTime tells the last step alone.
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 1.5);
  EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(), 1.0);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  EXPECT_EQ(Time::frameCount(), 2);
  Application::Reset();
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

class EngineReset : public test_support::EngineTest {};

TEST_F(EngineReset, AHookMayRegisterHooksWhileResetRuns) {
  // As caches hooked on first use do: enough new hooks that the list must move while it is walked.
  // Hooks stay for the life of the process: what they touch must too.
  static int added_runs = 0, outer_runs = 0;
  static bool registered = false;
  added_runs = outer_runs = 0;
  if (!registered) {
    registered = true;
    Application::AddResetHook([] {
      static bool once = false;
      // exchange returns the old value: false on the first run, which adds the hooks, and true
      // afterwards. Without it another 256 hooks would be added at each reset.
      if (std::exchange(once, true)) return;
      for (int i = 0; i < 256; ++i) Application::AddResetHook([] { ++added_runs; });
    });
    // Registered after the hook that makes the list grow, so it is reached after the list has
    // changed. It must run exactly once per reset all the same.
    Application::AddResetHook([] { ++outer_runs; });
  }
  Application::Reset();
  EXPECT_EQ(outer_runs, 1);
  EXPECT_EQ(added_runs, 0) << "hooks added during a reset run from the next one";
  Application::Reset();
  EXPECT_EQ(outer_runs, 2);
  EXPECT_EQ(added_runs, 256);
}

}  // namespace
