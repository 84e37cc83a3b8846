/*
 * Checks callbacks that a component schedules to run later, after game time, real time or a number
 * of frames. A DelayedCalls member is bound to its owner, hands out a handle for each scheduled
 * call, and runs the callbacks as the engine fixture steps frames. The handle tells pending,
 * completed and cancelled apart. A call depends on its owner being alive and active, and bad input
 * or a throwing callback ends up in the log instead of reaching the caller.
 */
#include "platform/DelayedCall.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class Owner : public Component {
 public:
  DelayedCalls calls{};
};

class DelayedCallTest : public test_support::EngineTest {
 protected:
  Owner* MakeOwner() {
    auto* o = GameObject::Create("Owner")->AddComponent<Owner>();
    // Binding has to come before scheduling. Without an owner, a call is logged and dropped.
    o->calls.Bind(o);
    return o;
  }
};

TEST_F(DelayedCallTest, GameTimeCallFollowsTheTimeScaleAndRealTimeCallDoesNot) {
  auto* owner = MakeOwner();
  // At half speed one game second takes two real seconds. After 1.05 real seconds game time is at
  // about 0.5, and after 2.05 it is just past 1, so the two calls finish in different halves of
  // the test.
  Time::set_timeScale(0.5f);
  int game = 0, real = 0;
  auto g = owner->calls.Delay(1.0f, [&] { ++game; });
  auto r = owner->calls.DelayRealtime(1.0f, [&] { ++real; });
  EXPECT_TRUE(g.IsPending());
  EXPECT_EQ(owner->calls.PendingCount(), 2);
  Advance(1.05, 0.1);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
  EXPECT_TRUE(r.IsCompleted());
  Advance(1.0, 0.1);
  EXPECT_EQ(game, 1);
  EXPECT_FALSE(g.IsPending());
  EXPECT_EQ(owner->calls.PendingCount(), 0);
  Advance(3.0, 0.1);
  EXPECT_EQ(game, 1);  // once only
}

TEST_F(DelayedCallTest, FrameCallsRunInTheRightFrame) {
  auto* owner = MakeOwner();
  Step();
  const long long start = Time::frameCount();
  std::vector<long long> ran;
  owner->calls.DelayFrames(1, [&] { ran.push_back(Time::frameCount() - start); });
  owner->calls.DelayFrames(3, [&] { ran.push_back(Time::frameCount() - start); });
  owner->calls.DelayFrames(0, [&] { ran.push_back(Time::frameCount() - start); });  // at least one frame
  for (int i = 0; i < 5; ++i) Step();
  // A delay of 0 is raised to 1, so it runs in the next frame and not inside the call that
  // schedules it.
  EXPECT_EQ(ran, (std::vector<long long>{1, 1, 3}));
}

TEST_F(DelayedCallTest, CancelledCallsNeverRun) {
  auto* owner = MakeOwner();
  int ran = 0;
  auto a = owner->calls.Delay(0.5f, [&] { ++ran; });
  // The callbacks add 1, 10 and 100, so the total shows which of them ran.
  owner->calls.Delay(0.5f, [&] { ran += 10; });
  a.Cancel();
  EXPECT_TRUE(a.IsCancelled());
  EXPECT_FALSE(a.IsPending());
  Advance(1.0);
  EXPECT_EQ(ran, 10);
  owner->calls.Delay(0.5f, [&] { ran += 100; });
  owner->calls.CancelAll();
  Advance(1.0);
  EXPECT_EQ(ran, 10);
  DelayedCall none;
  none.Cancel();  // a default handle is harmless
  EXPECT_FALSE(none.IsPending());
}

TEST_F(DelayedCallTest, CallsDieWithTheirOwner) {
  struct Case {
    const char* name;
    void (*kill)(Owner*);
  };
  const Case cases[] = {
      {"component destroyed", [](Owner* o) { DestroyImmediate(o); }},
      {"object destroyed", [](Owner* o) { Destroy(o->gameObject()); }},
      {"object deactivated", [](Owner* o) { o->gameObject()->SetActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = MakeOwner();
    int ran = 0;
    auto call = owner->calls.Delay(0.2f, [&] { ++ran; });
    c.kill(owner);
    Advance(1.0);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(call.IsPending());
    // A call lost with its owner is neither pending nor completed, so code that waits for
    // completion alone would wait forever.
    EXPECT_FALSE(call.IsCompleted());
  }
}

TEST_F(DelayedCallTest, BadInputIsLoggedAndDropped) {
  DelayedCalls unbound;
  auto a = unbound.Delay(0.1f, [] {});
  EXPECT_FALSE(a.IsPending());
  EXPECT_TRUE(log_.Contains("DelayedCalls: the owner component is missing"));

  auto* owner = MakeOwner();
  auto b = owner->calls.Delay(0.1f, nullptr);
  EXPECT_FALSE(b.IsPending());
  EXPECT_TRUE(log_.Contains("empty callback"));

  owner->gameObject()->SetActive(false);
  // An inactive owner cannot schedule. The call is dropped at once and does not wait for
  // reactivation.
  auto c = owner->calls.Delay(0.1f, [] {});
  EXPECT_FALSE(c.IsPending());

  owner->gameObject()->SetActive(true);
  int ran = 0;
  // Comparisons with NaN are false, so a plain test for elapsed time would never come true.
  owner->calls.Delay(std::numeric_limits<float>::quiet_NaN(), [&] { ++ran; });
  Step();
  EXPECT_EQ(ran, 1);  // treated as no delay rather than never
}

TEST_F(DelayedCallTest, AThrowingCallbackIsLoggedAndOthersStillRun) {
  auto* owner = MakeOwner();
  int ran = 0;
  // Both calls fall due together, which shows that the exception does not stop the rest of the
  // batch.
  owner->calls.Delay(0.1f, [] { throw std::runtime_error("boom"); });
  owner->calls.Delay(0.1f, [&] { ++ran; });
  Advance(0.5);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log_.Contains("Exception in a delayed call: boom"));
}

TEST_F(DelayedCallTest, ACallbackMayScheduleAnotherAndDestroyItsOwner) {
  auto* owner = MakeOwner();
  std::vector<int> order;
  // The owner pointer is captured by value because the inner callback outlives the outer one. The
  // inner callback destroys the object that holds its own DelayedCalls, so the scheduler must not
  // touch that owner after the callback returns.
  owner->calls.Delay(0.1f, [&, owner] {
    order.push_back(1);
    owner->calls.DelayFrames(1, [&, owner] {
      order.push_back(2);
      DestroyImmediate(owner->gameObject());
    });
  });
  Advance(1.0);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
