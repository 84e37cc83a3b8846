#pragma once
// The typed property model: definitions of the non-stat properties of a kind (attributes, item
// references, addressable asset references, enumerations) and the details a thing of that kind
// holds, one per definition, found by the definition's id.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/AssetReferenceExt.h"
#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/EngineRefs.h"
#include "definitions/StatValue.h"
#include "platform/Addressables.h"
#include "platform/Object.h"
#include "platform/Task.h"

namespace zelko {

enum class PropertyType : int32_t { Stat = 0, Attribute = 1, Reference = 2, Enum = 3, AssetReference = 4 };
enum class AssetType : int32_t { Sprite = 0, Prefab = 1, AudioClip = 2 };

std::string ToString(AssetType type);

class AttributeDefinition : public BaseData {
 public:
  std::string displayName;
  SpriteRef displayIcon;
  bool deletable = true;
  bool sync = true;
  AttributeType type = AttributeType::String;
  AttributeValue initValue;
  int32_t colWidth = 80;

  AttributeDefinition() = default;
  explicit AttributeDefinition(std::string name) : BaseData(std::move(name)) {}
  AttributeDefinition(std::string name, AttributeType type_) : BaseData(std::move(name)), type(type_) {}
  ZELKO_CLONE_DATA(AttributeDefinition)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("displayName", displayName);
    v("displayIcon", displayIcon);
    v("deletable", deletable);
    v("sync", sync);
    v("type", type);
    v("initValue", initValue);
    v("colWidth", colWidth);
  }
};

class ReferenceDefinition : public BaseDefinition {
 public:
  int32_t itemDefinitionId = 0;
  int32_t colWidth = 80;

  ReferenceDefinition() = default;
  explicit ReferenceDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(ReferenceDefinition)

  template <class V>
  void Fields(V& v) {
    BaseDefinition::Fields(v);
    v("itemDefinitionId", itemDefinitionId);
    v("colWidth", colWidth);
  }
};

class AssetReferenceDefinition : public BaseData {
 public:
  std::string displayName;
  SpriteRef displayIcon;
  AssetType type = AssetType::Sprite;
  int32_t colWidth = 80;

  AssetReferenceDefinition() = default;
  explicit AssetReferenceDefinition(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(AssetReferenceDefinition)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("displayName", displayName);
    v("displayIcon", displayIcon);
    v("type", type);
    v("colWidth", colWidth);
  }
};

// The values of an enumeration; kept in the core game definitions.
class EnumDefinition : public BaseDefinition {
 public:
  std::vector<std::string> stringList;
  int32_t colWidth = 80;

  EnumDefinition() = default;
  explicit EnumDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(EnumDefinition)

  template <class V>
  void Fields(V& v) {
    BaseDefinition::Fields(v);
    v("stringList", stringList);
    v("colWidth", colWidth);
  }
};

class EnumPropertyDefinition : public BaseData {
 public:
  int32_t definitionId = 0;
  bool savable = false;
  bool distinct = false;
  int32_t colWidth = 80;

  EnumPropertyDefinition() = default;
  explicit EnumPropertyDefinition(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(EnumPropertyDefinition)

  // The enumeration of `definitionId` in the core game definitions, cached once found.
  std::shared_ptr<EnumDefinition> Definition() const;

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("definitionId", definitionId);
    v("savable", savable);
    v("distinct", distinct);
    v("colWidth", colWidth);
  }

 private:
  mutable std::shared_ptr<EnumDefinition> definition_;
};

ZELKO_JSON(AttributeDefinition)
ZELKO_JSON(ReferenceDefinition)
ZELKO_JSON(AssetReferenceDefinition)
ZELKO_JSON(EnumDefinition)
ZELKO_JSON(EnumPropertyDefinition)

// ---- details: `id` is the definition's id ----

class AttributeDetail {
 public:
  int32_t id = 0;
  std::string name;
  AttributeValue value;

  AttributeDetail() = default;
  explicit AttributeDetail(const AttributeDefinition& definition)
      : id(definition.id), name(definition.name), value(definition.initValue) {}

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
    v("value", value);
  }
};

class ReferenceDetail {
 public:
  int32_t id = 0;
  std::string name;
  int32_t itemDefinitionId = 0;
  int32_t referenceId = -1;

  ReferenceDetail() = default;
  explicit ReferenceDetail(const ReferenceDefinition& definition)
      : id(definition.id), name(definition.name), itemDefinitionId(definition.itemDefinitionId) {}

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
    v("itemDefinitionId", itemDefinitionId);
    v("referenceId", referenceId);
  }
};

class EnumDetail {
 public:
  int32_t id = 0;
  std::string name;  // the chosen value
  int32_t definitionId = 0;
  bool distinct = false;

  EnumDetail() = default;
  // The chosen value starts as the enumeration's first value.
  explicit EnumDetail(const EnumPropertyDefinition& definition);

  int32_t Id() const { return id; }
  std::string ToString() const { return name; }
  std::shared_ptr<EnumDefinition> Definition() const;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
    v("definitionId", definitionId);
    v("distinct", distinct);
  }

 private:
  mutable std::shared_ptr<EnumDefinition> definition_;
};

// An addressable asset of a thing, loaded on demand, one load at a time.
class AssetReferenceDetail : public std::enable_shared_from_this<AssetReferenceDetail> {
 public:
  int32_t id = 0;
  std::string name;
  AssetType type = AssetType::Sprite;
  platform::AssetReference assetReference;

  AssetReferenceDetail() = default;
  explicit AssetReferenceDetail(const AssetReferenceDefinition& definition)
      : id(definition.id), name(definition.name), type(definition.type) {}
  // A copy holds the saved fields only: no loaded asset and no waiters.
  AssetReferenceDetail(const AssetReferenceDetail& other)
      : enable_shared_from_this(), id(other.id), name(other.name), type(other.type),
        assetReference(other.assetReference.RuntimeKey()) {}
  AssetReferenceDetail& operator=(const AssetReferenceDetail& other) {
    id = other.id;
    name = other.name;
    type = other.type;
    assetReference = platform::AssetReference(other.assetReference.RuntimeKey());
    return *this;
  }

  // The loaded asset, or none.
  std::shared_ptr<platform::Object> Origin() const { return origin_; }
  bool loading() const { return loading_; }

  // Ends at once when loaded; joins a running load; else loads through the reference. A loaded object
  // template is registered with the object pool under the reference's key. A failed load fails the
  // caller that started it and releases the others without an asset.
  platform::Task<void> LoadAssetAsync();

  // The loaded asset as a T; none when nothing is loaded or it is of another type.
  template <class T>
  std::shared_ptr<T> AssetAs() const {
    return AssetReferenceExt::AssetAs<T>(origin_);
  }
  // The asset of the reference as a T, reusing a finished load of the reference.
  template <class T>
  platform::Task<std::shared_ptr<T>> GetOrLoadAsync() {
    return AssetReferenceExt::GetOrLoadAsync<T>(assetReference);
  }

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
    v("type", type);
    v("assetReference", assetReference);
  }

 private:
  std::shared_ptr<platform::Object> origin_;
  bool loading_ = false;
  std::vector<platform::TaskCompletionSource<bool>> waiters_;
};

ZELKO_JSON(AttributeDetail)
ZELKO_JSON(ReferenceDetail)
ZELKO_JSON(EnumDetail)
ZELKO_JSON(AssetReferenceDetail)

}  // namespace zelko
