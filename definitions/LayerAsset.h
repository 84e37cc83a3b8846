#pragma once
// The content layers of the game: layer groups (one per player stat) and their layers, which keep the
// order of the asset's record list within a group.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/util/Record.h"
#include "definitions/BaseGroupAsset.h"
#include "definitions/LayerDetail.h"
#include "definitions/Stat.h"

namespace zelko {

class LayerAsset : public BaseGroupAsset<LayerAsset, LayerDetail, LayerGroup> {
 public:
  int32_t GetGroupId(const LayerDetail& data) const override { return data.groupId; }

  std::vector<DataPtr> Layers() const { return Datas(); }

  // The group's first layer with that id.
  DataPtr FindLayer(int32_t groupId, int32_t layerId);
  // The LAST layer of the group, in group order, whose requireValue is at most `requireValue`.
  DataPtr FindLayerByRequireValue(int32_t groupId, int32_t requireValue);

  // Editing. A null stat throws platform::NullReferenceException "Stat is null".
  GroupPtr CreateGroup(const std::shared_ptr<StatDefinition>& stat);
  void DeleteGroup(const std::shared_ptr<StatDefinition>& stat);
};

ZELKO_JSON(LayerAsset)

}  // namespace zelko
