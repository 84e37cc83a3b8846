#pragma once
// The Java classes this machine provides, and Java arrays as the Java bridge passes them: a shared
// reference to elements of one Java class. The runtime's reflection factory, class
// "java.lang.reflect.Array", is always there:
//   newInstance(elementClassName, length) -> JavaArrayRef
//   set(array, index, value)              -> nothing
// with the runtime's exceptions for a bad length, a bad index or a value of the wrong class. The app's
// own class "com.zerori.AndroidNative" is there too, with GetVersionCode() -> Application::versionCode.
#include <any>
#include <memory>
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

}  // namespace platform
