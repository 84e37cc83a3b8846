/*
 * Implements the lookups of the package asset and the comparison used by its purchase conditions.
 * Layer queries go through LayerHelper with the asset's own layer settings, and a group's entry is
 * then picked out of the layer found.
 */
#include "definitions/IAPPackageAsset.h"

#include "core/util/RecordJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

namespace {

platform::AssetTypeRegistrar<IAPPackageAsset> registrar("IAPPackageAsset");

// Skips null entries; if a group appears twice in a layer, the first entry wins.
std::shared_ptr<IAPPackageGroupLayer> GroupEntry(const LayerDetail& layer, int32_t groupId) {
  for (const auto& entry : layer.iapPackageGroups)
    if (entry && entry->groupId == groupId) return entry;
  return nullptr;
}

}  // namespace

ZELKO_JSON_DEFINE(IAPPackage)
ZELKO_JSON_DEFINE(RefreshConfig)
ZELKO_JSON_DEFINE(IAPPackageGroup)

bool ComparableValueInt::Compare(int32_t statvalue) const {
  // The player's value stands on the left: LessThan with `value` 10 accepts 9 but not 10.
  switch (compareType) {
    case CompareFunc::LessThan:
      return statvalue < value;
    case CompareFunc::LessOrEqual:
      return statvalue <= value;
    case CompareFunc::Equal:
      return statvalue == value;
    case CompareFunc::GreaterOrEqual:
      return statvalue >= value;
    case CompareFunc::Greater:
      return statvalue > value;
    case CompareFunc::NotEqual:
      return statvalue != value;
    default:
      return true;
  }
}

ZELKO_JSON_DEFINE(ComparableValueInt)
ZELKO_JSON_DEFINE(IAPTriggerCondition)
ZELKO_JSON_DEFINE(IAPTriggerTargetedContent)
ZELKO_JSON_DEFINE(IAPTrigger)

IAPPackageAsset::DataPtr IAPPackageAsset::Find(const std::string& productId) const {
  // Both ids are tested on one package before the next, so an earlier package's promotion id beats
  // a later package's productId.
  for (const auto& package : datas)
    if (package->productId == productId || package->promotionProductId == productId) return package;
  return nullptr;
}

std::shared_ptr<LayerDetail> IAPPackageAsset::GetLayerById(int32_t layerId) const {
  return LayerHelper::LayerOf(layerEnabled, layerGroupId, layerId);
}

std::shared_ptr<LayerDetail> IAPPackageAsset::GetActiveLayer() const {
  return layerEnabled ? LayerHelper::GetActiveLayer(layerGroupId) : nullptr;
}

std::shared_ptr<IAPPackageGroupLayer> IAPPackageAsset::GetIAPGroupLayer(int32_t layerId, int32_t groupId) const {
  auto layer = GetLayerById(layerId);
  if (!layer) return nullptr;
  auto entry = GroupEntry(*layer, groupId);
  // Without a link the entry itself is the answer, and null if there is none.
  if (!entry || entry->iapLinkedLayer == -1) return entry;
  auto linked = GetLayerById(entry->iapLinkedLayer);
  // If layer 1 links to layer 3, the group's entry in layer 3 is returned and its own link is not
  // read, so layers linked to each other cannot loop. A missing target gives null, not the first
  // entry.
  return linked ? GroupEntry(*linked, groupId) : nullptr;
}

ZELKO_JSON_DEFINE(IAPPackageAsset)

}  // namespace zelko
