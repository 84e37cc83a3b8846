// What happens to objects, routines and waits when things are destroyed mid-flight.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/util/TickInterval.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/MainThread.h"
#include "platform/Scene.h"
#include "platform/Task.h"
#include "platform/World.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

// Uses the shared engine fixture; the tests below drive frames by hand with Step and Advance.
class Teardown : public test_support::EngineTest {};

struct Busy : Component {
  bool busy = false;
  // Clears the flag when the coroutine frame is destroyed. The pointer leads into the component,
  // so the frame has to go while the component still exists, or this writes to freed memory.
  struct Flag {
    bool* f;
    ~Flag() { *f = false; }
  };
  void Begin() {
    StartCoroutine([this]() -> Task<void> {
      busy = true;
      Flag clear{&busy};
      co_await Delay(10);
    });
  }
};

TEST_F(Teardown, RoutinesEndWhileTheirComponentStillExists) {
  // Both ways out are tried with the routine suspended in its ten second wait: first a further
  // frame after the destroy, then an engine reset.
  for (bool reset : {false, true}) {
    auto* o = GameObject::Create("B");
    o->AddComponent<Busy>()->Begin();
    Step();
    DestroyImmediate(o);
    if (reset) Application::Reset();
    else Step();
  }
  EXPECT_EQ(Scheduler::Count(), 0u);
}

struct Counter : Component {
  int starts = 0;
  void Start() override { ++starts; }
};
// The attach happens while the object is already on its way out, so the new component must not
// outlive it or be started later.
struct AddsOnDestroy : Component {
  void OnDestroy() override { gameObject()->AddComponent<Counter>(); }
};
struct SpawnsOnDestroy : Component {
  void OnDestroy() override { GameObject::Create("fx")->AddComponent<Counter>(); }
};

TEST_F(Teardown, ComponentsAddedWhileDestroyingAreRefusedOrDestroyedToo) {
  auto* o = GameObject::Create("A");
  o->AddComponent<AddsOnDestroy>();
  DestroyImmediate(o);
  Step();
  Step();

  auto* p = GameObject::Create("P");
  // Keeps the object's memory alive past DestroyImmediate, so the calls on p below work on a
  // destroyed but still readable object.
  auto held = p->shared();
  DestroyImmediate(p);
  EXPECT_EQ(p->AddComponent<Counter>(), nullptr);
  auto* child = GameObject::Create("C");
  child->AddComponent<Counter>();
  child->SetParent(p);
  EXPECT_EQ(child->parent(), nullptr);
  held.reset();
  Step();
}

TEST_F(Teardown, ObjectsMadeWhileASceneUnloadsGoWithIt) {
  SceneManager::RegisterScene("TeardownA", [] { GameObject::Create("s")->AddComponent<SpawnsOnDestroy>(); });
  SceneManager::RegisterScene("TeardownB", [] {});
  SceneManager::LoadScene("TeardownA");
  // No Step separates the two loads: outside a frame a load takes effect at once. Unloading the
  // first scene runs OnDestroy, which creates "fx" in the middle of the change.
  SceneManager::LoadScene("TeardownB");
  Step();
  EXPECT_EQ(GameObject::Find("fx"), nullptr);
}

// Looks up the other roots from its OnDestroy, as managers tearing down do.
struct LooksAround : Component {
  std::vector<std::string>* seen = nullptr;
  void OnDestroy() override {
    std::string line = gameObject()->name() + ":";
    // Find shows who is still there. For "second" the first root is already gone, which gives
    // "second: second third roots=2".
    for (const char* name : {"first", "second", "third"})
      if (GameObject::Find(name)) line += std::string(" ") + name;
    line += " roots=" + std::to_string(gameObject()->scene()->GetRootGameObjects().size());
    seen->push_back(line);
  }
};

TEST_F(Teardown, ASceneChangeDestroysRootsInOrderAndEachStillSeesTheOnesToCome) {
  std::vector<std::string> seen;
  SceneManager::RegisterScene("TeardownOrder", [&seen] {
    for (const char* name : {"first", "second", "third"})
      GameObject::Create(name)->AddComponent<LooksAround>()->seen = &seen;
  });
  SceneManager::RegisterScene("TeardownEmpty", [] {});
  auto* kept = GameObject::Create("kept");
  // Moves this object out of the scene's own roots, which is why the first line reports three
  // roots and not four.
  DontDestroyOnLoad(kept);
  SceneManager::LoadScene("TeardownOrder");
  SceneManager::LoadScene("TeardownEmpty");
  EXPECT_EQ(seen, (std::vector<std::string>{"first: first second third roots=3", "second: second third roots=2",
                                            "third: third roots=1"}));
  EXPECT_TRUE(SceneManager::GetActiveScene()->GetRootGameObjects().empty());
  EXPECT_EQ(GameObject::Find("kept"), kept);
}

TEST_F(Teardown, ACallbackMayDestroyItsOwnObject) {
  auto* o = GameObject::Create("T");
  auto* tick = o->AddComponent<zelko::TickInterval>();
  // The callable being run belongs to the component it destroys, so the engine has to survive its
  // own callback disappearing under it.
  tick->onTick = [o] { DestroyImmediate(o); };
  Step();
  Step();
  EXPECT_EQ(GameObject::Find("T"), nullptr);
}

TEST_F(Teardown, FailingPostedWorkDoesNotLoseTheRest) {
  bool second = false;
  MainThread::Post([] { throw std::runtime_error("boom"); });
  MainThread::Post([&] { second = true; });
  EXPECT_NO_THROW(Step());
  EXPECT_TRUE(second);
  EXPECT_TRUE(log_.Contains("boom"));
}

struct LoadsScene : Component {
  // Called inside a frame, so the load and its throwing handler run within Step, not within this
  // call.
  void Update() override { SceneManager::LoadScene("TeardownThrows"); }
};

TEST_F(Teardown, AFailingSceneLoadedHandlerDoesNotWedgeTheFrame) {
  SceneManager::RegisterScene("TeardownThrows", [] {});
  auto id = SceneManager::sceneLoaded().Add([](Scene*) { throw std::runtime_error("handler"); });
  GameObject::Create("L")->AddComponent<LoadsScene>();
  EXPECT_NO_THROW(Step());
  // Taken off again so that later loads do not meet the throwing handler.
  SceneManager::sceneLoaded().Remove(id);
  EXPECT_FALSE(World::Get().in_frame);
  EXPECT_TRUE(log_.Contains("handler"));
}

struct Host : Component {};

TEST_F(Teardown, AThrowingRoutineCallableLeavesNoOwnerBehind) {
  auto* h = GameObject::Create("H")->AddComponent<Host>();
  // Calling an empty std::function throws before there is a task. If the host stayed recorded as
  // the current owner, the routine started next would be tied to it and end with it, leaving done
  // at 0.
  std::function<Task<void>()> empty;
  EXPECT_ANY_THROW(h->StartCoroutine(empty));
  int done = 0;
  auto unrelated = [&]() -> Task<void> {
    co_await NextFrame();
    ++done;
  };
  auto t = unrelated();
  DestroyImmediate(h->gameObject());
  Step();
  Step();
  EXPECT_EQ(done, 1);
}

TEST_F(Teardown, ACompletionDroppedByAResetDestroysItsWaiter) {
  bool destroyed = false;
  struct Guard {
    bool* d;
    ~Guard() { *d = true; }
  };
  TaskCompletionSource<int> tcs;
  auto body = [&](Task<int> t) -> Task<void> {
    Guard g{&destroyed};
    co_await t;
  };
  body(tcs.Task()).Forget();
  // The join guarantees that the result is set before the reset, while no frame has run on this
  // thread to resume the waiter.
  std::thread([tcs]() mutable { tcs.SetResult(1); }).join();
  // Gives up the test's own hold on the source, so the waiter is not kept alive from here.
  tcs = {};
  Application::Reset();
  EXPECT_TRUE(destroyed);
}

TEST_F(Teardown, OnlyOneOfTwoRacingCompletionsWins) {
  TaskCompletionSource<int> tcs;
  std::atomic<int> wins{0};
  // Adds 1 for true and 0 for false, so the sum counts the winners.
  std::thread a([&] { wins += tcs.TrySetResult(1); });
  std::thread b([&] { wins += tcs.TrySetResult(2); });
  a.join();
  b.join();
  EXPECT_EQ(wins.load(), 1);
  Step();
  EXPECT_TRUE(tcs.Task().IsCompleted());
}

TEST_F(Teardown, AwaitingATaskThatWasNeverStartedFails) {
  Task<void> none;
  // The body runs up to its await as soon as it is called, so the task is faulted without a Step.
  // The exception stays stored until Result rethrows it.
  auto body = [&]() -> Task<void> { co_await none; };
  auto t = body();
  ASSERT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.Result(), std::logic_error);
}

TEST_F(Teardown, ReorderingADestroyedObjectTouchesNoSibling) {
  auto* p = GameObject::Create("P");
  auto* a = GameObject::Create("A", p);
  GameObject::Create("C", p);
  auto* b = GameObject::Create("B", p);
  // Keeps B readable after its destruction. It was the last of A, C, B, and a reorder through its
  // old place could shift A away from index 0.
  auto keep = b->shared();
  DestroyImmediate(b);
  b->transform().SetAsLastSibling();
  EXPECT_EQ(p->transform().GetChild(0)->gameObject(), a);
}

TEST_F(Teardown, AWaitOfNaNSecondsEnds) {
  bool done = false;
  auto body = [&]() -> Task<void> {
    // NaN compares false with everything, so a plain "has the time come" test would leave this
    // waiting for good.
    co_await Delay(std::numeric_limits<double>::quiet_NaN());
    done = true;
  };
  auto t = body();
  Advance(0.1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(log_.Contains("NaN"));
}

struct NeedsCounter : Component {
  Counter* seen = nullptr;
  void Awake() override { seen = GetComponent<Counter>(); }
};

TEST_F(Teardown, ASceneIsWholeBeforeItsFirstAwake) {
  NeedsCounter* n = nullptr;
  SceneManager::RegisterScene("TeardownWhole", [&] {
    auto* o = GameObject::Create("o");
    // Added before the Counter it looks for. If Awake ran inside AddComponent here, seen would be
    // null; it is found because Awake waits until the scene's builder has returned.
    n = o->AddComponent<NeedsCounter>();
    o->AddComponent<Counter>();
  });
  SceneManager::LoadScene("TeardownWhole");
  ASSERT_NE(n, nullptr);
  EXPECT_NE(n->seen, nullptr);
}

}  // namespace
