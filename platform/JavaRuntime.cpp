#include "platform/JavaRuntime.h"

#include <cstdint>
#include <string>

#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/NativeMessages.h"
#include "platform/MainThread.h"
#include "platform/Task.h"

namespace platform {
namespace {

struct Consent {
  // Without a value, a request is counted but never answered.
  std::optional<std::string> answer = std::string("false");
  double latency = 0;
  int requests = 0;
};

Consent& ConsentState() {
  static Consent* state = [] {
    auto* c = new Consent();
    Application::AddResetHook([c] { *c = Consent(); });
    return c;
  }();
  return *state;
}

void AnswerConsent(const std::string& answer) {
  if (!NativeMessages::Send(AndroidConsent::kObjectName, "OnCompleted", answer))
    Log::Warning(std::string("The consent answer found no object named \"") + AndroidConsent::kObjectName + "\"");
}

// Takes the answer by value: the coroutine outlives its caller, so a reference could dangle by the
// time the delay ends. A SetAnswer during the wait does not change it.
Task<void> AnswerConsentLater(double seconds, std::string answer) {
  co_await DelayRealtime(seconds);
  AnswerConsent(answer);
}

// The cast needs the exact stored type and converts nothing, so a long does not pass for an int.
// The result refers into args and lives no longer than they do.
template <class T>
const T& Arg(const JavaClasses::Args& args, size_t i, const char* method) {
  const T* value = i < args.size() ? std::any_cast<T>(&args[i]) : nullptr;
  if (!value)
    throw JavaException(std::string("java.lang.IllegalArgumentException: java.lang.reflect.Array.") + method +
                        ": argument " + std::to_string(i) + " is missing or of the wrong type");
  return *value;
}

const bool kRegistered = [] {
  JavaClasses::Register(kJavaArrayClass, "newInstance", [](const JavaClasses::Args& args) -> std::any {
    const auto& element = Arg<std::string>(args, 0, "newInstance");
    const int length = Arg<int>(args, 1, "newInstance");
    if (length < 0) throw JavaException("java.lang.NegativeArraySizeException: " + std::to_string(length));
    auto array = std::make_shared<JavaArray>();
    array->elementClass = element;
    array->elements.resize(static_cast<size_t>(length));
    return array;
  });
  JavaClasses::Register(kJavaArrayClass, "set", [](const JavaClasses::Args& args) -> std::any {
    const auto& array = Arg<JavaArrayRef>(args, 0, "set");
    const int index = Arg<int>(args, 1, "set");
    if (!array) throw JavaException("java.lang.NullPointerException: array is null");
    // Length 3 accepts indexes 0 to 2; length 0 accepts none.
    if (index < 0 || static_cast<size_t>(index) >= array->elements.size())
      throw JavaException("java.lang.ArrayIndexOutOfBoundsException: index " + std::to_string(index) +
                          " out of bounds for length " + std::to_string(array->elements.size()));
    if (args.size() < 3) throw JavaException("java.lang.IllegalArgumentException: no value to set");
    // Only string arrays have their values checked. An empty value passes, playing the part of
    // null, and is different from a missing argument.
    if (array->elementClass == kJavaStringClass && args[2].has_value() && !std::any_cast<std::string>(&args[2]))
      throw JavaException("java.lang.IllegalArgumentException: array element type mismatch");
    array->elements[static_cast<size_t>(index)] = args[2];
    return {};
  });
  // The app's own Android helper class, as this machine provides it.
  JavaClasses::Register("com.zerori.AndroidNative", "GetVersionCode",
                        [](const JavaClasses::Args&) -> std::any { return Application::versionCode; });
  AndroidConsent::Install();
  return true;
}();

}  // namespace

// A call from another source file makes the linker keep this one when it comes from a static
// library, and the registrations with it.
bool JavaRuntimeReady() { return kRegistered; }

void AndroidConsent::SetAnswer(std::optional<std::string> answer, double latencySeconds) {
  auto& consent = ConsentState();
  consent.answer = std::move(answer);
  consent.latency = latencySeconds;
}

int AndroidConsent::Requests() { return ConsentState().requests; }

void AndroidConsent::Install() {
  JavaClasses::Register(kClassName, "UpdateConsentInfo", [](const JavaClasses::Args&) -> std::any {
    auto& consent = ConsentState();
    ++consent.requests;
    if (!consent.answer) return {};
    // Without a latency the message is sent before this call returns, so the receiving object must
    // already exist; otherwise the answer is lost with a warning.
    if (consent.latency > 0)
      AnswerConsentLater(consent.latency, *consent.answer).Forget();
    else
      AnswerConsent(*consent.answer);
    return {};
  });
}

}  // namespace platform
