/*
 * Checks the tween engine by stepping frames of known length and comparing the driven value with
 * the exact point on its curve. Many tests tween a Box, whose getter supplies the start value and
 * whose setter stores and counts each write; others drive a Transform or plain local variables.
 * Time moves only when a test steps a frame, while Kill(true), Complete and Restart change the
 * value at once. A finished tween drops out of the engine's count unless SetAutoKill(false) keeps
 * it.
 */
#include "platform/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class TweenTest : public test_support::EngineTest {
 protected:
  // A value with a getter and setter, counting writes.
  struct Box {
    float value = 0;
    int writes = 0;
    // Both closures capture this, so a Box must stay alive and at the same address for as long as
    // frames may step a tween made from it.
    std::function<float()> get() {
      return [this] { return value; };
    }
    std::function<void(float)> set() {
      return [this](float v) {
        value = v;
        ++writes;
      };
    }
  };
  // Steps frames of exactly dt so the tests read exact points of a tween.
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) Step(dt);
  }
};

TEST(TweenEase, CurvesStartAtZeroEndAtOneAndHaveTheirShape) {
  // The casts rely on the enum's values running without gaps from Linear to InOutBounce; an ease
  // added after InOutBounce would not be covered.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const auto ease = static_cast<Ease>(e);
    SCOPED_TRACE(std::string(EaseName(ease)));
    EXPECT_FLOAT_EQ(EaseValue(ease, 0), 0);
    EXPECT_FLOAT_EQ(EaseValue(ease, 1), 1);
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
  }
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Worked points: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, OutCubic is 1 - 0.125 = 0.875, and
  // InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},     {Ease::OutQuad, 0.5f, 0.75f},    {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},
  };
  for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease);
  // OutBack overshoots before it settles.
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
  // Times outside 0 to 1 are held to the nearer end.
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, -1), 0);
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 2), 1);
  EXPECT_FALSE(EaseFromName("Wobbly").has_value());
}

TEST_F(TweenTest, ValueTweenRunsFromItsStartValueOverItsDurationAndCompletesOnce) {
  Box box;
  box.value = 10;
  int completed = 0;
  auto t = Tweens::To(box.get(), box.set(), 20, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  box.value = 12;  // read when the tween starts, not when it is made
  Frames(1);
  // From 12 to 20 a tenth of the way is 12 + 0.8. A start value read when the tween was made would
  // give 11 instead.
  EXPECT_NEAR(box.value, 12.8f, 1e-4f);
  Frames(4);
  EXPECT_NEAR(box.value, 16.0f, 1e-4f);
  EXPECT_TRUE(t.IsPlaying());
  Frames(5);
  EXPECT_FLOAT_EQ(box.value, 20);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_FALSE(t.IsActive());
  // Further frames show that the completion callback does not repeat and that the tween has left
  // the engine.
  Frames(5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Box box;
  Tweens::To(box.get(), box.set(), 1, 1.0f);
  Frames(5);
  // Half the time on OutQuad is 1 - 0.5 * 0.5 = 0.75; a linear default would give 0.5.
  EXPECT_NEAR(box.value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsOnTheNextOne) {
  // Made in an Update that runs before the runner's: that frame's time passed before it existed.
  class Maker : public Component {
   public:
    Box* box = nullptr;
    int updates = 0;
    void Update() override {
      if (++updates == 2) Tweens::To(box->get(), box->set(), 1, 1.0f).SetEase(Ease::Linear);
    }
  };
  Box box, other;
  GameObject::Create("M")->AddComponent<Maker>()->box = &box;
  Tweens::To(other.get(), other.set(), 1, 10.0f);  // makes the runner, after the maker
  Frames(1);
  Frames(1);  // the tween is made in this frame
  // No write yet. Had this frame's 0.1 s been counted, the next frame would show 0.2 rather than
  // 0.1.
  EXPECT_EQ(box.writes, 0);
  Frames(1);
  EXPECT_NEAR(box.value, 0.1f, 1e-4f);
}

TEST_F(TweenTest, GameTimeTweensFollowTheTimeScaleAndRealTimeOnesDoNot) {
  // Five frames are 0.5 s of real time but only 0.25 s of game time at this scale; SetUpdate(true)
  // puts a tween on real time.
  Time::set_timeScale(0.5f);
  Box game, real;
  Tweens::To(game.get(), game.set(), 1, 1.0f).SetEase(Ease::Linear);
  Tweens::To(real.get(), real.set(), 1, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  Frames(5);
  EXPECT_NEAR(game.value, 0.25f, 1e-4f);
  EXPECT_NEAR(real.value, 0.5f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadAfterIt) {
  Box box;
  int started = 0;
  Tweens::To(box.get(), box.set(), 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++started; });
  Frames(4);
  EXPECT_EQ(box.writes, 0);
  EXPECT_EQ(started, 0);
  // Changed while the delay still runs, so the tween goes from 5 to 10 and a tenth of the way is
  // 5.5.
  box.value = 5;
  Frames(2);  // 0.1 s past the delay
  EXPECT_EQ(started, 1);
  EXPECT_NEAR(box.value, 5.5f, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItStandsAndKillWithCompleteJumpsToTheEnd) {
  Box a, b;
  int completedA = 0, completedB = 0, killedA = 0;
  auto ta = Tweens::To(a.get(), a.set(), 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completedA; }).OnKill([&] {
    ++killedA;
  });
  auto tb = Tweens::To(b.get(), b.set(), 10, 1.0f).OnComplete([&] { ++completedB; });
  Frames(3);
  ta.Kill();
  // Passing true sets the end value and runs OnComplete within the call, although only 0.3 s of
  // the second have passed.
  tb.Kill(true);
  EXPECT_NEAR(a.value, 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(b.value, 10);
  Frames(5);
  EXPECT_NEAR(a.value, 3.0f, 1e-4f);
  EXPECT_EQ(completedA, 0);
  EXPECT_EQ(killedA, 1);
  EXPECT_EQ(completedB, 1);
  ta.Kill();  // again: nothing
  EXPECT_EQ(killedA, 1);
  // A default-made Tween refers to nothing. Calls on it do nothing, yet the setters can still be
  // chained.
  Tween none;
  none.Kill();
  none.SetEase(Ease::Linear).Complete();
  EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
  auto* object = GameObject::Create("Target");
  Box box;
  int completed = 0;
  Tweens::To(box.get(), box.set(), 1, 1.0f).SetTarget(object).OnComplete([&] { ++completed; });
  // No target is set here, so the move has to notice the loss of its transform by itself.
  auto move = Tweens::Move(object->transform(), {10, 0, 0}, 1.0f);
  Frames(2);
  // The number of writes is compared, not the value, so that even a write of the same value would
  // show.
  const int writes = box.writes;
  EXPECT_TRUE(Tweens::IsTweening(object));
  DestroyImmediate(object);  // freed at once: the tweens must not reach it
  Frames(20);
  EXPECT_EQ(box.writes, writes);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, MovesScalesAndRotationsOfATransform) {
  auto* object = GameObject::Create("Mover");
  auto& t = object->transform();
  Tweens::Move(t, {10, 20, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(t.position().x, 5, 1e-4f);
  EXPECT_NEAR(t.position().y, 10, 1e-4f);
  // The scale starts at 1, so halfway to 3 is 2.
  EXPECT_NEAR(t.localScale.x, 2, 1e-4f);
  Frames(5);
  EXPECT_EQ(t.position(), Vector3(10, 20, 0));
  EXPECT_EQ(t.localScale, Vector3(3, 3, 3));

  // Two full turns are travelled, not skipped.
  std::vector<float> angles;
  // An angle of 720 is the same orientation as 0, so a tween between orientations would not move
  // at all. Ten frames of 72 degrees give ten samples, each read back within one turn.
  Tweens::RotateLocal(t, {0, 0, 720}, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
    angles.push_back(t.localEulerAngles().z);
  });
  Frames(10);
  ASSERT_EQ(angles.size(), 10u);
  EXPECT_NEAR(angles[0], 72, 1e-2f);
  EXPECT_NEAR(angles[4], 0, 1e-2f);  // 360
  EXPECT_NEAR(angles[6], 144, 1e-2f);  // 504
}

TEST_F(TweenTest, SnappingMovesInWholeUnits) {
  auto* object = GameObject::Create("Snap");
  auto& t = object->transform();
  std::vector<Vector3> seen;
  Tweens::MoveLocal(t, {10, -7, 0}, 1.0f, true).SetEase(Ease::InOutQuad).OnUpdate([&] { seen.push_back(t.localPosition); });
  // Steps of 0.07 s stop at points where the exact curve is not whole, so unrounded positions
  // would show up. They cover 0.7 s, and the frames of 0.1 s below finish the move.
  Frames(10, 0.07);
  Frames(10);
  ASSERT_FALSE(seen.empty());
  for (const auto& p : seen) {
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
  }
  EXPECT_EQ(t.localPosition, Vector3(10, -7, 0));
}

TEST_F(TweenTest, IntegerTweensRoundEachStep) {
  int value = 0;
  long long big = 1000;
  Tweens::ToInt([&] { return value; }, [&](int v) { value = v; }, 3, 1.0f).SetEase(Ease::Linear);
  Tweens::ToLong([&] { return int64_t{big}; }, [&](int64_t v) { big = v; }, 0, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_EQ(value, 2);  // 1.5 rounds away from zero
  EXPECT_EQ(big, 500);
  Frames(5);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(big, 0);
}

TEST_F(TweenTest, PathsGoThroughTheirPointsAtEvenSpeed) {
  auto* object = GameObject::Create("Walker");
  auto& t = object->transform();
  // A straight path: at even speed, half the time is half the length whatever the spacing of points.
  Tweens::Path(t, {{1, 0, 0}, {10, 0, 0}}, 1.0f, PathType::Linear).SetEase(Ease::Linear);
  Frames(5);
  EXPECT_NEAR(t.position().x, 5, 1e-3f);
  Frames(5);
  EXPECT_EQ(t.position(), Vector3(10, 0, 0));

  // A jump: start, a raised middle, the target; the curve passes through the middle point.
  t.set_position({0, 0, 0});
  const Vector3 mid{5, 4, 0};
  float highest = -1;
  // The first point repeats the current position, which makes a leg of no length; it must not
  // disturb the even speed. The two halves mirror each other, so half the time falls on the middle
  // point.
  Tweens::Path(t, {{0, 0, 0}, mid, {10, 0, 0}}, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
    highest = std::max(highest, t.position().y);
  });
  Frames(5);
  EXPECT_NEAR(t.position().x, 5, 0.05f);
  EXPECT_NEAR(t.position().y, 4, 0.05f);
  Frames(5);
  EXPECT_EQ(t.position(), Vector3(10, 0, 0));
  // The curve may not bulge above the middle point it passes through.
  EXPECT_NEAR(highest, 4, 0.05f);
}

TEST_F(TweenTest, PunchScaleSwingsAndComesBackToWhereItWas) {
  auto* object = GameObject::Create("Punch");
  auto& t = object->transform();
  t.localScale = {2, 2, 2};
  float maxX = 0, minX = 10;
  Tweens::PunchScale(t, {1, 1, 0}, 1.0f, 10, 1).SetEase(Ease::Linear).OnUpdate([&] {
    maxX = std::max(maxX, t.localScale.x);
    minX = std::min(minX, t.localScale.x);
  });
  // Frames of 0.025 s sample the swings finely enough to catch them near their peaks; 40 of them
  // make up the second. The two extra frames leave room for rounding before the exact comparison.
  Frames(40, 0.025);
  Frames(2);
  EXPECT_GT(maxX, 2.5f);
  EXPECT_LT(minX, 1.7f);  // elasticity 1 swings past the start
  EXPECT_EQ(t.localScale, Vector3(2, 2, 2));
}

TEST_F(TweenTest, FadeWritesTheAlphaOfItsTarget) {
  auto* object = GameObject::Create("Image");
  float alpha = 1;
  Tweens::Fade(object, [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 0.5f).SetEase(Ease::Linear);
  Frames(2);
  // 0.2 s of 0.5 s is 40 percent of the way from 1 to 0, hence 0.6.
  EXPECT_NEAR(alpha, 0.6f, 1e-4f);
  Frames(5);
  EXPECT_FLOAT_EQ(alpha, 0);
  EXPECT_EQ(Tweens::TweensOf(object).size(), 0u);
}

TEST_F(TweenTest, DelayedCallsCountRealTimeUnlessAskedOtherwise) {
  // Game time stands still at scale 0, so only the real-time call can come due: not yet after 0.9
  // s, but by 1.1 s.
  Time::set_timeScale(0);
  int real = 0, game = 0;
  Tweens::DelayedCall(1.0f, [&] { ++real; });
  Tweens::DelayedCall(1.0f, [&] { ++game; }, false);
  Frames(9);
  EXPECT_EQ(real, 0);
  Frames(2);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
  // At scale 2, five frames of 0.1 s make the one second of game time that the other call waits
  // for.
  Time::set_timeScale(2);
  Frames(5);
  EXPECT_EQ(game, 1);
  Frames(20);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float endValue;
    int steps;
  };
  // The last loop ends in OnComplete and not in a step, so 3 loops report 2 steps. An even number
  // of yoyo loops ends back at the start value, while incremental loops each add the range again:
  // 3 * 1 = 3.
  const Case cases[] = {
      {"restart 3", 3, LoopType::Restart, 1, 2},
      {"yoyo 2", 2, LoopType::Yoyo, 0, 1},
      {"yoyo 3", 3, LoopType::Yoyo, 1, 2},
      {"incremental 3", 3, LoopType::Incremental, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Box box;
    int steps = 0, completed = 0;
    Tweens::To(box.get(), box.set(), 1, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completed; });
    // 1.5 s is the middle of the second loop, which each case has, so none may be complete yet.
    Frames(15);
    EXPECT_EQ(completed, 0);
    if (c.type == LoopType::Yoyo) {
      EXPECT_NEAR(box.value, 0.5f, 1e-4f);  // halfway back
    }
    Frames(static_cast<int>(c.loops) * 10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(steps, c.steps);
    EXPECT_FLOAT_EQ(box.value, c.endValue);
  }

  Box forever;
  auto t = Tweens::To(forever.get(), forever.set(), 1, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
  Frames(100);
  EXPECT_TRUE(t.IsPlaying());
  // 10 s at 0.5 s a loop make 20 loops; one fewer is accepted because the frame times are rounded
  // sums.
  EXPECT_GE(t.CompletedLoops(), 19);
  // An endless tween has no last loop to go to; completing it still sets the end value and ends
  // it.
  t.Complete();
  EXPECT_FLOAT_EQ(forever.value, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, AHugeStepOrAZeroDurationEndsAtOnce) {
  Box a, b;
  int done = 0;
  Tweens::To(a.get(), a.set(), 1, 0.0f).OnComplete([&] { ++done; });
  // One frame of 1e6 s holds 1e12 of these loops, far too many to step one by one. The value of b
  // is left unchecked; what matters is that the frame returns.
  Tweens::To(b.get(), b.set(), 1, 1e-6f).SetLoops(-1).SetEase(Ease::Linear);
  Step(1e6);  // must not spin through a trillion loops
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(a.value, 1);
}

TEST_F(TweenTest, KillAndRestartByIdAndTarget) {
  auto* object = GameObject::Create("Owner");
  Box a, b, c;
  // Without SetAutoKill(false) the tween would be gone after its end, and neither the lookup by id
  // nor Restart could find it.
  Tweens::To(a.get(), a.set(), 1, 1.0f).SetId("pulse").SetAutoKill(false).SetEase(Ease::Linear);
  Tweens::To(b.get(), b.set(), 1, 1.0f).SetTarget(object);
  Tweens::To(c.get(), c.set(), 1, 1.0f).SetId("other");
  EXPECT_EQ(Tweens::Kill(object), 1);
  // The explicit string_view picks the overload that takes an id instead of a target object.
  EXPECT_EQ(Tweens::Kill(std::string_view("other")), 1);
  Frames(12);
  EXPECT_FLOAT_EQ(a.value, 1);
  ASSERT_EQ(Tweens::TweensById("pulse").size(), 1u);
  EXPECT_TRUE(Tweens::TweensById("pulse")[0].IsComplete());  // kept at its end
  EXPECT_EQ(Tweens::Restart("pulse"), 1);
  // Restart writes the start value within the call, before a frame has passed.
  EXPECT_FLOAT_EQ(a.value, 0);
  Frames(5);
  EXPECT_NEAR(a.value, 0.5f, 1e-4f);
  EXPECT_EQ(b.writes, 0);
  EXPECT_EQ(c.writes, 0);
  // Only the restarted pulse is left, since the other two were killed before their first frame.
  EXPECT_EQ(Tweens::KillAll(), 1);
}

TEST_F(TweenTest, PauseAndPlay) {
  Box box;
  auto t = Tweens::To(box.get(), box.set(), 1, 1.0f).SetEase(Ease::Linear);
  Frames(3);
  t.Pause();
  Frames(5);
  EXPECT_NEAR(box.value, 0.3f, 1e-4f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Frames(2);
  EXPECT_NEAR(box.value, 0.5f, 1e-4f);
}

TEST_F(TweenTest, TweensLiveAcrossSceneLoads) {
  SceneManager::RegisterScene("TweenSceneB", [] { GameObject::Create("B"); });
  Box box;
  Tweens::To(box.get(), box.set(), 1, 1.0f).SetEase(Ease::Linear);
  Frames(2);
  // The engine's runner has to outlast the old scene. Two frames before the load and three after
  // it make 0.5 s, so no time is lost on the way.
  SceneManager::LoadScene("TweenSceneB");
  Frames(3);
  EXPECT_NEAR(box.value, 0.5f, 1e-4f);
}

TEST_F(TweenTest, FailingCallbacksAreLoggedAndAFailingSetterEndsItsTween) {
  Box box;
  int after = 0;
  // A setter that throws would throw again in each frame, so its tween is dropped after the error
  // is logged.
  Tweens::To(box.get(), [](float) { throw std::runtime_error("setter broke"); }, 1, 1.0f);
  // The exception from OnComplete must neither keep OnKill from running nor leave the tween in the
  // engine.
  Tweens::To(box.get(), box.set(), 1, 0.2f).OnComplete([] { throw std::runtime_error("callback broke"); }).OnKill([&] {
    ++after;
  });
  Frames(5);
  EXPECT_TRUE(log_.Contains("setter broke"));
  EXPECT_TRUE(log_.Contains("callback broke"));
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Tweens::Count(), 0);
  Tweens::To(nullptr, nullptr, 1, 1);
  EXPECT_TRUE(log_.Contains("needs a getter and a setter"));
}

// The tween is passed by value because the coroutine goes on after the caller's statement ends;
// the counter behind done must outlive the wait.
platform::Task<void> AwaitTween(Tween t, int* done) {
  co_await t.WaitForCompletion();
  ++*done;
}

TEST_F(TweenTest, WaitForCompletionFinishesOnCompleteAndOnKill) {
  Box a, b;
  int doneA = 0, doneB = 0;
  auto ta = Tweens::To(a.get(), a.set(), 1, 0.5f);
  auto tb = Tweens::To(b.get(), b.set(), 1, 5.0f);
  AwaitTween(ta, &doneA).Forget();
  AwaitTween(tb, &doneB).Forget();
  Frames(6);
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(doneB, 0);
  tb.Kill();
  // Kill resumes the waiting coroutine within the call, with no frame in between.
  EXPECT_EQ(doneB, 1);
  AwaitTween(ta, &doneA).Forget();  // a finished tween: at once
  EXPECT_EQ(doneA, 2);
}

TEST_F(TweenTest, ResetDropsEveryTween) {
  Box box;
  int done = 0;
  auto t = Tweens::To(box.get(), box.set(), 1, 1.0f);
  AwaitTween(t, &done).Forget();
  // A reset throws the tweens away without resuming whoever waits for them, so done stays 0.
  platform::Application::Reset();
  EXPECT_EQ(Tweens::Count(), 0);
  Frames(20);
  EXPECT_EQ(box.writes, 0);
  EXPECT_EQ(done, 0);
  // A new tween after the reset gets a new runner.
  Tweens::To(box.get(), box.set(), 1, 0.1f);
  Frames(2);
  EXPECT_FLOAT_EQ(box.value, 1);
}

}  // namespace
