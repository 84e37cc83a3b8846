/*
 * Checks how coroutine tasks, their waits and event handlers behave when the test itself moves the
 * frames. A started coroutine runs at once up to its first unfinished wait; Step or Advance then
 * moves the clock, and the test looks at what has resumed. Coroutines report through pointers or
 * references to the test's locals, which must therefore outlive any frame that can still write to
 * them. Routines started on a component end with it, or when its object is deactivated, and take
 * along the tasks they started and await. Tasks let go with Forget, or started outside the
 * routine, carry on.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/MainThread.h"
#include "platform/Task.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class TaskTest : public test_support::EngineTest {};

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
  bool* destroyed;
  // This also runs when a coroutine simply finishes, so the tests that rely on it use waits that
  // are cut short.
  ~FrameGuard() { *destroyed = true; }
};

Task<void> WaitGame(double s, int* done) {
  co_await Delay(s);
  ++*done;
}
Task<void> WaitReal(double s, int* done) {
  co_await DelayRealtime(s);
  ++*done;
}

TEST_F(TaskTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
  Time::set_timeScale(0.5f);
  int game = 0, real = 0;
  WaitGame(2, &game).Forget();
  WaitReal(2, &real).Forget();
  // At half speed, about 2.05 real seconds make only about 1.03 game seconds: the real wait of 2
  // is over and the game wait is not. The second Advance brings game time just past 2.
  Advance(2.05, 0.1);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
  Advance(2.0, 0.1);
  EXPECT_EQ(game, 1);
}

Task<void> CountFrames(std::vector<long long>* frames) {
  frames->push_back(Time::frameCount());
  co_await NextFrame();
  frames->push_back(Time::frameCount());
  co_await DelayFrames(2);
  frames->push_back(Time::frameCount());
}

TEST_F(TaskTest, FrameWaitsResumeInLaterFramesOnly) {
  Step();
  std::vector<long long> frames;
  CountFrames(&frames).Forget();
  Step();
  Step();
  Step();
  // The first push happens inside the call, in frame 1. NextFrame resumes in frame 2, and
  // DelayFrames(2) in frame 4, skipping frame 3.
  EXPECT_EQ(frames, (std::vector<long long>{1, 2, 4}));
}

// The task is taken by value, so the coroutine frame keeps it for as long as it waits.
Task<int> Add(Task<int> a, int b) { co_return co_await a + b; }

TEST_F(TaskTest, CompletionSourceResumesAwaiterWithValue) {
  TaskCompletionSource<int> tcs;
  auto sum = Add(tcs.Task(), 2);
  EXPECT_FALSE(sum.IsCompleted());
  // Set on the main thread, the result resumes the awaiter inside this call; no Step is needed
  // before sum is complete.
  tcs.SetResult(40);
  ASSERT_TRUE(sum.IsCompleted());
  EXPECT_EQ(sum.Result(), 42);
  // A source completes once: the Try form reports a second attempt by returning false, the plain
  // form by throwing.
  EXPECT_FALSE(tcs.TrySetResult(1));
  EXPECT_THROW(tcs.SetResult(1), std::logic_error);
}

TEST_F(TaskTest, CompletionFromWorkerThreadResumesOnMainThreadInNextFrame) {
  TaskCompletionSource<int> tcs;
  bool on_main = false;
  int got = 0;
  auto waiter = [&]() -> Task<void> {
    got = co_await tcs.Task();
    on_main = MainThread::IsCurrent();
  };
  auto t = waiter();
  std::thread worker([&] { tcs.SetResult(7); });
  // Joining first makes sure the result has been set, so a got of 0 means the resumption was
  // queued for the main thread and not merely late.
  worker.join();
  EXPECT_EQ(got, 0) << "nothing runs on the worker";
  Step();
  EXPECT_EQ(got, 7);
  EXPECT_TRUE(on_main);
  EXPECT_TRUE(t.IsCompletedSuccessfully());
}

Task<int> Fails() {
  // Waiting a frame makes the failure come after the caller already holds the task.
  co_await NextFrame();
  throw std::runtime_error("bad thing");
}

TEST_F(TaskTest, AwaitedFailureReachesTheAwaiter) {
  std::string caught;
  auto outer = [&]() -> Task<void> {
    try {
      co_await Fails();
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
  };
  auto t = outer();
  Step();
  EXPECT_EQ(caught, "bad thing");
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  // Awaiting the failed task counts as observing it, so nothing is logged even though it threw.
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(TaskTest, UnobservedFailureIsLogged) {
  Fails().Forget();
  Step();
  EXPECT_TRUE(log_.Contains("Unobserved task failure: bad thing"));
}

TEST_F(TaskTest, ResultOfFailedTaskRethrows) {
  auto t = Fails();
  Step();
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.Result(), std::runtime_error);
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
  bool ready = false, passed = false;
  // A coroutine lambda must outlive its frame: keep it in a variable.
  auto body = [&]() -> Task<void> {
    co_await WaitUntil([&] { return ready; });
    passed = true;
  };
  auto t = body();
  Step();
  EXPECT_FALSE(passed);
  // Changing the flag resumes nothing by itself; the condition is looked at again in the next
  // Step.
  ready = true;
  Step();
  EXPECT_TRUE(passed);
}

TEST_F(TaskTest, SeveralAwaitersOfOneTaskAllResume) {
  TaskCompletionSource<int> tcs;
  int total = 0;
  // The right side of += is evaluated first, so total is read after the wait. The second awaiter
  // therefore adds to 5, not to the 0 that was there when it started.
  auto w = [&]() -> Task<void> { total += co_await tcs.Task(); };
  auto a = w();
  auto b = w();
  tcs.SetResult(5);
  EXPECT_EQ(total, 10);
}

TEST_F(TaskTest, DroppedCompletionSourceDestroysItsWaiters) {
  bool destroyed = false, resumed = false;
  // Declared outside the block so that the handle outlives the source. The waiting frame must go
  // although t still refers to its task, and that task then never completes.
  Task<void> t;
  auto body = [&](Task<int> inner) -> Task<void> {
    FrameGuard guard{&destroyed};
    co_await inner;
    resumed = true;
  };
  {
    TaskCompletionSource<int> tcs;
    t = body(tcs.Task());
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(t.IsCompleted());
}

TEST_F(TaskTest, ResetDestroysParkedCoroutines) {
  bool destroyed = false;
  auto body = [&]() -> Task<void> {
    FrameGuard guard{&destroyed};
    co_await Delay(100);
  };
  body().Forget();
  EXPECT_EQ(Scheduler::Count(), 1u);
  // Reset destroys the parked frame without resuming it, long before its 100 seconds are over.
  Application::Reset();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Scheduler::Count(), 0u);
}

struct Ticker : Component {
  int ticks = 0;
  // Set this before Begin: the routine copies the pointer into its guard on starting, and the
  // guard writes through it when the frame ends.
  bool* frame_destroyed = nullptr;
  void Begin() {
    StartCoroutine([this]() -> Task<void> {
      FrameGuard guard{frame_destroyed};
      // The loop has no exit, so the guard can only fire when the frame is destroyed from outside.
      for (;;) {
        co_await Delay(1);
        ++ticks;
      }
    });
  }
};

TEST_F(TaskTest, RoutineDiesWithItsComponent) {
  bool destroyed = false;
  auto* o = GameObject::Create("T");
  auto* t = o->AddComponent<Ticker>();
  t->frame_destroyed = &destroyed;
  t->Begin();
  Advance(2.5, 0.1);
  // The waits end at about 1 and 2 seconds; the third is still running at 2.5.
  EXPECT_EQ(t->ticks, 2);
  // Destroy does not act at once, so the frames below let it take effect.
  Destroy(o);
  Step();
  Step();
  EXPECT_TRUE(destroyed);
}

TEST_F(TaskTest, RoutineStopsWhenObjectIsDeactivated) {
  bool destroyed = false;
  auto* o = GameObject::Create("T");
  auto* t = o->AddComponent<Ticker>();
  t->frame_destroyed = &destroyed;
  t->Begin();
  Advance(1.05, 0.1);
  o->SetActive(false);
  // Activating the object again does not bring the routine back: ticks stays at 1 through three
  // more seconds.
  o->SetActive(true);
  Advance(3, 0.1);
  EXPECT_EQ(t->ticks, 1);
  EXPECT_TRUE(destroyed);
}

TEST_F(TaskTest, RoutineOnInactiveObjectDoesNotStart) {
  auto* o = GameObject::Create("T");
  auto* t = o->AddComponent<Ticker>();
  bool destroyed = false;
  t->frame_destroyed = &destroyed;
  o->SetActive(false);
  t->Begin();
  EXPECT_EQ(Scheduler::Count(), 0u);
  EXPECT_TRUE(log_.Contains("inactive"));
}

// A component whose routine awaits its own member coroutines, which touch it after their waits.
struct Worker : Component {
  // Left alone, this would reach 1 after one second, 2 and 3 when the grandchild's wait ends at
  // three seconds, and 4 as the routine itself finishes.
  int steps = 0;
  bool* child_destroyed = nullptr;
  bool* grandchild_destroyed = nullptr;
  Task<void> GrandChild() {
    FrameGuard guard{grandchild_destroyed};
    co_await Delay(2);
    ++steps;
  }
  Task<void> Child() {
    FrameGuard guard{child_destroyed};
    co_await Delay(1);
    ++steps;
    co_await GrandChild();
    ++steps;
  }
  void Begin() {
    StartCoroutine([this]() -> Task<void> {
      co_await Child();
      ++steps;
    });
  }
};

TEST_F(TaskTest, TasksAwaitedByARoutineDieWithItsComponent) {
  struct Case {
    const char* name;
    double runFirst;  // seconds before the object goes
    bool deactivate;  // instead of destroying it
    int steps;        // the component's count when it went
  };
  const Case cases[] = {
      {"destroyed while the child waits", 0.5, false, 0},
      {"destroyed while the grandchild waits", 1.5, false, 1},
      {"deactivated while the grandchild waits", 1.5, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so each starts from a fresh engine with an empty scheduler.
    Application::Reset();
    bool child = false, grandchild = false;
    auto* o = GameObject::Create("W");
    auto* w = o->AddComponent<Worker>();
    w->child_destroyed = &child;
    w->grandchild_destroyed = &grandchild;
    w->Begin();
    Advance(c.runFirst, 0.1);
    EXPECT_EQ(w->steps, c.steps);
    // GrandChild is only called after Child's one-second wait, so at 0.5 seconds it has no frame
    // whose guard could fire.
    const bool grandchildStarted = c.runFirst > 1;
    if (c.deactivate) {
      o->SetActive(false);
      EXPECT_EQ(w->steps, c.steps);
    } else {
      DestroyImmediate(o);
    }
    // Every frame of the chain is gone at once, and nothing resumes into the component later.
    EXPECT_TRUE(child);
    EXPECT_EQ(grandchild, grandchildStarted);
    EXPECT_EQ(Scheduler::Count(), 0u);
    // Longer than any wait left in the chain, so a frame that survived would raise steps now. The
    // count is read again only after a deactivation, where the component still exists.
    Advance(4, 0.1);
    if (c.deactivate) {
      EXPECT_EQ(w->steps, c.steps);
    }
  }
}

TEST_F(TaskTest, ATaskARoutineLetsGoOutlivesIt) {
  // Work handed off with Forget (a cloud write, a save) is not the component's to end.
  int inner_done = 0, nested_done = 0;
  bool routine_continued = false;
  auto* o = GameObject::Create("T");
  auto* c = o->AddComponent<Ticker>();
  c->StartCoroutine([&]() -> Task<void> {
    // What the let-go task starts and awaits goes on with it.
    [](int* done, int* nested) -> Task<void> {
      // The pointers are parameters and so live in the coroutine frame. The lambda captures
      // nothing, which lets its temporary object go while the coroutine is still waiting.
      co_await WaitGame(1, nested);
      ++*done;
    }(&inner_done, &nested_done).Forget();
    co_await Delay(5);
    routine_continued = true;
  });
  // At this point the routine is inside Delay(5) and the let-go task inside its one-second wait;
  // only the first may end here.
  DestroyImmediate(o);
  Advance(1.5, 0.1);
  EXPECT_EQ(nested_done, 1);
  EXPECT_EQ(inner_done, 1);
  EXPECT_FALSE(routine_continued);
}

TEST_F(TaskTest, ATaskStartedOutsideARoutineOnlyAwaitedByItGoesOn) {
  int done = 0;
  // Started before any routine runs, so none owns it. The routine below merely awaits it, and when
  // it completes after that routine has gone, there must be no dead frame left to resume.
  auto outside = WaitGame(1, &done);
  auto* o = GameObject::Create("T");
  o->AddComponent<Ticker>()->StartCoroutine([&]() -> Task<void> { co_await outside; });
  DestroyImmediate(o);
  Advance(1.5, 0.1);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(outside.IsCompletedSuccessfully());
}

TEST_F(TaskTest, ARoutineResumedByTheFrameLoopStillOwnsWhatItStarts) {
  int later = 0;
  bool started = false;
  auto* o = GameObject::Create("T");
  o->AddComponent<Ticker>()->StartCoroutine([&]() -> Task<void> {
    co_await NextFrame();
    started = true;
    // This task starts after the frame loop has resumed the routine, not during StartCoroutine, so
    // ownership has to be in force again on each resumption.
    co_await WaitGame(1, &later);
  });
  // Another routine's frame resumed in the same frame must not take this one's tasks.
  int other = 0;
  auto* keep = GameObject::Create("Keep");
  keep->AddComponent<Ticker>()->StartCoroutine([&]() -> Task<void> {
    co_await NextFrame();
    co_await WaitGame(1, &other);
  });
  Step();
  Step();
  ASSERT_TRUE(started);
  DestroyImmediate(o);
  Advance(1.5, 0.1);
  // Both one-second waits would have ended within the 1.5 seconds, so 0 against 1 shows that each
  // task followed its own routine.
  EXPECT_EQ(later, 0);
  EXPECT_EQ(other, 1);
}

TEST(EventTest, HandlersMayRemoveThemselvesWhileRaised) {
  Event<int> e;
  std::vector<int> seen;
  EventHandle first = 0;
  // The handler captures the handle by reference because its value is only known once Add returns.
  first = e.Add([&](int v) {
    seen.push_back(v);
    e.Remove(first);
  });
  e.Add([&](int v) { seen.push_back(v * 10); });
  e.Invoke(1);
  e.Invoke(2);
  // The first raise gives 1 and 10, so removing a handler in mid-raise does not skip the next one;
  // the second raise reaches only the remaining handler and gives 20.
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
  EXPECT_FALSE(e.Remove(first));
}

TEST(EventTest, ThreadSafeEventAcceptsHandlersFromManyThreads) {
  ThreadSafeEvent<> e;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      // Each thread removes these 100 handlers again and then leaves one behind, so 8 remain and
      // one Invoke makes 8 calls.
      for (int k = 0; k < 100; ++k) e.Remove(e.Add([&] { ++calls; }));
      e.Add([&] { ++calls; });
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(e.Count(), 8u);
  e.Invoke();
  EXPECT_EQ(calls.load(), 8);
}

}  // namespace
