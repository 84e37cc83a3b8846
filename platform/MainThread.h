#pragma once
// The main thread, and the queue through which other threads hand work to it.
#include <functional>

namespace platform {

class MainThread {
 public:
  // The calling thread becomes the main thread.
  static void Bind();
  static bool IsCurrent();
  // Thread-safe; the work runs at the start of the next frame on the main thread.
  static void Post(std::function<void()> work);
  // Runs what was posted up to now. Main thread only.
  static void Drain();
  static void Clear();
};

}  // namespace platform
