/*
 * Simulates the phone's services in memory. The static methods of Vibrator, Device and JavaClasses
 * read and write one process-wide DeviceState reached through S(). Vibration requests are checked,
 * then pass through Record, which either throws the configured failure or appends the call to a
 * list that can be read back. Java calls are looked up by class and method name in a table of
 * registered functions. An application reset restores the defaults but keeps that table and the
 * count of open handles.
 */
#include "platform/Device.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Screen.h"

namespace platform {
namespace {

constexpr const char* kDefaultOperatingSystem = "Android OS 13 / API-33 (TQ3A.230805.001/10316531)";

struct DeviceState {
  std::string operatingSystem = kDefaultOperatingSystem;
  std::string clipboard;
  std::vector<std::string> opened;
  std::vector<Vibrator::Call> vibrations;
  std::optional<std::string> vibratorFailure;
  // Class name to method name to implementation. Unregister drops a class with its last method, so
  // a listed class has at least one.
  std::map<std::string, std::map<std::string, JavaClasses::Method>> java;
  int openHandles = 0;
};

// Built on first use, so static initialisers in other source files can call in before this file's
// own have run. Later access takes no lock.
DeviceState& S() {
  static DeviceState state;
  return state;
}

const bool kRegistered = [] {
  Application::AddResetHook([] { Device::ResetToDefaults(); });
  return true;
}();

// The default amplitude, -1, passes in both modes. Zero passes only with allowOff: a waveform may
// contain silent steps, while a one-shot of amplitude 0 is refused.
bool ValidAmplitude(int a, bool allowOff) {
  return a == VibrationEffect::kDefaultAmplitude || (a >= (allowOff ? 0 : 1) && a <= 255);
}

void CheckRepeat(int repeat, size_t length) {
  // For a pattern of 4, repeat may be -1 to 3, and 4 throws. An empty pattern accepts only -1. The
  // length is cast to int because an unsigned comparison would turn -1 into a huge index and
  // reject it.
  if (repeat < -1 || repeat >= static_cast<int>(length))
    throw JavaException("java.lang.ArrayIndexOutOfBoundsException: repeat index " + std::to_string(repeat) +
                        " for a pattern of " + std::to_string(length));
}

void CheckTimings(const std::vector<int64_t>& timings) {
  if (timings.empty()) throw JavaException("java.lang.IllegalArgumentException: empty timings");
  // Zero is allowed here, unlike in createOneShot, so a waveform can begin with no initial pause.
  for (auto t : timings)
    if (t < 0) throw JavaException("java.lang.IllegalArgumentException: timings must be non-negative");
}

void Record(Vibrator::Call call) {
  (void)kRegistered;
  auto& s = S();
  // Thrown before the call is stored, so a failing service leaves nothing in the record. Callers
  // check their arguments first, so a bad repeat index is reported even while a failure is set.
  if (s.vibratorFailure) throw JavaException(*s.vibratorFailure);
  call.time = Time::realtimeSinceStartupAsDouble();
  s.vibrations.push_back(std::move(call));
}

}  // namespace

// ---- vibration ----

VibrationEffect VibrationEffect::createOneShot(int64_t milliseconds, int amplitude) {
  if (milliseconds <= 0) throw JavaException("java.lang.IllegalArgumentException: timing must be positive");
  if (!ValidAmplitude(amplitude, false))
    throw JavaException(
        "java.lang.IllegalArgumentException: amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255 "
        "inclusive");
  VibrationEffect e;
  e.kind = Kind::OneShot;
  e.timings = {milliseconds};
  e.amplitudes = {amplitude};
  e.repeat = -1;
  return e;
}

VibrationEffect VibrationEffect::createWaveform(std::vector<int64_t> timings, int repeat) {
  CheckTimings(timings);
  CheckRepeat(repeat, timings.size());
  VibrationEffect e;
  e.kind = Kind::Waveform;
  e.timings = std::move(timings);
  e.repeat = repeat;
  return e;
}

VibrationEffect VibrationEffect::createWaveform(std::vector<int64_t> timings, std::vector<int> amplitudes,
                                                int repeat) {
  CheckTimings(timings);
  if (amplitudes.size() != timings.size())
    throw JavaException("java.lang.IllegalArgumentException: timings and amplitudes must have the same length");
  for (int a : amplitudes)
    if (!ValidAmplitude(a, true))
      throw JavaException("java.lang.IllegalArgumentException: amplitudes must be between 0 and 255");
  // Every check comes before the moves below, because timings must still hold its elements when
  // its size is read.
  CheckRepeat(repeat, timings.size());
  VibrationEffect e;
  e.kind = Kind::Waveform;
  e.timings = std::move(timings);
  e.amplitudes = std::move(amplitudes);
  e.repeat = repeat;
  return e;
}

int64_t VibrationEffect::TotalDuration() const {
  // One pass only, with repeat ignored: timings of 0, 100, 50 and 200 give 350. The int64_t start
  // value makes the whole sum 64-bit; a plain 0 would add up in int.
  return std::accumulate(timings.begin(), timings.end(), int64_t{0});
}

void Vibrator::vibrate(int64_t milliseconds) {
  Call c;
  c.kind = Call::Kind::Duration;
  c.milliseconds = milliseconds;
  Record(std::move(c));
}

void Vibrator::vibrate(const std::vector<int64_t>& pattern, int repeat) {
  CheckRepeat(repeat, pattern.size());
  Call c;
  c.kind = Call::Kind::Pattern;
  c.pattern = pattern;
  c.repeat = repeat;
  Record(std::move(c));
}

void Vibrator::vibrate(const VibrationEffect& effect) {
  Call c;
  c.kind = Call::Kind::Effect;
  c.effect = effect;
  Record(std::move(c));
}

// Recorded as an entry of its own; earlier entries stay in the list. It throws like the others
// while a failure is set.
void Vibrator::cancel() {
  Call c;
  c.kind = Call::Kind::Cancel;
  Record(std::move(c));
}

void Vibrator::VibrateDefault() {
  Call c;
  c.kind = Call::Kind::Default;
  Record(std::move(c));
}

// Refers to the live list, so later vibrations, ClearCalls and a reset show through it. Copy it to
// keep a snapshot.
const std::vector<Vibrator::Call>& Vibrator::calls() { return S().vibrations; }
void Vibrator::ClearCalls() { S().vibrations.clear(); }
void Vibrator::SetFailure(std::optional<std::string> message) { S().vibratorFailure = std::move(message); }

// ---- device ----

std::string Device::operatingSystem() { return S().operatingSystem; }
void Device::SetOperatingSystem(std::string description) { S().operatingSystem = std::move(description); }

Rect Device::safeArea() { return Screen::safeArea(); }

std::string Device::systemCopyBuffer() { return S().clipboard; }
void Device::set_systemCopyBuffer(std::string text) { S().clipboard = std::move(text); }

void Device::OpenURL(const std::string& url) {
  (void)kRegistered;
  if (url.empty()) {
    Log::Error("Device.OpenURL: empty address");
    return;
  }
  S().opened.push_back(url);
}

const std::vector<std::string>& Device::openedURLs() { return S().opened; }

void Device::ResetToDefaults() {
  auto& s = S();
  // Java classes are code, not device state; open handles keep counting down as they close.
  auto java = std::move(s.java);
  // Handles that are alive now will still decrement the counter. With two open, resetting it to
  // zero would leave it at -2 after they close.
  const int handles = s.openHandles;
  // Replacing the whole struct also resets fields added later; one that must survive has to be
  // saved and restored like these two.
  s = DeviceState{};
  s.java = std::move(java);
  s.openHandles = handles;
}

// ---- Java classes ----

void JavaClasses::Register(const std::string& className, const std::string& method, Method implementation) {
  (void)kRegistered;
  // Refused before the table is touched, because the lookup below creates the class entry and
  // HasClass would then report it.
  if (!implementation) {
    Log::Error("JavaClasses.Register: no implementation for " + className + "." + method);
    return;
  }
  S().java[className][method] = std::move(implementation);
}

void JavaClasses::Unregister(const std::string& className, const std::string& method) {
  auto& java = S().java;
  auto it = java.find(className);
  if (it == java.end()) return;
  it->second.erase(method);
  // HasClass tests only for the class entry, so an empty one left behind would still count as an
  // existing class.
  if (it->second.empty()) java.erase(it);
}

bool JavaClasses::HasClass(const std::string& className) { return S().java.count(className) > 0; }

std::any JavaClasses::CallStatic(const std::string& className, const std::string& method, const Args& args) {
  auto& java = S().java;
  auto cls = java.find(className);
  if (cls == java.end()) throw JavaException("java.lang.ClassNotFoundException: " + className);
  auto m = cls->second.find(method);
  if (m == cls->second.end()) throw JavaException("java.lang.NoSuchMethodError: " + className + "." + method);
  // A copy: the implementation may register or unregister methods while it runs.
  Method impl = m->second;
  return impl(args);
}

// Open handles keep their class name and stay counted, but calls through them throw until the
// class is registered again.
void JavaClasses::Clear() { S().java.clear(); }

AndroidJavaClass::AndroidJavaClass(std::string className) : className_(std::move(className)) {
  // Throwing before the increment keeps the count right, since the destructor does not run for an
  // object whose constructor threw. The check reads className_ because the parameter has been
  // moved from. It holds only for this moment: each CallStatic looks the class up again.
  if (!JavaClasses::HasClass(className_)) throw JavaException("java.lang.ClassNotFoundException: " + className_);
  ++S().openHandles;
}

// Copying is deleted, so each successful construction is matched by exactly one decrement.
AndroidJavaClass::~AndroidJavaClass() { --S().openHandles; }

int AndroidJavaClass::OpenHandles() { return S().openHandles; }

}  // namespace platform
