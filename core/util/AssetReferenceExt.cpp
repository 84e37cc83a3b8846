/*
 * Reuses the object a reference has already loaded, or else starts a load and awaits it.
 */
#include "core/util/AssetReferenceExt.h"

namespace zelko {

platform::Task<std::shared_ptr<platform::GameObject>> AssetReferenceExt::GetOrLoadAsync(
    platform::AssetReference& reference) {
  const auto& current = reference.OperationHandle();
  // A valid handle that holds no result yet falls through to a new load.
  if (current.IsValid() && current.RawResult())
    co_return std::dynamic_pointer_cast<platform::GameObject>(current.RawResult());
  auto handle = reference.LoadAssetAsync<platform::GameObject>();
  co_return co_await handle.Task();
}

}  // namespace zelko
