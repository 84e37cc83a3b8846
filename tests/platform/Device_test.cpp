/*
 * Checks the device layer: vibration, system description, clipboard, opened links and static calls
 * into Java classes by name. Vibrator and Device keep what they were asked to do in static state
 * that the tests read back, and Application::Reset clears it. Invalid vibrations and failed Java
 * calls surface as JavaException, while an empty link is just logged. Java methods are answered by
 * C++ functions registered under a class and method name.
 */
#include "platform/Device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/Application.h"
#include "platform/Screen.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

class DeviceTest : public test_support::EngineTest {};

TEST_F(DeviceTest, VibrationEffectsAreCheckedAsTheServiceChecksThem) {
  // Effects are built through a function because the invalid ones throw during creation, which
  // would otherwise happen while the table is being filled. An amplitude of -1 means the default,
  // and 0 is refused for a one-shot but allowed as a pause in a waveform. The repeat value is an
  // index into the timings or -1 for none, so with two entries 1 is valid and 2 is not.
  struct Case {
    const char* what;
    std::function<VibrationEffect()> make;
    bool valid;
  } cases[] = {
      {"one-shot", [] { return VibrationEffect::createOneShot(20, 40); }, true},
      {"one-shot at the default amplitude", [] { return VibrationEffect::createOneShot(20, -1); }, true},
      {"one-shot of no length", [] { return VibrationEffect::createOneShot(0, 40); }, false},
      {"one-shot at amplitude 0", [] { return VibrationEffect::createOneShot(20, 0); }, false},
      {"one-shot at amplitude 256", [] { return VibrationEffect::createOneShot(20, 256); }, false},
      {"waveform", [] { return VibrationEffect::createWaveform({0, 20, 20, 80}, {0, 40, 0, 255}, -1); }, true},
      {"waveform repeating", [] { return VibrationEffect::createWaveform({0, 20}, {0, 40}, 1); }, true},
      {"waveform repeat past the end", [] { return VibrationEffect::createWaveform({0, 20}, {0, 40}, 2); }, false},
      {"waveform repeat below -1", [] { return VibrationEffect::createWaveform({0, 20}, -2); }, false},
      {"waveform lengths differ", [] { return VibrationEffect::createWaveform({0, 20}, {0}, -1); }, false},
      {"waveform negative timing", [] { return VibrationEffect::createWaveform({0, -5}, -1); }, false},
      {"waveform empty", [] { return VibrationEffect::createWaveform({}, -1); }, false},
      {"waveform amplitude 300", [] { return VibrationEffect::createWaveform({0, 20}, {0, 300}, -1); }, false},
  };
  for (const auto& c : cases) {
    if (c.valid) EXPECT_NO_THROW(c.make()) << c.what;
    else EXPECT_THROW(c.make(), JavaException) << c.what;
  }
  const auto e = VibrationEffect::createWaveform({0, 20, 20, 80}, {0, 40, 0, 255}, -1);
  EXPECT_EQ(e.kind, VibrationEffect::Kind::Waveform);
  // The total counts the pauses as well: 0 + 20 + 20 + 80 = 120.
  EXPECT_EQ(e.TotalDuration(), 120);
}

TEST_F(DeviceTest, TheVibratorRecordsEachCallAndCanBeMadeToFail) {
  Vibrator::vibrate(40);
  Vibrator::vibrate({0, 20, 20, 80}, -1);
  Vibrator::vibrate(VibrationEffect::createOneShot(20, 40));
  Vibrator::VibrateDefault();
  Vibrator::cancel();
  const auto& calls = Vibrator::calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, Vibrator::Call::Kind::Duration);
  EXPECT_EQ(calls[0].milliseconds, 40);
  EXPECT_EQ(calls[1].kind, Vibrator::Call::Kind::Pattern);
  EXPECT_EQ(calls[1].pattern, (std::vector<int64_t>{0, 20, 20, 80}));
  EXPECT_EQ(calls[1].repeat, -1);
  EXPECT_EQ(calls[2].kind, Vibrator::Call::Kind::Effect);
  EXPECT_EQ(*calls[2].effect, VibrationEffect::createOneShot(20, 40));
  EXPECT_EQ(calls[3].kind, Vibrator::Call::Kind::Default);
  EXPECT_EQ(calls[4].kind, Vibrator::Call::Kind::Cancel);
  // The repeat index 5 lies past the two timings. The refused call is not recorded, which the
  // count of 5 further down confirms.
  EXPECT_THROW(Vibrator::vibrate({0, 20}, 5), JavaException);

  // The failure stays set and makes vibrate throw before anything is recorded, until it is cleared
  // with an empty optional.
  Vibrator::SetFailure("java.lang.SecurityException: no VIBRATE permission");
  EXPECT_THROW(Vibrator::vibrate(40), JavaException);
  EXPECT_EQ(Vibrator::calls().size(), 5u);
  Vibrator::SetFailure(std::nullopt);
  Vibrator::vibrate(40);
  EXPECT_EQ(Vibrator::calls().size(), 6u);
  // Reset also empties the call list, so a test must read the calls before resetting.
  Application::Reset();
  EXPECT_TRUE(Vibrator::calls().empty());
}

TEST_F(DeviceTest, DescriptionClipboardSafeAreaAndAddresses) {
  EXPECT_NE(Device::operatingSystem().find("API-"), std::string::npos);
  Device::SetOperatingSystem("Android OS 7.0 / API-24 (NRD90M)");
  EXPECT_EQ(Device::operatingSystem(), "Android OS 7.0 / API-24 (NRD90M)");

  EXPECT_EQ(Device::systemCopyBuffer(), "");
  Device::set_systemCopyBuffer("ABC-123");
  EXPECT_EQ(Device::systemCopyBuffer(), "ABC-123");

  Screen::SetSafeArea({0, std::nanf(""), 1080, 1800});
  // NaN does not equal itself, so the field is checked with isnan. Code that uses the safe area
  // has to cope with such values.
  EXPECT_TRUE(std::isnan(Device::safeArea().y)) << "not-a-number fields come through as reported";

  Device::OpenURL("https://example.com/store");
  Device::OpenURL("");
  // The empty link is left out of the list and accounts for the single logged error.
  EXPECT_EQ(Device::openedURLs(), std::vector<std::string>{"https://example.com/store"});
  EXPECT_EQ(log_.errors().size(), 1u);

  Application::Reset();
  EXPECT_EQ(Device::systemCopyBuffer(), "");
  EXPECT_TRUE(Device::openedURLs().empty());
  EXPECT_NE(Device::operatingSystem(), "Android OS 7.0 / API-24 (NRD90M)");
}

TEST_F(DeviceTest, JavaClassesAnswerThroughTheirLocalImplementations) {
  // Arguments and results travel as std::any, so the types must match exactly: the argument has to
  // be stored as an int for this cast to succeed.
  JavaClasses::Register("com.example.Native", "Twice", [](const JavaClasses::Args& args) -> std::any {
    return std::any_cast<int>(args.at(0)) * 2;
  });
  JavaClasses::Register("com.example.Native", "Fail", [](const JavaClasses::Args&) -> std::any {
    throw JavaException("java.lang.IllegalStateException: not ready");
  });
  {
    // The block ends the life of the class object, and its destructor gives the handle back. The
    // open count goes from 1 to 0.
    AndroidJavaClass cls("com.example.Native");
    EXPECT_EQ(AndroidJavaClass::OpenHandles(), 1);
    EXPECT_EQ(cls.CallStatic<int>("Twice", {21}), 42);
    // Asking for std::any returns the result unconverted and leaves the cast to the caller.
    EXPECT_EQ(std::any_cast<int>(cls.CallStatic<std::any>("Twice", {2})), 4);
    // The method returns an int, and asking for a bool is an error even though C++ would convert
    // one to the other.
    EXPECT_THROW(cls.CallStatic<bool>("Twice", {1}), JavaException) << "a result of another type";
    EXPECT_THROW(cls.CallStatic<int>("Missing"), JavaException);
    EXPECT_THROW(cls.CallStatic<void>("Fail"), JavaException);
  }
  EXPECT_EQ(AndroidJavaClass::OpenHandles(), 0);
  EXPECT_THROW(AndroidJavaClass("com.example.Unknown"), JavaException);
  // A constructor that throws must leave no handle counted, because no destructor runs for an
  // object that was never finished.
  EXPECT_EQ(AndroidJavaClass::OpenHandles(), 0);
  // EXPECT_THROW checks just the exception type, so the message is read in a catch block. FAIL
  // covers the case where nothing is thrown.
  try {
    JavaClasses::CallStatic("com.example.Unknown", "x", {});
    FAIL();
  } catch (const JavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: com.example.Unknown");
  }
  JavaClasses::Unregister("com.example.Native", "Twice");
  JavaClasses::Unregister("com.example.Native", "Fail");
  // The class is known only while it has a registered method, so it disappears with the last one.
  // Removing both by hand keeps them out of later tests.
  EXPECT_FALSE(JavaClasses::HasClass("com.example.Native"));
}

}  // namespace
