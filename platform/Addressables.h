#pragma once
// Addressable assets: assets loaded by key through asynchronous handles, from a registry of loadable
// assets (content and tests fill it). A load completes on a later frame, never inside the call that
// starts it. An asset is made once per key and shared by every load of that key until the engine is
// reset or the key is registered again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Event.h"
#include "platform/ObjectTemplate.h"
#include "platform/Task.h"

namespace platform {

enum class AsyncOperationStatus { None, Succeeded, Failed };

namespace detail {
struct LoadOperation {
  std::string key;
  const std::type_info* wanted = nullptr;
  std::string wantedName;
  bool (*accepts)(const Object*) = nullptr;
  AsyncOperationStatus status = AsyncOperationStatus::None;
  std::shared_ptr<Object> result;
  std::exception_ptr error;
  bool released = false;
  Event<> completed;
  std::vector<TaskCompletionSource<std::shared_ptr<Object>>> waiters;
};
void AddCompleted(const std::shared_ptr<LoadOperation>& op, std::function<void()> callback, EventHandle* id);
}  // namespace detail

// A load in progress or done. Copies share the load; a default handle is not valid.
template <class T = Object>
class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::LoadOperation> op) : op_(std::move(op)) {}

  // Refers to a load that was not released.
  bool IsValid() const { return op_ && !op_->released; }
  bool IsDone() const { return IsValid() && op_->status != AsyncOperationStatus::None; }
  AsyncOperationStatus Status() const { return IsValid() ? op_->status : AsyncOperationStatus::None; }
  // The loaded asset as a T; nullptr until it succeeded, or when it is not a T.
  std::shared_ptr<T> Result() const {
    if (!IsValid() || !op_->result) return nullptr;
    if constexpr (std::is_same_v<T, Object>) return op_->result;
    else return std::dynamic_pointer_cast<T>(op_->result);
  }
  // The asset whatever its type.
  std::shared_ptr<Object> RawResult() const { return IsValid() ? op_->result : nullptr; }
  std::exception_ptr OperationException() const { return IsValid() ? op_->error : nullptr; }
  const std::string& key() const {
    static const std::string none;
    return op_ ? op_->key : none;
  }

  // `callback` when the load is done; at once when it already is. The id removes it.
  EventHandle OnCompleted(std::function<void(AsyncOperationHandle)> callback) const {
    if (!IsValid() || !callback) return 0;
    EventHandle id = 0;
    auto self = *this;
    detail::AddCompleted(op_, [self, callback = std::move(callback)] { callback(self); }, &id);
    return id;
  }
  bool RemoveCompleted(EventHandle id) const { return op_ && op_->completed.Remove(id); }

  // The awaitable form: the asset, or the load's failure.
  platform::Task<std::shared_ptr<T>> Task() const;

  template <class U>
  AsyncOperationHandle<U> Convert() const {
    return AsyncOperationHandle<U>(op_);
  }

  // Lets go of the load; the handle and its copies stop being valid. The asset stays cached.
  void Release() {
    if (op_) op_->released = true;
  }

  const std::shared_ptr<detail::LoadOperation>& operation() const { return op_; }

 private:
  std::shared_ptr<detail::LoadOperation> op_;
};

class Addressables {
 public:
  using Factory = std::function<std::shared_ptr<Object>()>;

  // Registers what a key loads: an asset made on first load, a ready asset, or an object template built
  // on first load. Registering a key again replaces it and drops the asset made before.
  static void Register(const std::string& key, Factory factory);
  static void Register(const std::string& key, std::shared_ptr<Object> asset);
  static void RegisterTemplate(const std::string& key, ObjectTemplates::Builder builder);
  static void Unregister(const std::string& key);
  static bool IsRegistered(const std::string& key);
  // Every registration and cached asset (tests).
  static void Clear();

  // Starts a typed load. A missing key, an asset of another type, or a key made to fail gives a failed
  // handle with a clear error (logged once when the load fails).
  template <class T = Object>
  static AsyncOperationHandle<T> LoadAssetAsync(const std::string& key) {
    static_assert(std::is_base_of_v<Object, T>, "addressable assets derive from platform::Object");
    auto op = Start(key, typeid(T), [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; });
    return AsyncOperationHandle<T>(op);
  }
  static void Release(AsyncOperationHandle<> handle) { handle.Release(); }

  // Tests: loads of `key` fail with `message` until cleared; frames a load takes (at least 1).
  static void SetFailure(const std::string& key, std::string message);
  static void ClearFailure(const std::string& key);
  static void SetLatencyFrames(int frames);
  // Loads started so far (tests count them).
  static int LoadCount();

 private:
  static std::shared_ptr<detail::LoadOperation> Start(const std::string& key, const std::type_info& type,
                                                      bool (*accepts)(const Object*));
};

// A reference to an addressable asset by key, with its current load.
class AssetReference {
 public:
  AssetReference() = default;
  explicit AssetReference(std::string key) : key_(std::move(key)) {}

  // The key; its text form is the key itself.
  const std::string& RuntimeKey() const { return key_; }
  bool RuntimeKeyIsValid() const { return !key_.empty(); }

  // The load started last through this reference (may be not valid).
  const AsyncOperationHandle<>& OperationHandle() const { return handle_; }
  bool IsValid() const { return handle_.IsValid(); }
  bool IsDone() const { return handle_.IsDone(); }
  // The loaded asset, or nullptr.
  std::shared_ptr<Object> Asset() const { return handle_.RawResult(); }

  // Starts a load of the key and keeps it as the current one.
  template <class T = Object>
  AsyncOperationHandle<T> LoadAssetAsync() {
    auto h = Addressables::LoadAssetAsync<T>(key_);
    handle_ = h.template Convert<Object>();
    return h;
  }
  void ReleaseAsset() {
    handle_.Release();
    handle_ = {};
  }

  bool operator==(const AssetReference& o) const { return key_ == o.key_; }

 private:
  std::string key_;
  AsyncOperationHandle<> handle_;
};

// A reference is written as its key; an object {"key": ...} reads too.
void to_json(nlohmann::json& j, const AssetReference& r);
void from_json(const nlohmann::json& j, AssetReference& r);

// ---- templates ----

namespace detail {
Task<std::shared_ptr<Object>> AwaitLoad(std::shared_ptr<LoadOperation> op);
template <class T>
Task<std::shared_ptr<T>> CastLoad(Task<std::shared_ptr<Object>> inner) {
  co_return std::dynamic_pointer_cast<T>(co_await inner);
}
}  // namespace detail

template <class T>
platform::Task<std::shared_ptr<T>> AsyncOperationHandle<T>::Task() const {
  auto op = op_;
  if (!op || op->released)
    return platform::Task<std::shared_ptr<T>>::FromException(
        std::make_exception_ptr(std::runtime_error("Addressables: the load handle is not valid")));
  auto raw = detail::AwaitLoad(op);
  if constexpr (std::is_same_v<T, Object>) {
    return raw;
  } else {
    return detail::CastLoad<T>(std::move(raw));
  }
}

}  // namespace platform
