/*
 * Checks a countdown that takes its time from a tick timer on the same object. The fixture builds
 * timer, label and countdown together, and Ticks() moves the engine on in half-second frames. Each
 * tick lowers the seconds and rewrites the label; the end event follows on a later tick than the
 * one that reaches zero. Further tests cover restarts, copies, disabled components and a timer
 * that already has a handler.
 */
#include "core/util/UICountDownTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "support/EngineFixture.h"

using platform::GameObject;

namespace {

class CountDown : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object_ = GameObject::Create("card");
    tick_ = object_->AddComponent<zelko::TickInterval>();
    // One second per tick lets the tests read seconds and ticks as the same number.
    tick_->interval = 1;
    label_ = object_->AddComponent<platform::Text>();
    countdown_ = object_->AddComponent<zelko::UICountDownTime>();
    countdown_->timeText = label_;
    countdown_->OnEndCountdown.Add([this] { ++ends_; });
    Step(0.5);
  }

  // Whole ticks of the 1 s timer, in half-second frames.
  void Ticks(int n) {
    for (int i = 0; i < 2 * n; ++i) Step(0.5);
  }

  GameObject* object_ = nullptr;
  zelko::TickInterval* tick_ = nullptr;
  platform::Text* label_ = nullptr;
  zelko::UICountDownTime* countdown_ = nullptr;
  int ends_ = 0;
};

TEST_F(CountDown, TicksDownThenAnnouncesTheEndOneTickLater) {
  countdown_->StartWithDuration(2.5f);
  EXPECT_EQ(label_->text(), "00:02");
  EXPECT_TRUE(countdown_->Counting());
  struct Expect {
    float seconds;
    const char* text;
    int ends;
  };
  // One row per tick from 2.5 s. The third tick would give -0.5 and is held at 0, the fourth
  // announces the end, the fifth does nothing more. Halves are rounded to even for the label, so
  // 1.5 shows as 2 but 0.5 as 0.
  const Expect steps[] = {{1.5f, "00:02", 0}, {0.5f, "00:00", 0}, {0, "00:00", 0}, {0, "00:00", 1}, {0, "00:00", 1}};
  for (const auto& e : steps) {
    Ticks(1);
    EXPECT_FLOAT_EQ(countdown_->Seconds(), e.seconds);
    EXPECT_EQ(label_->text(), e.text);
    EXPECT_EQ(ends_, e.ends);
  }
  EXPECT_FALSE(countdown_->Counting());
}

TEST_F(CountDown, NothingStartsWithoutAPositiveDuration) {
  // A marker text: it shows that a refused start doesn't touch the label either.
  label_->set_text("untouched");
  for (float d : {0.0f, -5.0f}) {
    countdown_->StartWithDuration(d);
    EXPECT_FALSE(countdown_->Counting());
    EXPECT_EQ(countdown_->Seconds(), 0);
  }
  Ticks(3);
  EXPECT_EQ(label_->text(), "untouched");
  EXPECT_EQ(ends_, 0);
}

TEST_F(CountDown, ALateTickSubtractsAllTheTimeButNeverGoesBelowZero) {
  countdown_->StartWithDuration(10);
  // A single tick takes off the whole 4 s, not one interval. The 30 s step after it stops at 0,
  // and the end still waits for one more tick.
  Step(4);  // one long frame, as after a pause
  EXPECT_FLOAT_EQ(countdown_->Seconds(), 6);
  Step(30);
  EXPECT_FLOAT_EQ(countdown_->Seconds(), 0);
  EXPECT_EQ(ends_, 0);
  Ticks(1);
  EXPECT_EQ(ends_, 1);
}

TEST_F(CountDown, ADisabledCountdownKeepsItsValue) {
  countdown_->StartWithDuration(10);
  Ticks(2);
  EXPECT_FLOAT_EQ(countdown_->Seconds(), 8);
  object_->SetActive(false);
  Ticks(3);
  EXPECT_FLOAT_EQ(countdown_->Seconds(), 8);
  object_->SetActive(true);
  Ticks(1);
  // Compared loosely, as the exact amount depends on how the timer resumes.
  EXPECT_LT(countdown_->Seconds(), 8) << "counts again once enabled";

  countdown_->set_enabled(false);  // the timer still ticks, but not for the countdown
  const float held = countdown_->Seconds();
  Ticks(3);
  EXPECT_FLOAT_EQ(countdown_->Seconds(), held);
}

TEST_F(CountDown, RestartingReplacesTheSecondsAndEndsOnce) {
  countdown_->StartWithDuration(5);
  Ticks(2);
  countdown_->StartWithDuration(3);
  // The new duration replaces what was left; adding the two would give 6.
  EXPECT_FLOAT_EQ(countdown_->Seconds(), 3);
  EXPECT_EQ(label_->text(), "00:03");
  // Three ticks reach zero and the fourth announces the end; the other six must not repeat it.
  Ticks(10);
  EXPECT_EQ(ends_, 1);
}

TEST_F(CountDown, TheTimeTextIsOptional) {
  countdown_->timeText = nullptr;
  countdown_->StartWithDuration(1);
  // The first tick reaches zero and the second fires the event, with no label to write to.
  Ticks(3);
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(label_->text(), "");
}

TEST_F(CountDown, AnotherTickHandlerIsKeptAndGivenBack) {
  int own = 0;
  auto* other = GameObject::Create("other");
  auto* tick = other->AddComponent<zelko::TickInterval>();
  // Set before the countdown is added, which has to call this handler along with its own work.
  tick->onTick = [&] { ++own; };
  auto* cd = other->AddComponent<zelko::UICountDownTime>();
  cd->StartWithDuration(2);
  Ticks(1);
  EXPECT_GT(own, 0);
  EXPECT_FLOAT_EQ(cd->Seconds(), 1);
  const int before = own;
  // Destroys just the countdown, not the object, so the timer lives on and must be left with its
  // first handler.
  platform::DestroyImmediate(cd);
  Ticks(1);
  EXPECT_GT(own, before) << "the timer's own handler still runs";
}

TEST_F(CountDown, ACopyOfATemplateCountsOnItsOwnTimer) {
  countdown_->StartWithDuration(10);
  // Copied while the original is counting, when the timer already carries the original's handler.
  // Were that handler called from the copy too, the original would lose more than 2 s in two
  // ticks.
  auto* copy = platform::Instantiate(countdown_);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->tickInterval(), nullptr) << "the timer is copied with it";
  EXPECT_NE(copy->tickInterval(), tick_);
  copy->StartWithDuration(3);
  Ticks(2);
  EXPECT_FLOAT_EQ(copy->Seconds(), 1);
  EXPECT_FLOAT_EQ(countdown_->Seconds(), 8) << "the original counts once a tick, not again through the copy";
}

TEST_F(CountDown, WithoutATimerTheStartIsLogged) {
  auto* lone = GameObject::Create("lone")->AddComponent<zelko::UICountDownTime>();
  // Without a timer the start is reported in the log and tickInterval() stays null.
  lone->StartWithDuration(3);
  EXPECT_EQ(lone->tickInterval(), nullptr);
  EXPECT_TRUE(log_.Contains("has no TickInterval"));
}

TEST_F(CountDown, FormatRoundsHalvesToEven) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Rounding comes before the split into units, so 59.5 becomes 60 and shows as 01:00. Hours
  // appear from 3600 on, and days from the remainder: 90061 = 86400 + 3600 + 60 + 1.
  const Case cases[] = {{2.5f, "00:02"}, {3.5f, "00:04"}, {0.4f, "00:00"}, {59.5f, "01:00"},
                        {3600, "01:00:00"}, {90061, "1d 01:01:01"}};
  for (const auto& c : cases) EXPECT_EQ(countdown_->ToTimeFormat(c.seconds), c.text) << c.seconds;
}

struct DaysOnly : zelko::UICountDownTime {
  // Cuts off to whole days: 259200 / 86400 gives 3. The label is written through this override
  // when the countdown starts.
  std::string ToTimeFormat(float s) override { return std::to_string(static_cast<int>(s / 86400)) + " days"; }
};

TEST_F(CountDown, ASubclassMayChangeTheFormat) {
  auto* go = GameObject::Create("custom");
  go->AddComponent<zelko::TickInterval>();
  auto* text = go->AddComponent<platform::Text>();
  auto* cd = go->AddComponent<DaysOnly>();
  cd->timeText = text;
  cd->StartWithDuration(3 * 86400);
  EXPECT_EQ(text->text(), "3 days");
}

TEST_F(CountDown, EditorResetTakesTheLabelAndNamesTheObject) {
  auto* go = GameObject::Create("x");
  auto* text = go->AddComponent<platform::Text>();
  auto* cd = go->AddComponent<zelko::UICountDownTime>();
  // Called by hand, as no editor runs here; it finds the text on the same object and renames that
  // object.
  cd->Reset();
  EXPECT_EQ(cd->timeText.get(), text);
  EXPECT_EQ(go->name(), "UICountDownTime");
}

}  // namespace
