#pragma once
// A call of a static Java method by class and method name.
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/JavaRuntime.h"

struct AndroidUtil {
  // Opens the class, replaces every text array among `args` by a Java String array (in the caller's
  // list itself), calls `method`, closes the class and returns the result as T (void: dropped). A
  // failure (an unknown class or method, a failing call, a result of another type) closes the class
  // and reaches the caller as it was raised.
  template <class T = void>
  static T CallJavaStaticMethod(const std::string& className, const std::string& method,
                                platform::JavaClasses::Args& args) {
    platform::AndroidJavaClass javaClass(className);
    for (auto& arg : args)
      if (const auto* texts = std::any_cast<std::vector<std::string>>(&arg)) arg = JavaArrayFromCS(*texts);
    return javaClass.CallStatic<T>(method, args);
  }
  template <class T = void>
  static T CallJavaStaticMethod(const std::string& className, const std::string& method,
                                platform::JavaClasses::Args&& args) {
    return CallJavaStaticMethod<T>(className, method, args);
  }

  // A Java String array of the texts, made with the runtime's reflection array factory.
  static platform::JavaArrayRef JavaArrayFromCS(const std::vector<std::string>& values);
};
