/*
 * Creates a Java String array sized to the list, then fills it with one static Java call per text.
 */
#include "core/util/AndroidUtil.h"

platform::JavaArrayRef AndroidUtil::JavaArrayFromCS(const std::vector<std::string>& values) {
  (void)platform::JavaRuntimeReady();
  platform::AndroidJavaClass arrays(platform::kJavaArrayClass);
  auto array = arrays.CallStatic<platform::JavaArrayRef>(
      "newInstance", {std::string(platform::kJavaStringClass), static_cast<int>(values.size())});
  // An empty list skips this loop and gives a zero-length array.
  for (size_t i = 0; i < values.size(); ++i) arrays.CallStatic<void>("set", {array, static_cast<int>(i), values[i]});
  return array;
}
