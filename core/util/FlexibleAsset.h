#pragma once
// A value of design data that holds either an asset itself or a reference to an addressable one.
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/util/PoolSystem.h"
#include "core/util/Record.h"
#include "platform/Addressables.h"
#include "platform/GameObject.h"
#include "platform/Task.h"

namespace zelko {

template <class T>
class FlexibleAsset {
  static_assert(std::is_base_of_v<platform::Object, T>, "FlexibleAsset holds engine objects");

 public:
  bool useReference = false;
  std::shared_ptr<T> directAsset;
  platform::AssetReference assetReference;

  // The asset in use: the direct one unless the value uses its reference, which must be loaded first.
  std::shared_ptr<T> Get() {
    UpdateOrigin();
    return _origin;
  }
  operator std::shared_ptr<T>() { return Get(); }

  void UpdateOrigin() {
    if (!_origin && !useReference) _origin = directAsset;
  }

  // Loads through the reference (never the direct asset). Calls made while a load runs wait for it; a
  // loaded object template is registered with the object pool under the reference's key before they
  // wake. A failed
  // load fails the caller that started it and releases the others with no asset; the next call loads
  // again. The value must outlive its load.
  platform::Task<void> LoadAssetAsync() {
    if (_origin) co_return;
    if (loading) {
      platform::TaskCompletionSource<bool> waiter;
      taskCompletionSources.push_back(waiter);
      co_await waiter.Task();
      co_return;
    }
    loading = true;
    std::shared_ptr<T> loaded;
    std::exception_ptr failure;
    try {
      loaded = co_await assetReference.template LoadAssetAsync<T>().Task();
    } catch (...) {
      failure = std::current_exception();
    }
    _origin = loaded;
    loading = false;
    // Registered before the waiters wake: they resume at once and may ask the pool for copies.
    if constexpr (std::is_base_of_v<T, platform::GameObject> || std::is_base_of_v<platform::GameObject, T>) {
      if (auto* object = dynamic_cast<platform::GameObject*>(_origin.get()))
        PoolSystem::SetObject(assetReference.RuntimeKey(), object);
    }
    auto waiting = std::move(taskCompletionSources);
    taskCompletionSources.clear();
    for (auto& w : waiting) w.TrySetResult(!failure);
    if (failure) std::rethrow_exception(failure);
  }

  const std::shared_ptr<T>& origin() const { return _origin; }
  bool isLoading() const { return loading; }

  // Saved: the switch and the reference; the direct asset is set by code.
  template <class V>
  void Fields(V& v) {
    v("useReference", useReference);
    v("assetReference", assetReference);
  }

 private:
  std::shared_ptr<T> _origin;
  bool loading = false;
  std::vector<platform::TaskCompletionSource<bool>> taskCompletionSources;
};

// Alone (records read their FlexibleAsset fields themselves); the .cpp that uses these includes
// core/util/RecordJson.h.
template <class T>
void to_json(nlohmann::json& j, const FlexibleAsset<T>& v) {
  json_io::WriteFields(j, v);
}
template <class T>
void from_json(const nlohmann::json& j, FlexibleAsset<T>& v) {
  json_io::ReadFields(j, v);
}

}  // namespace zelko
