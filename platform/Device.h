#pragma once
// Device services of the phone, headless: the vibrator, the operating system's description, the safe
// area, the clipboard, opening addresses, and static calls into named Java classes. Calls are recorded
// (nothing vibrates, nothing is launched) so tests can read them; each service can be made to fail.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/Rect.h"

namespace platform {

// A failure raised on the Java side (a missing class or method, a bad argument, a failing service).
class JavaException : public std::runtime_error {
 public:
  explicit JavaException(const std::string& message) : std::runtime_error(message) {}
};

// A vibration as the vibrator service plays it: timings in ms, each at the amplitude of the same
// position (0 off, 1 to 255, or kDefaultAmplitude for the device's own strength).
struct VibrationEffect {
  enum class Kind { OneShot, Waveform };
  static constexpr int kDefaultAmplitude = -1;

  Kind kind = Kind::OneShot;
  std::vector<int64_t> timings;
  std::vector<int> amplitudes;  // empty: the plain on/off waveform (off first)
  int repeat = -1;              // index to repeat from; -1 plays once

  // Invalid arguments throw JavaException, as the service does.
  static VibrationEffect createOneShot(int64_t milliseconds, int amplitude);
  static VibrationEffect createWaveform(std::vector<int64_t> timings, int repeat);
  static VibrationEffect createWaveform(std::vector<int64_t> timings, std::vector<int> amplitudes, int repeat);

  int64_t TotalDuration() const;
  bool operator==(const VibrationEffect&) const = default;
};

class Vibrator {
 public:
  struct Call {
    enum class Kind { Duration, Pattern, Effect, Cancel, Default };
    Kind kind = Kind::Duration;
    int64_t milliseconds = 0;        // Duration
    std::vector<int64_t> pattern;    // Pattern
    int repeat = -1;                 // Pattern
    std::optional<VibrationEffect> effect;  // Effect
    double time = 0;                 // real time since start
  };

  // vibrate(long): a plain pulse.
  static void vibrate(int64_t milliseconds);
  // vibrate(long[], int): off/on timings, repeating from `repeat` (-1: once).
  static void vibrate(const std::vector<int64_t>& pattern, int repeat);
  static void vibrate(const VibrationEffect& effect);
  static void cancel();
  // The engine's default device vibration (a short pulse of the system's own length).
  static void VibrateDefault();

  static const std::vector<Call>& calls();
  static void ClearCalls();
  // From now on every call throws JavaException(message); nullopt makes the service work again.
  static void SetFailure(std::optional<std::string> message);
};

class Device {
 public:
  // The engine's description of the operating system, e.g. "Android OS 13 / API-33 (TQ3A.230805.001)".
  static std::string operatingSystem();
  static void SetOperatingSystem(std::string description);

  // The screen's safe area in pixels, origin at the bottom left; any field may be not-a-number.
  static Rect safeArea();

  // The system clipboard's text.
  static std::string systemCopyBuffer();
  static void set_systemCopyBuffer(std::string text);

  // Opens an address in the system's handler: recorded, never launched.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedURLs();

  // Back to the default device (the vibrator's record and failure too); runs on Application::Reset.
  static void ResetToDefaults();
};

// Static methods of Java classes by class and method name, served by local implementations. Like code,
// registrations outlive engine resets.
class JavaClasses {
 public:
  using Args = std::vector<std::any>;
  using Method = std::function<std::any(const Args&)>;

  // Registering a method again replaces it. The class exists once any method of it is registered.
  static void Register(const std::string& className, const std::string& method, Method implementation);
  static void Unregister(const std::string& className, const std::string& method);
  static bool HasClass(const std::string& className);
  // Throws JavaException for an unknown class or method; a failure of the implementation reaches the
  // caller as it is.
  static std::any CallStatic(const std::string& className, const std::string& method, const Args& args);
  static void Clear();
};

// A handle to one Java class, open while it lives.
class AndroidJavaClass {
 public:
  // Throws JavaException("java.lang.ClassNotFoundException: " + name) for an unknown class.
  explicit AndroidJavaClass(std::string className);
  ~AndroidJavaClass();
  AndroidJavaClass(const AndroidJavaClass&) = delete;
  AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

  const std::string& className() const { return className_; }

  // The result converted to T (std::any: as it is; void: dropped). A result of another type throws
  // JavaException.
  template <class T>
  T CallStatic(const std::string& method, const JavaClasses::Args& args = {}) const {
    std::any result = JavaClasses::CallStatic(className_, method, args);
    if constexpr (std::is_void_v<T>) {
      return;
    } else if constexpr (std::is_same_v<T, std::any>) {
      return result;
    } else {
      if (const T* typed = std::any_cast<T>(&result)) return *typed;
      throw JavaException("java.lang.ClassCastException: the result of " + className_ + "." + method +
                          " is not of the expected type");
    }
  }

  // Handles open now, across the process.
  static int OpenHandles();

 private:
  std::string className_;
};

}  // namespace platform
