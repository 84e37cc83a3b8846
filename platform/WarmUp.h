#pragma once
// Work done ahead of need (starting a library, deriving a key), on one thread of its own, in the
// order given, so that the main thread later finds it done. Nothing waits for it unless it asks. A
// fork waits for the job at hand first: a thread caught holding the allocator's or a library's lock
// would leave it held in the child for good. The end of the process waits for it too. What a job
// uses must outlive this queue: a static it touches is made before the job is given.
#include <functional>

namespace platform {

class WarmUp {
 public:
  static void Run(std::function<void()> job);
  // Until every job given so far is done.
  static void Wait();
};

}  // namespace platform
