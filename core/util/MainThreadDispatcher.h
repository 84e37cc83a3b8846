#pragma once
// Takes work from any thread and runs it on the main thread, once per frame.
#include <deque>
#include <functional>
#include <mutex>
#include <type_traits>

#include "core/util/Singleton.h"
#include "platform/Task.h"

namespace zelko {

class MainThreadDispatcher : public SingletonMono<MainThreadDispatcher> {
 public:
  using Routine = std::function<platform::Task<void>()>;

  // A routine is started on the dispatcher's object; an action runs, then the routine waits one frame.
  template <class F>
  static void Enqueue(F&& work) {
    if constexpr (std::is_invocable_r_v<platform::Task<void>, F> &&
                  !std::is_void_v<std::invoke_result_t<F>>) {
      EnqueueRoutine(Routine(std::forward<F>(work)));
    } else {
      EnqueueAction(std::function<void()>(std::forward<F>(work)));
    }
  }
  static void EnqueueRoutine(Routine routine);
  static void EnqueueAction(std::function<void()> action);

  // Completes when the action has run on the main thread; fails with the action's exception.
  static platform::Task<void> EnqueueAsync(std::function<void()> action);

  void Update() override;

 private:
  static void Push(std::function<void()> entry);
  static void EnsureInstance();
};

}  // namespace zelko
