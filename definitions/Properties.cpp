#include "definitions/Properties.h"

#include "core/util/PoolSystem.h"
#include "core/util/RecordJson.h"
#include "definitions/GameDefinitionAsset.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace zelko {

std::string ToString(AssetType type) {
  switch (type) {
    case AssetType::Sprite: return "Sprite";
    case AssetType::Prefab: return "Prefab";
    case AssetType::AudioClip: return "AudioClip";
  }
  return std::to_string(static_cast<int32_t>(type));
}

namespace {

// The enumeration with that id, kept in `cache` once found; a miss is asked again next time.
std::shared_ptr<EnumDefinition> ResolveEnum(std::shared_ptr<EnumDefinition>& cache, int32_t definitionId) {
  if (!cache) cache = GameDefinitionAsset::Ins()->FindEnum(definitionId);
  return cache;
}

}  // namespace

std::shared_ptr<EnumDefinition> EnumPropertyDefinition::Definition() const {
  return ResolveEnum(definition_, definitionId);
}

EnumDetail::EnumDetail(const EnumPropertyDefinition& definition)
    : id(definition.id), definitionId(definition.definitionId) {
  auto enumeration = definition.Definition();
  if (enumeration && !enumeration->stringList.empty()) {
    name = enumeration->stringList.front();
  } else {
    platform::Log::Error("EnumDetail: the enumeration " + std::to_string(definition.definitionId) + " of \"" +
                         definition.name + "\" " + (enumeration ? "has no values" : "does not exist"));
  }
}

std::shared_ptr<EnumDefinition> EnumDetail::Definition() const { return ResolveEnum(definition_, definitionId); }

// ---- asset references ----

platform::Task<void> AssetReferenceDetail::LoadAssetAsync() {
  // A detail held by its item stays alive until its load ends.
  auto keep = weak_from_this().lock();
  if (origin_) co_return;
  if (loading_) {
    platform::TaskCompletionSource<bool> waiter;
    waiters_.push_back(waiter);
    co_await waiter.Task();
    co_return;
  }
  loading_ = true;
  // Awaited by name: g++ 12 mishandles task temporaries inside a co_await expression.
  platform::Task<std::shared_ptr<platform::Object>> load = assetReference.LoadAssetAsync<platform::Object>().Task();
  std::exception_ptr failure;
  try {
    origin_ = co_await load;
  } catch (...) {
    failure = std::current_exception();
  }
  loading_ = false;
  // Registered before the waiters wake, so they can take pooled copies at once.
  if (auto* object = dynamic_cast<platform::GameObject*>(origin_.get()))
    PoolSystem::SetObject(assetReference.RuntimeKey(), object);
  auto waiting = std::move(waiters_);
  waiters_.clear();
  for (auto& waiter : waiting) waiter.TrySetResult(!failure);
  if (failure) std::rethrow_exception(failure);
}

// ---- JSON ----

ZELKO_JSON_DEFINE(AttributeDefinition)
ZELKO_JSON_DEFINE(ReferenceDefinition)
ZELKO_JSON_DEFINE(AssetReferenceDefinition)
ZELKO_JSON_DEFINE(EnumDefinition)
ZELKO_JSON_DEFINE(EnumPropertyDefinition)
ZELKO_JSON_DEFINE(AttributeDetail)
ZELKO_JSON_DEFINE(ReferenceDetail)
ZELKO_JSON_DEFINE(EnumDetail)
ZELKO_JSON_DEFINE(AssetReferenceDetail)

}  // namespace zelko
