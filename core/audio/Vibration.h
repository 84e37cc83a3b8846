#pragma once
// Haptics over the Android vibrator: seven named patterns, played as waveform effects from API level 26
// on and as plain timed vibrations below it. The iOS entry points exist and do nothing in this build.
#include <cstdint>
#include <optional>
#include <vector>

namespace zelko {

enum class HapticType : int32_t {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  None = 7,
};

class Vibration {
 public:
  static constexpr int64_t LightDuration = 20;
  static constexpr int64_t MediumDuration = 40;
  static constexpr int64_t HeavyDuration = 80;
  static constexpr int32_t LightAmplitude = 40;
  static constexpr int32_t MediumAmplitude = 120;
  static constexpr int32_t HeavyAmplitude = 255;

  // Timings (ms) and the amplitude at each timing's position; empty for Selection and None.
  static const std::vector<int64_t>& Pattern(HapticType type);
  static const std::vector<int32_t>& Amplitudes(HapticType type);

  // The pattern of `type`; with `defaultToRegularVibrate`, the engine's default device vibration instead.
  static void DoHaptic(HapticType type, bool defaultToRegularVibrate);
  // A plain MediumDuration vibration.
  static void DoVibrate();

  static void AndroidVibrate(int64_t milliseconds);
  static void AndroidVibrate(int64_t milliseconds, int32_t amplitude);
  static void AndroidVibrate(const std::vector<int64_t>& pattern, const std::vector<int32_t>& amplitudes,
                             int32_t repeat);
  static void AndroidVibrate(const std::vector<int64_t>& pattern, int32_t repeat);
  static void AndroidCancelVibrations();
  // The API level, read once from the operating system's description ("... API-33 ..."). A description
  // it cannot read gives 0 (logged), which plays the plain vibrations.
  static int32_t AndroidSDKVersion();

  static bool Android() { return true; }
  static bool iOS() { return false; }
  static bool HapticsSupported() { return false; }
  static std::optional<int32_t> iOSSDKVersion() { return std::nullopt; }

  static void iOSInitializeHaptics() {}
  static void iOSReleaseHaptics() {}
  static void iOSTriggerHaptics(HapticType) {}
  static void InstantiateFeedbackGenerators() {}
  static void ReleaseFeedbackGenerators() {}
  static void SelectionHaptic() {}
  static void SuccessHaptic() {}
  static void WarningHaptic() {}
  static void FailureHaptic() {}
  static void LightImpactHaptic() {}
  static void MediumImpactHaptic() {}
  static void HeavyImpactHaptic() {}

  static bool iOSHapticsInitialized;
};

}  // namespace zelko
