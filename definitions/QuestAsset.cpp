/*
 * Answers the layer lookups of QuestAsset and supplies the JSON definitions of the quest records.
 * The lookups go through LayerHelper, keyed by the asset's layerGroupId, and the group lookup
 * builds on the layer lookup.
 */
#include "definitions/QuestAsset.h"

#include "core/util/RecordJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<QuestAsset> registrar("QuestAsset");
}  // namespace

ZELKO_JSON_DEFINE(StatRequireDetail)
ZELKO_JSON_DEFINE(QuestRefreshConfig)
ZELKO_JSON_DEFINE(QuestDetail)
ZELKO_JSON_DEFINE(QuestGroupDetail)
ZELKO_JSON_DEFINE(QuestGroupDefinition)

std::shared_ptr<LayerDetail> QuestAsset::GetLayerById(int32_t layerId) const {
  return LayerHelper::LayerOf(layerEnabled, layerGroupId, layerId);
}

std::shared_ptr<LayerDetail> QuestAsset::GetActiveLayer() const {
  // Null while layers are disabled, without asking LayerHelper at all.
  return layerEnabled ? LayerHelper::GetActiveLayer(layerGroupId) : nullptr;
}

std::shared_ptr<QuestGroupLayer> QuestAsset::GetQuestGroupLayer(int32_t layerId, int32_t groupId) const {
  auto layer = GetLayerById(layerId);
  if (!layer) return nullptr;
  // Null entries in the list are stepped over, not treated as its end.
  for (const auto& entry : layer->questGroups)
    if (entry && entry->groupId == groupId) return entry;
  return nullptr;
}

ZELKO_JSON_DEFINE(QuestAsset)

}  // namespace zelko
