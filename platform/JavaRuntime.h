#pragma once
// The Java classes this machine provides, and Java arrays as the Java bridge passes them: a shared
// reference to elements of one Java class. The runtime's reflection factory, class
// "java.lang.reflect.Array", is always there:
//   newInstance(elementClassName, length) -> JavaArrayRef
//   set(array, index, value)              -> nothing
// with the runtime's exceptions for a bad length, a bad index or a value of the wrong class. The app's
// own classes are there too: "com.zerori.AndroidNative" with GetVersionCode() -> Application::versionCode,
// and "com.zerori.ConsentInfoUpdator" (AndroidConsent below).
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct JavaArray {
  std::string elementClass;  // "java.lang.String"
  std::vector<std::any> elements;
};
using JavaArrayRef = std::shared_ptr<JavaArray>;

inline constexpr const char* kJavaArrayClass = "java.lang.reflect.Array";
inline constexpr const char* kJavaStringClass = "java.lang.String";

// True once the runtime's classes are registered (they are at start; calling this keeps them linked in).
bool JavaRuntimeReady();


// The app's consent class "com.zerori.ConsentInfoUpdator" as this machine provides it: its static
// UpdateConsentInfo() settles the consent (there is no form here) and, `latency` seconds of unscaled game
// time later, sends the answer as the message "OnCompleted" to the object "ConsentInfoUpdator"
// (NativeMessages). By
// default the answer is "false" (no consent given) with no latency; none means it never answers. An
// engine reset brings the default back and drops answers on their way.
class AndroidConsent {
 public:
  static constexpr const char* kClassName = "com.zerori.ConsentInfoUpdator";
  static constexpr const char* kObjectName = "ConsentInfoUpdator";

  static void SetAnswer(std::optional<std::string> answer, double latencySeconds = 0);
  // Registers the class (done at start; again after a test put its own in place).
  static void Install();
  // Calls of UpdateConsentInfo since the last reset.
  static int Requests();
};

}  // namespace platform
