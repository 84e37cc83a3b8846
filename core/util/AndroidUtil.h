#pragma once
// A call of a static Java method by class and method name.
#include <string>

#include "platform/Device.h"

struct AndroidUtil {
  // Opens the class, calls `method` with `args` as they are, closes the class and returns the result
  // as T. A failure (an unknown class or method, a failing call, a result of another type) closes the
  // class and reaches the caller as it was raised.
  template <class T>
  static T CallJavaStaticMethod(const std::string& className, const std::string& method,
                                const platform::JavaClasses::Args& args) {
    platform::AndroidJavaClass javaClass(className);
    return javaClass.CallStatic<T>(method, args);
  }
};
