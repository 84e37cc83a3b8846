/*
 * Follows a haptic type from Vibration down to the calls that Vibrator records. The API level read
 * from the operating system text picks the form of each call: an effect from level 26 up, plain
 * timings or a duration below it. The level, the recorded calls and the calendar are shared state,
 * so the tests reset or clear them before they count anything. The HapticSource tests add a
 * throttle on top and move time with Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio/HapticSource.h"
#include "core/audio/Vibration.h"
#include "platform/Application.h"
#include "platform/BuildSettings.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "player/UserData.h"
#include "support/EngineFixture.h"

using namespace platform;
using zelko::HapticSource;
using zelko::HapticType;
using zelko::Vibration;

namespace {

class HapticsTest : public test_support::EngineTest {
 protected:
  // The level is kept after its first read, so the reset is what lets a new description count.
  // Switching also empties the recorded calls, which is why the tests expect exactly one call
  // after each switch.
  static void OnApiLevel(int level) {
    Application::Reset();
    Device::SetOperatingSystem("Android OS / API-" + std::to_string(level) + " (TEST)");
  }
};

TEST_F(HapticsTest, PatternsPlayAsWaveformsFromApiLevel26AndAsTimingsBelow) {
  // Timings are milliseconds that alternate pause and pulse, beginning with a pause, so the
  // leading 0 starts the pulse at once. Amplitudes pair with them by index and are 0 in a pause.
  // Success is 20 ms at 40, a 20 ms pause, then 80 ms at 255.
  struct Case {
    HapticType type;
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;
  } cases[] = {
      {HapticType::LightImpact, {0, 20}, {0, 40}},
      {HapticType::MediumImpact, {0, 40}, {0, 120}},
      {HapticType::HeavyImpact, {0, 80}, {0, 255}},
      {HapticType::Success, {0, 20, 20, 80}, {0, 40, 0, 255}},
      {HapticType::Warning, {0, 80, 20, 40}, {0, 255, 0, 120}},
      {HapticType::Failure, {0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}},
  };
  for (const auto& c : cases) {
    const int type = static_cast<int>(c.type);
    OnApiLevel(30);
    Vibration::DoHaptic(c.type, false);
    // A fatal check, because the lines after it index the first call.
    ASSERT_EQ(Vibrator::calls().size(), 1u) << type;
    const auto& effect = Vibrator::calls()[0].effect;
    ASSERT_TRUE(effect.has_value()) << type;
    EXPECT_EQ(effect->kind, VibrationEffect::Kind::Waveform) << type;
    EXPECT_EQ(effect->timings, c.timings) << type;
    EXPECT_EQ(effect->amplitudes, c.amplitudes) << type;
    // A repeat of -1 plays the pattern once.
    EXPECT_EQ(effect->repeat, -1) << type;

    OnApiLevel(24);
    Vibration::DoHaptic(c.type, false);
    ASSERT_EQ(Vibrator::calls().size(), 1u) << type;
    EXPECT_EQ(Vibrator::calls()[0].kind, Vibrator::Call::Kind::Pattern) << type;
    // Below level 26 the amplitudes are lost and the timings alone are passed on.
    EXPECT_EQ(Vibrator::calls()[0].pattern, c.timings) << type;
    EXPECT_EQ(Vibrator::calls()[0].repeat, -1) << type;
  }
  OnApiLevel(30);
  // Pauses count towards the length: 0 + 20 + 20 + 80 = 120.
  EXPECT_EQ(VibrationEffect::createWaveform({0, 20, 20, 80}, {0, 40, 0, 255}, -1).TotalDuration(), 120);
}

TEST_F(HapticsTest, SelectionIsAPulseNoneIsNothingAndTheDefaultVibrationReplacesAll) {
  // 25 and 26 are the two sides of the switch: the same 20 ms pulse goes out as a bare duration,
  // then as a one-shot effect that also carries amplitude 40.
  OnApiLevel(25);
  Vibration::DoHaptic(HapticType::Selection, false);
  ASSERT_EQ(Vibrator::calls().size(), 1u);
  EXPECT_EQ(Vibrator::calls()[0].kind, Vibrator::Call::Kind::Duration);
  EXPECT_EQ(Vibrator::calls()[0].milliseconds, 20);

  OnApiLevel(26);
  Vibration::DoHaptic(HapticType::Selection, false);
  ASSERT_EQ(Vibrator::calls().size(), 1u);
  EXPECT_EQ(*Vibrator::calls()[0].effect, VibrationEffect::createOneShot(20, 40));

  // The level does not change here, so the Selection call has to be cleared by hand before
  // checking that nothing is recorded.
  Vibrator::ClearCalls();
  Vibration::DoHaptic(HapticType::None, false);
  Vibration::DoHaptic(static_cast<HapticType>(42), false);
  EXPECT_TRUE(Vibrator::calls().empty());

  // With the flag set the type no longer matters: values 0 to 7 give one Default call each.
  for (int t = 0; t <= 7; ++t) Vibration::DoHaptic(static_cast<HapticType>(t), true);
  ASSERT_EQ(Vibrator::calls().size(), 8u);
  for (const auto& call : Vibrator::calls()) EXPECT_EQ(call.kind, Vibrator::Call::Kind::Default);

  Vibrator::ClearCalls();
  Vibration::DoVibrate();
  // The repeat value is an index into the timings, so 1 loops from the first 10 and skips the
  // leading 0. This form passes no amplitudes.
  Vibration::AndroidVibrate({0, 10, 10}, 1);
  Vibration::AndroidCancelVibrations();
  ASSERT_EQ(Vibrator::calls().size(), 3u);
  EXPECT_EQ(Vibrator::calls()[0].milliseconds, 40);
  EXPECT_EQ(Vibrator::calls()[1].effect->repeat, 1);
  EXPECT_TRUE(Vibrator::calls()[1].effect->amplitudes.empty());
  EXPECT_EQ(Vibrator::calls()[2].kind, Vibrator::Call::Kind::Cancel);
}

TEST_F(HapticsTest, TheApiLevelIsReadOnceFromTheSystemDescription) {
  // Spaces around the digits are accepted, as in "API- 29(". A description that yields no number
  // gives level 0 and an error in the log; "3x" is refused as a whole and not read as 3.
  struct Case {
    const char* description;
    int level;
  } cases[] = {
      {"Android OS 13 / API-33 (TQ3A.230805.001/10316531)", 33},
      {"Android OS 7.0 / API-24 (NRD90M/G930FXXU1DPLT)", 24},
      {"Android OS 10 / API- 29(QP1A)", 29},
      {"Android OS 4 / API-9  (X)", 9},
      {"no dash anywhere", 0},
      {"Android OS / API-3x (X)", 0},
      {"short-1", 0},
  };
  for (const auto& c : cases) {
    Application::Reset();
    log_.Clear();
    Device::SetOperatingSystem(c.description);
    EXPECT_EQ(Vibration::AndroidSDKVersion(), c.level) << c.description;
    EXPECT_EQ(log_.errors().empty(), c.level != 0) << c.description;
    // The second description must not be read. A failed parse is kept as well: after "no dash
    // anywhere" the level stays 0 and does not become 34.
    Device::SetOperatingSystem("Android OS 14 / API-34 (X)");
    EXPECT_EQ(Vibration::AndroidSDKVersion(), c.level) << "kept: " << c.description;
  }
  EXPECT_TRUE(Vibration::Android());
  EXPECT_FALSE(Vibration::iOS());
  EXPECT_FALSE(Vibration::HapticsSupported());
  EXPECT_FALSE(Vibration::iOSSDKVersion().has_value());
}

TEST_F(HapticsTest, VibratorFailuresReachTheCaller) {
  // The failure is not used up by one call: both calls below throw.
  Vibrator::SetFailure("java.lang.SecurityException: no VIBRATE permission");
  EXPECT_THROW(Vibration::DoHaptic(HapticType::Success, false), JavaException);
  EXPECT_THROW(Vibration::DoVibrate(), JavaException);
}

class HapticSourceTest : public HapticsTest {
 protected:
  void SetUp() override {
    HapticsTest::SetUp();
    BuildSettings::SetForTesting("savePassword", "0123456789");
    // With a virtual calendar, Step moves the time that the throttle compares, so no test waits
    // for real.
    Application::UseVirtualCalendar(DateTime(2024, 3, 1, 12, 0, 0, DateTimeKind::Utc));
    source_ = GameObject::Create("Button")->AddComponent<HapticSource>();
    source_->type = HapticType::LightImpact;
    Step(0.1);
    // Drops whatever was recorded during setup, so that counts in the tests start at zero.
    Vibrator::ClearCalls();
  }
  void TearDown() override {
    BuildSettings::SetForTesting("savePassword", std::nullopt);
    HapticsTest::TearDown();
  }
  HapticSource* source_ = nullptr;
};

// lastTime starts at the minimum date, so the first Play passes. A refused Play leaves lastTime
// alone, so the interval runs from the last pulse and not from the last attempt: 0.5 s and 1.0 s
// are refused, 1.1 s passes.
TEST_F(HapticSourceTest, PulsesAtMostOncePerInterval) {
  EXPECT_EQ(source_->lastTime, DateTime::MinValue());
  source_->Play();
  const DateTime first = source_->lastTime;
  Step(0.5);
  source_->Play();
  Step(0.5);
  source_->Play();  // exactly one interval later: not strictly past it
  EXPECT_EQ(Vibrator::calls().size(), 1u);
  EXPECT_EQ(source_->lastTime, first);
  Step(0.1);
  source_->Play();
  EXPECT_EQ(Vibrator::calls().size(), 2u) << "1.1 s after the pulse";
  EXPECT_GT(source_->lastTime, first);
}

TEST_F(HapticSourceTest, NothingWhileHapticsAreSwitchedOff) {
  zelko::UserData::set_HapticOn(false);
  source_->Play();
  EXPECT_TRUE(Vibrator::calls().empty());
  // A Play while switched off does not start the interval, so the one right after switching on
  // pulses at once.
  EXPECT_EQ(source_->lastTime, DateTime::MinValue());
  zelko::UserData::set_HapticOn(true);
  source_->Play();
  EXPECT_EQ(Vibrator::calls().size(), 1u);
}

}  // namespace
