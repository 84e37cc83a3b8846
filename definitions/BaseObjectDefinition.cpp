/*
 * Builds a mixed list of property entries from five lists of definitions and sorts it back into
 * them. An entry holds one definition of each kind, and its type picks the one that the getters
 * and setters act on. The constructors put the caller's shared definition in the matching slot, so
 * a setter changes the object in the saved list at once. Adding, removing, moving or retyping
 * entries reaches the lists only through OnBeforeSerialize, and the finders search those lists, so
 * they see such changes only after that call.
 */
#include "definitions/BaseObjectDefinition.h"

#include "core/util/RecordJson.h"
#include "platform/Log.h"

namespace zelko {

using data_detail::FirstById;
using data_detail::FirstByName;

namespace {

template <class D>
std::shared_ptr<D> FreshWithId() {
  auto d = std::make_shared<D>();
  d->id = BaseData::NewId();
  return d;
}

// Lets a constructor take a null pointer: this logs and returns false, and the caller keeps the
// default-built definition from FreshTag, so the slot of the entry's type is never left null.
template <class D>
bool Given(const std::shared_ptr<D>& definition) {
  if (definition) return true;
  platform::Log::Error("PropertyDefinition: made from a null definition; a fresh one stands in");
  return false;
}

}  // namespace

// ---- PropertyDefinition ----

PropertyDefinition::PropertyDefinition(FreshTag)
    : statDefinition(std::make_shared<StatDefinition>()),
      attributeDefinition(std::make_shared<AttributeDefinition>()),
      referenceDefinition(std::make_shared<ReferenceDefinition>()),
      assetReferenceDefinition(std::make_shared<AssetReferenceDefinition>()),
      enumPropertyDefinition(std::make_shared<EnumPropertyDefinition>()) {}

// Unlike the FreshTag constructor, this draws an id for all five definitions, so the entry has an
// id of its own whichever type it is switched to.
PropertyDefinition::PropertyDefinition()
    : statDefinition(FreshWithId<StatDefinition>()),
      attributeDefinition(FreshWithId<AttributeDefinition>()),
      referenceDefinition(FreshWithId<ReferenceDefinition>()),
      assetReferenceDefinition(FreshWithId<AssetReferenceDefinition>()),
      enumPropertyDefinition(FreshWithId<EnumPropertyDefinition>()) {}

// deletable and sync are read after the swap, from the definition that ended up in the slot, so a
// null argument gives the values of the default-built one.
PropertyDefinition::PropertyDefinition(std::shared_ptr<StatDefinition> definition) : PropertyDefinition(FreshTag{}) {
  type = PropertyType::Stat;
  if (Given(definition)) statDefinition = std::move(definition);
  deletable = statDefinition->deletable;
  _sync = statDefinition->sync;
}

PropertyDefinition::PropertyDefinition(std::shared_ptr<AttributeDefinition> definition)
    : PropertyDefinition(FreshTag{}) {
  type = PropertyType::Attribute;
  if (Given(definition)) attributeDefinition = std::move(definition);
  deletable = attributeDefinition->deletable;
  _sync = attributeDefinition->sync;
  // True just for string attributes not named "UserId": a string attribute "Title" gives true,
  // while "UserId" or an attribute of another type gives false. The name is tested once, here, so
  // a later SetName does not change the flag.
  drawSync = attributeDefinition->name != "UserId" && attributeDefinition->type == AttributeType::String;
}

// No deletable or sync value is taken from a reference, so the entry keeps the header's defaults:
// deletable true, _sync false. The enum and asset reference constructors do the same.
PropertyDefinition::PropertyDefinition(std::shared_ptr<ReferenceDefinition> definition)
    : PropertyDefinition(FreshTag{}) {
  type = PropertyType::Reference;
  if (Given(definition)) referenceDefinition = std::move(definition);
}

PropertyDefinition::PropertyDefinition(std::shared_ptr<EnumPropertyDefinition> definition)
    : PropertyDefinition(FreshTag{}) {
  type = PropertyType::Enum;
  if (Given(definition)) enumPropertyDefinition = std::move(definition);
}

PropertyDefinition::PropertyDefinition(std::shared_ptr<AssetReferenceDefinition> definition)
    : PropertyDefinition(FreshTag{}) {
  type = PropertyType::AssetReference;
  if (Given(definition)) assetReferenceDefinition = std::move(definition);
}

// Reads through the slot of the current type, which must not be null. -1 comes back just for a
// type value outside the five cases.
int32_t PropertyDefinition::Id() const {
  switch (type) {
    case PropertyType::Stat: return statDefinition->id;
    case PropertyType::Attribute: return attributeDefinition->id;
    case PropertyType::Reference: return referenceDefinition->id;
    case PropertyType::Enum: return enumPropertyDefinition->id;
    case PropertyType::AssetReference: return assetReferenceDefinition->id;
  }
  return -1;
}

std::string PropertyDefinition::Name() const {
  switch (type) {
    case PropertyType::Stat: return statDefinition->name;
    case PropertyType::Attribute: return attributeDefinition->name;
    case PropertyType::Reference: return referenceDefinition->name;
    case PropertyType::Enum: return enumPropertyDefinition->name;
    case PropertyType::AssetReference: return assetReferenceDefinition->name;
  }
  return {};
}

void PropertyDefinition::SetName(const std::string& value) {
  switch (type) {
    case PropertyType::Stat: statDefinition->name = value; break;
    case PropertyType::Attribute: attributeDefinition->name = value; break;
    case PropertyType::Reference: referenceDefinition->name = value; break;
    case PropertyType::Enum: enumPropertyDefinition->name = value; break;
    case PropertyType::AssetReference: assetReferenceDefinition->name = value; break;
  }
}

// Stats, attributes and asset references name their own value type; references and enums have one
// fixed text each, whatever their definition holds.
std::string PropertyDefinition::ValueType() const {
  switch (type) {
    case PropertyType::Stat: return ToString(statDefinition->type);
    case PropertyType::Attribute: return ToString(attributeDefinition->type);
    case PropertyType::Reference: return "Item";
    case PropertyType::Enum: return "Enum";
    case PropertyType::AssetReference: return ToString(assetReferenceDefinition->type);
  }
  return {};
}

// The label of a reference is fixed and that of an enum is empty, and SetDisplayName ignores both
// kinds.
std::string PropertyDefinition::DisplayName() const {
  switch (type) {
    case PropertyType::Stat: return statDefinition->displayName;
    case PropertyType::Attribute: return attributeDefinition->displayName;
    case PropertyType::Reference: return "Item Id";
    case PropertyType::Enum: return {};
    case PropertyType::AssetReference: return assetReferenceDefinition->displayName;
  }
  return {};
}

void PropertyDefinition::SetDisplayName(const std::string& value) {
  switch (type) {
    case PropertyType::Stat: statDefinition->displayName = value; break;
    case PropertyType::Attribute: attributeDefinition->displayName = value; break;
    case PropertyType::AssetReference: assetReferenceDefinition->displayName = value; break;
    default: break;
  }
}

// References and enums give a default SpriteRef, and SetDisplayIcon leaves them alone.
SpriteRef PropertyDefinition::DisplayIcon() const {
  switch (type) {
    case PropertyType::Stat: return statDefinition->displayIcon;
    case PropertyType::Attribute: return attributeDefinition->displayIcon;
    case PropertyType::AssetReference: return assetReferenceDefinition->displayIcon;
    default: return {};
  }
}

void PropertyDefinition::SetDisplayIcon(const SpriteRef& value) {
  switch (type) {
    case PropertyType::Stat: statDefinition->displayIcon = value; break;
    case PropertyType::Attribute: attributeDefinition->displayIcon = value; break;
    case PropertyType::AssetReference: assetReferenceDefinition->displayIcon = value; break;
    default: break;
  }
}

int32_t PropertyDefinition::ColWidth() const {
  switch (type) {
    case PropertyType::Stat: return statDefinition->colWidth;
    case PropertyType::Attribute: return attributeDefinition->colWidth;
    case PropertyType::Reference: return referenceDefinition->colWidth;
    case PropertyType::Enum: return enumPropertyDefinition->colWidth;
    case PropertyType::AssetReference: return assetReferenceDefinition->colWidth;
  }
  return 80;
}

void PropertyDefinition::SetColWidth(int32_t value) {
  switch (type) {
    case PropertyType::Stat: statDefinition->colWidth = value; break;
    case PropertyType::Attribute: attributeDefinition->colWidth = value; break;
    case PropertyType::Reference: referenceDefinition->colWidth = value; break;
    case PropertyType::Enum: enumPropertyDefinition->colWidth = value; break;
    case PropertyType::AssetReference: assetReferenceDefinition->colWidth = value; break;
  }
}

// The flag is kept twice: Sync() reads _sync, while the stat or attribute carries the value into
// the next rebuild of the view. For the other kinds it lives in the entry alone, so a rebuilt
// entry starts at false again.
void PropertyDefinition::SetSync(bool value) {
  _sync = value;
  if (type == PropertyType::Stat) statDefinition->sync = value;
  if (type == PropertyType::Attribute) attributeDefinition->sync = value;
}

ZELKO_JSON_DEFINE(PropertyDefinition)

// ---- BaseObjectDefinition ----

void BaseObjectDefinition::OnAfterDeserialize() {
  // Entries are made anew, so pointers to old ones no longer belong to the view, and flags held
  // only by an entry go back to their defaults. A null in a list becomes an entry with a
  // default-built definition, and an error is logged.
  propertyDefinitions.clear();
  for (const auto& d : stats) propertyDefinitions.push_back(std::make_shared<PropertyDefinition>(d));
  for (const auto& d : attributes) propertyDefinitions.push_back(std::make_shared<PropertyDefinition>(d));
  for (const auto& d : refs) propertyDefinitions.push_back(std::make_shared<PropertyDefinition>(d));
  for (const auto& d : assetRefs) propertyDefinitions.push_back(std::make_shared<PropertyDefinition>(d));
  for (const auto& d : enums) propertyDefinitions.push_back(std::make_shared<PropertyDefinition>(d));
}

// The lists are emptied first and refilled from the view alone, so the view has to be built before
// this call or they end up empty. Order is kept within a kind, not between kinds: a view of enum
// A, stat B, enum C gives stats [B] and enums [A, C], and the next rebuild shows B, A, C.
void BaseObjectDefinition::OnBeforeSerialize() {
  stats.clear();
  attributes.clear();
  refs.clear();
  enums.clear();
  assetRefs.clear();
  for (const auto& entry : propertyDefinitions) {
    if (!entry) continue;
    // The type at this moment decides the list, so a retyped entry moves to another list, and its
    // definitions of the other kinds go into none.
    switch (entry->type) {
      case PropertyType::Stat: stats.push_back(entry->statDefinition); break;
      case PropertyType::Attribute: attributes.push_back(entry->attributeDefinition); break;
      case PropertyType::Reference: refs.push_back(entry->referenceDefinition); break;
      case PropertyType::Enum: enums.push_back(entry->enumPropertyDefinition); break;
      case PropertyType::AssetReference: assetRefs.push_back(entry->assetReferenceDefinition); break;
    }
  }
}

std::shared_ptr<StatDefinition> BaseObjectDefinition::FindStat(int32_t id) const { return FirstById(stats, id); }
std::shared_ptr<StatDefinition> BaseObjectDefinition::FindStat(const std::string& name) const {
  return FirstByName(stats, name);
}
std::shared_ptr<AttributeDefinition> BaseObjectDefinition::FindAttribute(int32_t id) const {
  return FirstById(attributes, id);
}
std::shared_ptr<AttributeDefinition> BaseObjectDefinition::FindAttribute(const std::string& name) const {
  return FirstByName(attributes, name);
}
std::shared_ptr<ReferenceDefinition> BaseObjectDefinition::FindRef(int32_t id) const { return FirstById(refs, id); }
std::shared_ptr<ReferenceDefinition> BaseObjectDefinition::FindRef(const std::string& name) const {
  return FirstByName(refs, name);
}
std::shared_ptr<EnumPropertyDefinition> BaseObjectDefinition::FindEnum(int32_t id) const {
  return FirstById(enums, id);
}
std::shared_ptr<EnumPropertyDefinition> BaseObjectDefinition::FindEnum(const std::string& name) const {
  return FirstByName(enums, name);
}

ZELKO_JSON_DEFINE(BaseObjectDefinition)

}  // namespace zelko
