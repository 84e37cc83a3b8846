/*
 * Turns haptic types into calls on the platform vibrator. DoHaptic takes the timings and
 * amplitudes of a type from one constant table and hands them to the AndroidVibrate overloads.
 * Those with an amplitude or a pattern ask AndroidSDKVersion whether to build an effect or fall
 * back to a plain timed vibration. The level is parsed from the operating system's description on
 * first use and kept until an application reset.
 */
#include "core/audio/Vibration.h"

#include <cctype>
#include <string>

#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace zelko {
namespace {

// Holds the cached API level, where -1 means not read yet. The reset hook puts -1 back, so the
// next query parses the description again.
int32_t& SdkVersion() {
  static int32_t version = -1;
  return version;
}

const bool kRegistered = [] {
  platform::Application::AddResetHook([] { SdkVersion() = -1; });
  return true;
}();

// Timings alternate between pause and vibration, starting with a pause of 0 so that the first
// pulse comes at once. Amplitudes pair with them by index, with 0 at each pause, so both lists of
// a type must keep the same length. Success, for example, is 20 ms at 40, a 20 ms pause, then 80
// ms at 255: 120 ms in total.
struct Patterns {
  std::vector<int64_t> light{0, Vibration::LightDuration};
  std::vector<int64_t> medium{0, Vibration::MediumDuration};
  std::vector<int64_t> heavy{0, Vibration::HeavyDuration};
  std::vector<int64_t> success{0, Vibration::LightDuration, Vibration::LightDuration, Vibration::HeavyDuration};
  std::vector<int64_t> warning{0, Vibration::HeavyDuration, Vibration::LightDuration, Vibration::MediumDuration};
  // Four pulses of 40, 40, 80 and 20 ms with 20 ms pauses between them, 240 ms in total.
  std::vector<int64_t> failure{0,
                               Vibration::MediumDuration,
                               Vibration::LightDuration,
                               Vibration::MediumDuration,
                               Vibration::LightDuration,
                               Vibration::HeavyDuration,
                               Vibration::LightDuration,
                               Vibration::LightDuration};
  std::vector<int32_t> lightA{0, Vibration::LightAmplitude};
  std::vector<int32_t> mediumA{0, Vibration::MediumAmplitude};
  std::vector<int32_t> heavyA{0, Vibration::HeavyAmplitude};
  std::vector<int32_t> successA{0, Vibration::LightAmplitude, 0, Vibration::HeavyAmplitude};
  std::vector<int32_t> warningA{0, Vibration::HeavyAmplitude, 0, Vibration::MediumAmplitude};
  std::vector<int32_t> failureA{0, Vibration::MediumAmplitude, 0, Vibration::MediumAmplitude,
                                0, Vibration::HeavyAmplitude,  0, Vibration::LightAmplitude};
  // Pattern and Amplitudes return references, so types without a pattern need real empty lists to
  // refer to.
  std::vector<int64_t> noTimings;
  std::vector<int32_t> noAmplitudes;
};

// Built on first use and never changed, so references into it stay valid for later callers.
const Patterns& P() {
  static const Patterns patterns;
  return patterns;
}

// The three characters after the first "-", blanks around them allowed.
std::optional<int32_t> ParseApiLevel(const std::string& description) {
  const auto dash = description.find('-');
  // Three characters must follow the dash. "API-33 (" yields "33 ", which is trimmed to 33, while
  // a text that ends right after "API-33" is one short and gives no level.
  if (dash == std::string::npos || description.size() < dash + 4)
    return std::nullopt;
  std::string part = description.substr(dash + 1, 3);
  size_t b = 0, e = part.size();
  while (b < e && std::isspace(static_cast<unsigned char>(part[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(part[e - 1]))) --e;
  part = part.substr(b, e - b);
  if (part.empty()) return std::nullopt;
  size_t i = (part[0] == '-' || part[0] == '+') ? 1 : 0;
  // A sign with no digits after it would make std::stoi throw.
  if (i == part.size()) return std::nullopt;
  for (size_t k = i; k < part.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(part[k]))) return std::nullopt;
  // At most three characters, already checked to be digits after an optional sign, so the
  // conversion can neither throw nor overflow.
  return static_cast<int32_t>(std::stoi(part));
}

}  // namespace

bool Vibration::iOSHapticsInitialized = false;

const std::vector<int64_t>& Vibration::Pattern(HapticType type) {
  const auto& p = P();
  switch (type) {
    case HapticType::LightImpact: return p.light;
    case HapticType::MediumImpact: return p.medium;
    case HapticType::HeavyImpact: return p.heavy;
    case HapticType::Success: return p.success;
    case HapticType::Warning: return p.warning;
    case HapticType::Failure: return p.failure;
    default: return p.noTimings;
  }
}

const std::vector<int32_t>& Vibration::Amplitudes(HapticType type) {
  const auto& p = P();
  switch (type) {
    case HapticType::LightImpact: return p.lightA;
    case HapticType::MediumImpact: return p.mediumA;
    case HapticType::HeavyImpact: return p.heavyA;
    case HapticType::Success: return p.successA;
    case HapticType::Warning: return p.warningA;
    case HapticType::Failure: return p.failureA;
    default: return p.noAmplitudes;
  }
}

void Vibration::DoHaptic(HapticType type, bool defaultToRegularVibrate) {
  // Takes precedence over the type, so even None vibrates when the flag is set.
  if (defaultToRegularVibrate) {
    platform::Vibrator::VibrateDefault();
    return;
  }
  switch (type) {
    // Selection has no pattern in the table, so it is played as a single pulse of 20 ms at
    // amplitude 40.
    case HapticType::Selection:
      AndroidVibrate(LightDuration, LightAmplitude);
      return;
    case HapticType::Success:
    case HapticType::Warning:
    case HapticType::Failure:
    case HapticType::LightImpact:
    case HapticType::MediumImpact:
    case HapticType::HeavyImpact:
      // A repeat index of -1 plays the waveform once; an index of 0 or more would loop from that
      // position until cancelled.
      AndroidVibrate(Pattern(type), Amplitudes(type), -1);
      return;
    default:
      return;
  }
}

void Vibration::DoVibrate() { AndroidVibrate(MediumDuration); }

void Vibration::AndroidVibrate(int64_t milliseconds) { platform::Vibrator::vibrate(milliseconds); }

void Vibration::AndroidVibrate(int64_t milliseconds, int32_t amplitude) {
  // Vibration effects exist from API level 26 on. Below that, or when the level is unknown and
  // stands at 0, the amplitude is dropped and only the duration counts.
  if (AndroidSDKVersion() <= 25) {
    AndroidVibrate(milliseconds);
    return;
  }
  platform::Vibrator::vibrate(platform::VibrationEffect::createOneShot(milliseconds, amplitude));
}

void Vibration::AndroidVibrate(const std::vector<int64_t>& pattern, const std::vector<int32_t>& amplitudes,
                               int32_t repeat) {
  if (AndroidSDKVersion() > 25) {
    platform::Vibrator::vibrate(platform::VibrationEffect::createWaveform(pattern, amplitudes, repeat));
    return;
  }
  // The rhythm is kept but the amplitudes are lost, so all pulses have the device's own strength.
  platform::Vibrator::vibrate(pattern, repeat);
}

void Vibration::AndroidVibrate(const std::vector<int64_t>& pattern, int32_t repeat) {
  if (AndroidSDKVersion() > 25) {
    platform::Vibrator::vibrate(platform::VibrationEffect::createWaveform(pattern, repeat));
    return;
  }
  platform::Vibrator::vibrate(pattern, repeat);
}

void Vibration::AndroidCancelVibrations() { platform::Vibrator::cancel(); }

int32_t Vibration::AndroidSDKVersion() {
  (void)kRegistered;
  // A reference to the cache, so the assignments below store the result for later calls.
  int32_t& version = SdkVersion();
  if (version != -1) return version;
  const std::string description = platform::Device::operatingSystem();
  if (auto parsed = ParseApiLevel(description)) {
    version = *parsed;
  } else {
    platform::Log::Error("Vibration: cannot read the API level from \"" + description + "\"");
    // Storing 0 instead of leaving -1 keeps later calls from parsing and logging the same failure
    // again.
    version = 0;
  }
  return version;
}

}  // namespace zelko
