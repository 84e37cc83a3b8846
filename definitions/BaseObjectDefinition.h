#pragma once
// A kind of thing with designer-defined properties: five saved lists of property definitions, one per
// property kind, and the editor view that shows them as one mixed list of `PropertyDefinition`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/Properties.h"
#include "definitions/Stat.h"

namespace zelko {

// One entry of the editor view: the definition of its `type` is the meaningful one; the definitions
// are shared with the kind's lists.
class PropertyDefinition {
 public:
  PropertyType type = PropertyType::Stat;
  std::shared_ptr<StatDefinition> statDefinition;
  std::shared_ptr<AttributeDefinition> attributeDefinition;
  std::shared_ptr<ReferenceDefinition> referenceDefinition;
  std::shared_ptr<AssetReferenceDefinition> assetReferenceDefinition;
  std::shared_ptr<EnumPropertyDefinition> enumPropertyDefinition;
  bool deletable = true;
  bool _sync = false;
  bool drawSync = true;

  // A stat entry whose five fresh definitions each have their own random id.
  PropertyDefinition();
  explicit PropertyDefinition(std::shared_ptr<StatDefinition> definition);
  explicit PropertyDefinition(std::shared_ptr<AttributeDefinition> definition);
  explicit PropertyDefinition(std::shared_ptr<ReferenceDefinition> definition);
  explicit PropertyDefinition(std::shared_ptr<EnumPropertyDefinition> definition);
  explicit PropertyDefinition(std::shared_ptr<AssetReferenceDefinition> definition);

  int32_t Id() const;
  std::string Name() const;
  void SetName(const std::string& value);
  std::string ValueType() const;
  std::string DisplayName() const;
  void SetDisplayName(const std::string& value);
  SpriteRef DisplayIcon() const;
  void SetDisplayIcon(const SpriteRef& value);
  int32_t ColWidth() const;
  void SetColWidth(int32_t value);
  bool Sync() const { return _sync; }
  void SetSync(bool value);

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("statDefinition", statDefinition);
    v("attributeDefinition", attributeDefinition);
    v("referenceDefinition", referenceDefinition);
    v("assetReferenceDefinition", assetReferenceDefinition);
    v("enumPropertyDefinition", enumPropertyDefinition);
    v("deletable", deletable);
    v("_sync", _sync);
    v("drawSync", drawSync);
  }

 private:
  struct FreshTag {};
  explicit PropertyDefinition(FreshTag);
};

ZELKO_JSON(PropertyDefinition)

class BaseObjectDefinition : public BaseDefinition {
 public:
  std::vector<std::shared_ptr<StatDefinition>> stats;
  std::vector<std::shared_ptr<AttributeDefinition>> attributes;
  std::vector<std::shared_ptr<AssetReferenceDefinition>> assetRefs;
  std::vector<std::shared_ptr<ReferenceDefinition>> refs;
  std::vector<std::shared_ptr<EnumPropertyDefinition>> enums;
  // The editor view; not saved.
  std::vector<std::shared_ptr<PropertyDefinition>> propertyDefinitions;

  BaseObjectDefinition() = default;
  explicit BaseObjectDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(BaseObjectDefinition)

  // Split the view back into the five lists, in the order the view holds them (editing tools call
  // this before they save).
  virtual void OnBeforeSerialize();
  // Rebuild the view from the five lists: stats, attributes, references, asset references, enums.
  virtual void OnAfterDeserialize();
  void DoDeserialize() { OnAfterDeserialize(); }

  std::shared_ptr<StatDefinition> FindStat(int32_t id) const;
  std::shared_ptr<StatDefinition> FindStat(const std::string& name) const;
  std::shared_ptr<AttributeDefinition> FindAttribute(int32_t id) const;
  std::shared_ptr<AttributeDefinition> FindAttribute(const std::string& name) const;
  std::shared_ptr<ReferenceDefinition> FindRef(int32_t id) const;
  std::shared_ptr<ReferenceDefinition> FindRef(const std::string& name) const;
  std::shared_ptr<EnumPropertyDefinition> FindEnum(int32_t id) const;
  std::shared_ptr<EnumPropertyDefinition> FindEnum(const std::string& name) const;

  template <class V>
  void Fields(V& v) {
    BaseDefinition::Fields(v);
    v("stats", stats);
    v("attributes", attributes);
    v("assetRefs", assetRefs);
    v("refs", refs);
    v("enums", enums);
  }
};

// Writes the five lists as they stand; reading rebuilds the view.
ZELKO_JSON(BaseObjectDefinition)

}  // namespace zelko
