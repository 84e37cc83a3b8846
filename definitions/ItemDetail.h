#pragma once
// One item: of one kind, with a typed value for every property of its kind.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/FlexibleAsset.h"
#include "core/util/Record.h"
#include "definitions/EngineRefs.h"
#include "definitions/ItemDefinition.h"
#include "definitions/Properties.h"
#include "definitions/Stat.h"
#include "definitions/UnlockContentAsset.h"
#include "platform/GameObject.h"

namespace zelko {

class ItemDetail : public BaseDetail<ItemDefinition>, public std::enable_shared_from_this<ItemDetail> {
 public:
  std::string displayName;
  SpriteRef icon;
  int32_t initAmount = 0;
  int32_t capacity = 0;
  bool active = true;
  int32_t unlockContentId = -1;
  std::vector<std::shared_ptr<StatDetail>> stats;
  std::vector<std::shared_ptr<ReferenceDetail>> refs;
  std::vector<std::shared_ptr<AttributeDetail>> attributes;
  std::vector<std::shared_ptr<AssetReferenceDetail>> assetReferences;
  std::vector<std::shared_ptr<zelko::EnumDetail>> enums;
  // The item's extension asset; nothing at run time reads it.
  FlexibleAsset<platform::Asset> extendConfig;
  // Not saved: enum property id -> value, made empty.
  std::unordered_map<int32_t, std::string> enumValueMap;

  ItemDetail() = default;
  // A new item of the kind: its name, a fresh id, the kind's defaults and one detail per property.
  explicit ItemDetail(const ItemDefinition& definition);
  ZELKO_CLONE_DATA(ItemDetail)

  std::shared_ptr<ItemDefinition> GetDefinition(int32_t definitionId) const override;

  std::shared_ptr<StatDetail> Stat(int32_t id) const;
  std::shared_ptr<StatDetail> Stat(const StatDefinition& definition) const { return Stat(definition.id); }
  std::shared_ptr<AttributeDetail> Attr(int32_t id) const;
  std::shared_ptr<AttributeDetail> Attr(const AttributeDefinition& definition) const { return Attr(definition.id); }
  std::shared_ptr<ReferenceDetail> Reference(int32_t id) const;
  std::shared_ptr<ReferenceDetail> Reference(const ReferenceDefinition& definition) const {
    return Reference(definition.id);
  }
  std::shared_ptr<AssetReferenceDetail> AssetReference(int32_t id) const;
  std::shared_ptr<AssetReferenceDetail> AssetReference(const AssetReferenceDefinition& definition) const {
    return AssetReference(definition.id);
  }
  std::shared_ptr<zelko::EnumDetail> EnumDetail(int32_t id) const;

  // Kept in step with the kind's properties by editing.
  void AddStat(const StatDefinition& definition);
  void AddAttr(const AttributeDefinition& definition);
  void AddRef(const ReferenceDefinition& definition);
  void AddAssetReference(const AssetReferenceDefinition& definition);
  void AddEnum(const EnumPropertyDefinition& definition);
  void RemoveStat(const StatDefinition& definition);
  void RemoveAttr(const AttributeDefinition& definition);
  void RemoveRef(const ReferenceDefinition& definition);
  void RemoveAssetReference(const AssetReferenceDefinition& definition);
  void RemoveEnum(const EnumPropertyDefinition& definition);

  // The unlockable content that opens the item; only kinds unlocked by progress have one. A miss is
  // looked up again on the next read.
  std::shared_ptr<UnlockContentDetail> UnlockContent() const;
  void SetUnlockContent(std::shared_ptr<UnlockContentDetail> content);

  // The item's view made from its kind's template under the shared container "UI Item Prefabs", one per
  // item while it exists; none when the kind has no template.
  UIItemDetail* UIPrefab();

  std::string ToString() const override { return name; }

  template <class V>
  void Fields(V& v) {
    BaseDetail<ItemDefinition>::Fields(v);
    v("displayName", displayName);
    v("icon", icon);
    v("initAmount", initAmount);
    v("capacity", capacity);
    v("active", active);
    v("unlockContentId", unlockContentId);
    v("stats", stats);
    v("refs", refs);
    v("attributes", attributes);
    v("assetReferences", assetReferences);
    v("enums", enums);
    v("extendConfig", extendConfig);
  }

 private:
  mutable std::shared_ptr<UnlockContentDetail> unlockContent_;
  platform::Ref<UIItemDetail> view_;
};

ZELKO_JSON(ItemDetail)

}  // namespace zelko
