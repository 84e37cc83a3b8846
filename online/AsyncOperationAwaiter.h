#pragma once
// Waiting on any asynchronous operation of the engine (a load through an AsyncOperationHandle) from a
// coroutine: ready once the operation is done, one continuation, resumed on the main thread. Like the
// engine's own awaiter it gives nothing back and raises nothing: the caller reads the operation.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>

#include "platform/Addressables.h"
#include "platform/Task.h"

namespace zelko {

template <class T = platform::Object>
class AsyncOperationAwaiter {
 public:
  explicit AsyncOperationAwaiter(platform::AsyncOperationHandle<T> operation) : asyncOperator(std::move(operation)) {}

  // The operation waited on.
  platform::AsyncOperationHandle<T> asyncOperator;

  bool IsCompleted() const { return asyncOperator.IsDone() || !asyncOperator.IsValid(); }
  void GetResult() const {}

  bool await_ready() const { return IsCompleted(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    // The operation's own task carries the continuation: it resumes on the main thread, and a wait
    // that can never end (the engine reset) destroys the waiting coroutine instead of leaking it.
    continuation.emplace(asyncOperator.Task().operator co_await());
    continuation->await_suspend(h);
  }
  void await_resume() {
    if (!continuation) return;
    try {
      continuation->await_resume();
    } catch (...) {
      // A failed load is the operation's to report (Status, OperationException).
    }
    continuation.reset();
  }

 private:
  std::optional<platform::TaskAwaiter<std::shared_ptr<T>>> continuation;
};

struct AsyncOperationExtension {
  template <class T>
  static AsyncOperationAwaiter<T> GetAwaiter(const platform::AsyncOperationHandle<T>& operation) {
    return AsyncOperationAwaiter<T>(operation);
  }
};

}  // namespace zelko
