#include "definitions/Properties.h"

#include "core/util/PoolSystem.h"
#include "definitions/DataJson.h"
#include "definitions/GameDefinitionAsset.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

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

void to_json(nlohmann::json& j, const AttributeDefinition& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["displayName"] = v.displayName;
  Put(j, "displayIcon", v.displayIcon);
  j["deletable"] = v.deletable;
  j["sync"] = v.sync;
  Put(j, "type", v.type);
  Put(j, "initValue", v.initValue);
  j["colWidth"] = v.colWidth;
}

void from_json(const nlohmann::json& j, AttributeDefinition& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "displayName", v.displayName);
  Get(j, "displayIcon", v.displayIcon);
  Get(j, "deletable", v.deletable);
  Get(j, "sync", v.sync);
  Get(j, "type", v.type);
  Get(j, "initValue", v.initValue);
  Get(j, "colWidth", v.colWidth);
}

void to_json(nlohmann::json& j, const ReferenceDefinition& v) {
  to_json(j, static_cast<const BaseDefinition&>(v));
  j["itemDefinitionId"] = v.itemDefinitionId;
  j["colWidth"] = v.colWidth;
}

void from_json(const nlohmann::json& j, ReferenceDefinition& v) {
  from_json(j, static_cast<BaseDefinition&>(v));
  Get(j, "itemDefinitionId", v.itemDefinitionId);
  Get(j, "colWidth", v.colWidth);
}

void to_json(nlohmann::json& j, const AssetReferenceDefinition& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["displayName"] = v.displayName;
  Put(j, "displayIcon", v.displayIcon);
  Put(j, "type", v.type);
  j["colWidth"] = v.colWidth;
}

void from_json(const nlohmann::json& j, AssetReferenceDefinition& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "displayName", v.displayName);
  Get(j, "displayIcon", v.displayIcon);
  Get(j, "type", v.type);
  Get(j, "colWidth", v.colWidth);
}

void to_json(nlohmann::json& j, const EnumDefinition& v) {
  to_json(j, static_cast<const BaseDefinition&>(v));
  Put(j, "stringList", v.stringList);
  j["colWidth"] = v.colWidth;
}

void from_json(const nlohmann::json& j, EnumDefinition& v) {
  from_json(j, static_cast<BaseDefinition&>(v));
  Get(j, "stringList", v.stringList);
  Get(j, "colWidth", v.colWidth);
}

void to_json(nlohmann::json& j, const EnumPropertyDefinition& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["definitionId"] = v.definitionId;
  j["savable"] = v.savable;
  j["distinct"] = v.distinct;
  j["colWidth"] = v.colWidth;
}

void from_json(const nlohmann::json& j, EnumPropertyDefinition& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "definitionId", v.definitionId);
  Get(j, "savable", v.savable);
  Get(j, "distinct", v.distinct);
  Get(j, "colWidth", v.colWidth);
}

void to_json(nlohmann::json& j, const AttributeDetail& v) {
  j = nlohmann::json::object();
  j["id"] = v.id;
  j["name"] = v.name;
  Put(j, "value", v.value);
}

void from_json(const nlohmann::json& j, AttributeDetail& v) {
  json_io::RequireObject(j);
  Get(j, "id", v.id);
  Get(j, "name", v.name);
  Get(j, "value", v.value);
}

void to_json(nlohmann::json& j, const ReferenceDetail& v) {
  j = nlohmann::json::object();
  j["id"] = v.id;
  j["name"] = v.name;
  j["itemDefinitionId"] = v.itemDefinitionId;
  j["referenceId"] = v.referenceId;
}

void from_json(const nlohmann::json& j, ReferenceDetail& v) {
  json_io::RequireObject(j);
  Get(j, "id", v.id);
  Get(j, "name", v.name);
  Get(j, "itemDefinitionId", v.itemDefinitionId);
  Get(j, "referenceId", v.referenceId);
}

void to_json(nlohmann::json& j, const EnumDetail& v) {
  j = nlohmann::json::object();
  j["id"] = v.id;
  j["name"] = v.name;
  j["definitionId"] = v.definitionId;
  j["distinct"] = v.distinct;
}

void from_json(const nlohmann::json& j, EnumDetail& v) {
  json_io::RequireObject(j);
  Get(j, "id", v.id);
  Get(j, "name", v.name);
  Get(j, "definitionId", v.definitionId);
  Get(j, "distinct", v.distinct);
}

void to_json(nlohmann::json& j, const AssetReferenceDetail& v) {
  j = nlohmann::json::object();
  j["id"] = v.id;
  j["name"] = v.name;
  Put(j, "type", v.type);
  Put(j, "assetReference", v.assetReference);
}

void from_json(const nlohmann::json& j, AssetReferenceDetail& v) {
  json_io::RequireObject(j);
  Get(j, "id", v.id);
  Get(j, "name", v.name);
  Get(j, "type", v.type);
  Get(j, "assetReference", v.assetReference);
}

}  // namespace zelko
