#pragma once
// Awaiting addressable loads and getting assets from references, reusing a load that already finished.
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

#include "core/util/InvalidCastException.h"
#include "platform/Addressables.h"
#include "platform/GameObject.h"
#include "platform/Task.h"

namespace zelko {

// Lets a coroutine await a load handle: it resumes when the handle raises its completed event.
template <class T>
class AsyncOperationHandleAwaiter {
 public:
  explicit AsyncOperationHandleAwaiter(platform::AsyncOperationHandle<T> handle)
      : asyncOperator(std::move(handle)), slot_(std::make_shared<Slot>()) {
    // The handle's event owns the slot: a load that is dropped unfinished lets the waiter go with it.
    asyncOperator.OnCompleted([slot = slot_](const platform::AsyncOperationHandle<T>&) {
      slot->done = true;
      if (auto c = std::move(slot->continuation)) c();
    });
    weak_ = slot_;
    if (!asyncOperator.IsDone()) slot_.reset();
  }

  bool IsCompleted() const { return asyncOperator.IsDone() || !asyncOperator.IsValid(); }
  // The handle's result; a failed load raises its failure.
  std::shared_ptr<T> GetResult() const {
    if (auto error = asyncOperator.OperationException()) std::rethrow_exception(error);
    if (!asyncOperator.IsValid()) throw std::runtime_error("Addressables: the load handle is not valid");
    return asyncOperator.Result();
  }
  // Stores the continuation run at completion; a later call replaces it. Runs it at once when done.
  void OnCompleted(std::function<void()> continuation) {
    auto slot = weak_.lock();
    if (!slot || slot->done) {
      if (continuation) continuation();
      return;
    }
    slot->continuation = std::move(continuation);
  }

  bool await_ready() const { return IsCompleted(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto parked = std::make_shared<Parked>(platform::detail::MakeContinuation(h));
    OnCompleted([parked] { parked->continuation.Resume(); });
  }
  std::shared_ptr<T> await_resume() const { return GetResult(); }

  platform::AsyncOperationHandle<T> asyncOperator;

 private:
  struct Slot {
    std::function<void()> continuation;
    bool done = false;
  };
  // A parked coroutine that is never resumed is destroyed, not leaked.
  struct Parked {
    explicit Parked(platform::detail::Continuation c) : continuation(std::move(c)) {}
    ~Parked() { continuation.Drop(); }
    platform::detail::Continuation continuation;
  };
  std::shared_ptr<Slot> slot_;
  std::weak_ptr<Slot> weak_;
};

struct AsyncOperationHandleExtension {
  template <class T>
  static AsyncOperationHandleAwaiter<T> GetAwaiter(platform::AsyncOperationHandle<T> handle) {
    return AsyncOperationHandleAwaiter<T>(std::move(handle));
  }
};

struct AssetReferenceExt {
  // An object template through the reference. A finished earlier load is reused (none when its asset is
  // not an object); otherwise a new load is awaited, and a failed load fails the task. The reference
  // is only used before the first wait.
  static platform::Task<std::shared_ptr<platform::GameObject>> GetOrLoadAsync(platform::AssetReference& reference);

  // The same for any asset type; a finished earlier load of another type raises an invalid-cast error.
  template <class T>
  static platform::Task<std::shared_ptr<T>> GetOrLoadAsync(platform::AssetReference& reference) {
    static_assert(std::is_base_of_v<platform::Object, T>);
    const auto& current = reference.OperationHandle();
    if (current.IsValid() && current.RawResult()) {
      auto typed = std::dynamic_pointer_cast<T>(current.RawResult());
      if (!typed) throw InvalidCastException();
      co_return typed;
    }
    auto handle = reference.template LoadAssetAsync<T>();
    co_return co_await AsyncOperationHandleExtension::GetAwaiter(handle);
  }

  // A loaded asset as a T; none when nothing is loaded or it is of another type.
  template <class T>
  static std::shared_ptr<T> AssetAs(const std::shared_ptr<platform::Object>& origin) {
    return std::dynamic_pointer_cast<T>(origin);
  }
};

}  // namespace zelko
