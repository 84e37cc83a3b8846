/*
 * Tests work queued to the main thread and a component that ticks at an interval, both driven by
 * stepping frames by hand. Queued work waits until the dispatcher's update in a later Step, where
 * it runs in queue order. The tick tests record the engine's realtime at each callback and compare
 * those times with worked-out schedules.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/util/MainThreadDispatcher.h"
#include "core/util/TickInterval.h"
#include "platform/Scene.h"
#include "support/EngineFixture.h"

using zelko::MainThreadDispatcher;
using zelko::TickInterval;

namespace {

class Dispatcher : public test_support::EngineTest {};

TEST_F(Dispatcher, WorkFromAWorkerRunsInOrderInTheNextFrame) {
  // Creating the dispatcher up front lets one Step drain the queue. When the first call comes from
  // a worker instead, one frame is spent making the dispatcher and the work runs in the next.
  MainThreadDispatcher::Ins();
  std::vector<int> order;
  std::thread worker([&] {
    // i is copied because the loop changes it before the actions run; order can be a reference
    // since it outlives the Step.
    for (int i = 1; i <= 3; ++i) MainThreadDispatcher::Enqueue([&order, i] { order.push_back(i); });
  });
  worker.join();
  EXPECT_TRUE(order.empty());
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(Dispatcher, WorkQueuedDuringTheDrainRunsInTheSameFrame) {
  std::vector<std::string> order;
  MainThreadDispatcher::Enqueue([&] {
    order.push_back("outer");
    MainThreadDispatcher::Enqueue([&] { order.push_back("inner"); });
  });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(Dispatcher, FirstEnqueueOnMainThreadMakesTheKeptDispatcher) {
  MainThreadDispatcher::Enqueue([] {});
  auto* d = platform::GameObject::Find("(Singleton) zelko.MainThreadDispatcher");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->scene()->name(), "DontDestroyOnLoad");
}

TEST_F(Dispatcher, FirstEnqueueFromAWorkerStillRuns) {
  bool ran = false;
  std::thread worker([&] { MainThreadDispatcher::Enqueue([&] { ran = true; }); });
  worker.join();
  Step();  // makes the dispatcher
  Step();  // its first update
  EXPECT_TRUE(ran);
}

TEST_F(Dispatcher, EnqueueAsyncCompletesOrFailsWithTheAction) {
  auto ok = MainThreadDispatcher::EnqueueAsync([] {});
  auto bad = MainThreadDispatcher::EnqueueAsync([] { throw std::runtime_error("nope"); });
  EXPECT_FALSE(ok.IsCompleted());
  Step();
  EXPECT_TRUE(ok.IsCompletedSuccessfully());
  ASSERT_TRUE(bad.IsFaulted());
  // The exception is kept in the task and thrown again by Result, so it doesn't escape from Step.
  EXPECT_THROW(bad.Result(), std::runtime_error);
}

TEST_F(Dispatcher, RoutinesRunOnTheDispatcherObject) {
  int steps = 0;
  // A coroutine lambda reaches its captures through the closure object, so the dispatcher must
  // keep the callable alive across the delay. The delay counts from the frame the routine starts:
  // 0.9 is short of 1, and 0.9 + 0.2 = 1.1 passes it.
  MainThreadDispatcher::Enqueue([&]() -> platform::Task<void> {
    ++steps;
    co_await platform::Delay(1);
    ++steps;
  });
  Step(0.5);  // the routine starts in the dispatcher's first update
  EXPECT_EQ(steps, 1);
  Step(0.9);
  EXPECT_EQ(steps, 1);
  Step(0.2);
  EXPECT_EQ(steps, 2);
}

class Tick : public test_support::EngineTest {
 protected:
  // onTick keeps the pointer to the vector, so the vector must live as long as frames are stepped.
  TickInterval* Make(float interval, std::vector<double>* at) {
    auto* t = platform::GameObject::Create("Tick")->AddComponent<TickInterval>();
    t->interval = interval;
    t->onTick = [at] { at->push_back(platform::Time::realtimeSinceStartupAsDouble()); };
    return t;
  }
};

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "tick " << i;
}

// With frames of 0.3 the tick due at 1 runs at 1.2. The next is due at 1.2 + 1 = 2.2, not at 2,
// and runs at 2.4. The last frame, at 2.7, is before 3.4.
TEST_F(Tick, LatenessAccumulatesFromTheFrameTheTickRan) {
  std::vector<double> at;
  Make(1, &at);
  Step(0);
  for (int i = 0; i < 9; ++i) Step(0.3);
  ExpectNear(at, {0.0, 1.2, 2.4});
}

// The pause at 0.4 leaves 0.6 of the interval. After resuming, 0.55 is too early and 0.65 is
// enough; the tolerance of 0.051 allows for one 0.05 frame.
TEST_F(Tick, PauseAndResumeKeepTheRemainingTime) {
  std::vector<double> at;
  auto* t = Make(1, &at);
  Step(0);
  Step(0.4);
  t->Pause();
  EXPECT_TRUE(t->Paused());
  EXPECT_FALSE(t->enabled());
  Advance(10, 0.1);
  EXPECT_EQ(at.size(), 1u);
  t->Resume();
  const double resumed = platform::Time::realtimeSinceStartupAsDouble();
  Advance(0.55, 0.05);
  EXPECT_EQ(at.size(), 1u);
  Advance(0.1, 0.05);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[1] - resumed, 0.6, 0.051);
}

TEST_F(Tick, RestartWhilePausedTicksAndALaterResumeShiftsBySincePause) {
  std::vector<double> at;
  auto* t = Make(1, &at);
  Step(0);
  t->Pause();
  Step(2);
  t->Restart();  // now 2: next due at 3, still marked paused
  EXPECT_TRUE(t->Paused());
  EXPECT_TRUE(t->enabled());
  Step(0.5);
  t->Resume();  // shifts by 2.5 (since the pause at 0): next due at 5.5
  EXPECT_NEAR(t->NextTickTime(), 5.5, 1e-4);
  Advance(3.0, 0.5);
  ExpectNear(at, {0.0, 5.5});
}

TEST_F(Tick, SlowCallbackPushesTheNextTick) {
  std::vector<double> at;
  auto* t = Make(1, &at);
  t->onTick = [&] {
    at.push_back(platform::Time::realtimeSinceStartupAsDouble());
    // The callback itself uses 2 seconds, so the clock reads 2 when it returns and the next tick
    // is due at 2 + 1 = 3. The elapsed time is likewise counted from the callback's end.
    if (at.size() == 1) platform::Application::ConsumeRealtime(2);
  };
  Step(0);
  EXPECT_NEAR(t->NextTickTime(), 3.0, 1e-4);
  EXPECT_NEAR(t->TimeEslaped(), 0.0, 1e-4);
}

}  // namespace

namespace {
TEST_F(Dispatcher, WorkThatThrowsAnythingLeavesTheDispatcherUsable) {
  // Throws an int, which a handler for std::exception wouldn't catch; the dispatcher must survive
  // that and still run work queued later.
  MainThreadDispatcher::EnqueueRoutine([]() -> platform::Task<void> { throw 42; });
  Step();
  bool ran = false;
  MainThreadDispatcher::EnqueueAction([&] { ran = true; });
  Step();
  EXPECT_TRUE(ran);
}
}  // namespace
