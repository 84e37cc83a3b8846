/*
 * Finds layers inside a group and creates or deletes the group belonging to a player stat. A group
 * carries its stat's id, which is how deletion finds it.
 */
#include "definitions/LayerAsset.h"

#include "core/util/RecordJson.h"
#include "platform/Asset.h"
#include "platform/ui/FlowErrors.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<LayerAsset> registrar("LayerAsset");
}  // namespace

LayerAsset::DataPtr LayerAsset::FindLayer(int32_t groupId, int32_t layerId) {
  return data_detail::FirstById(FindByGroup(groupId), layerId);
}

// For layers requiring 0, 10 and 20, a value of 15 gives the layer at 10, and a value below 0
// gives null. The scan does not sort: in the order 0, 20, 10 a value of 25 also gives the layer at
// 10.
LayerAsset::DataPtr LayerAsset::FindLayerByRequireValue(int32_t groupId, int32_t requireValue) {
  DataPtr found;
  for (const auto& layer : FindByGroup(groupId))
    if (layer->requireValue <= requireValue) found = layer;
  return found;
}

LayerAsset::GroupPtr LayerAsset::CreateGroup(const std::shared_ptr<StatDefinition>& stat) {
  if (!stat) throw platform::NullReferenceException("Stat is null");
  auto group = std::make_shared<LayerGroup>(*stat);
  AddGroup(group);
  return group;
}

void LayerAsset::DeleteGroup(const std::shared_ptr<StatDefinition>& stat) {
  if (!stat) throw platform::NullReferenceException("Stat is null");
  auto it = std::find_if(groups.begin(), groups.end(), [&](const GroupPtr& g) { return g->id == stat->id; });
  if (it == groups.end()) return;
  groups.erase(it);
  // The group map is derived from `groups`, so it is refreshed after the erase.
  UpdateGroupMap();
}

ZELKO_JSON_DEFINE(LayerAsset)

}  // namespace zelko
