#pragma once
// The active content layer of every layer stat, kept for the whole process: the last layer of the
// stat's group whose required value the player's stat has reached.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "definitions/LayerDetail.h"
#include "definitions/LayerRewardDetail.h"

namespace zelko {

class LayerHelper {
 public:
  using LayerMap = std::unordered_map<int32_t, std::shared_ptr<LayerDetail>>;

  // Stat id -> active layer (the value may be null). Empty at start and after an engine reset.
  static LayerMap& activeLayers();

  // None when the stat has no entry yet.
  static std::shared_ptr<LayerDetail> GetActiveLayer(int32_t statId);
  // Reads the player's stat (a float truncated) and stores the layer it reaches, none included.
  static void UpdateActiveLayer(int32_t statId);
  // The rewards of the first list of that layer; null when there is none.
  static const std::vector<std::shared_ptr<RewardDetail>>* GetRewards(
      const std::vector<std::shared_ptr<LayerRewardList>>& lists, int32_t layerId);

  // The layer `layerId` of group `layerGroupId` for an asset that uses layers; none when it does not,
  // when it names no group (-1) or when the layer does not exist.
  static std::shared_ptr<LayerDetail> LayerOf(bool layerEnabled, int32_t layerGroupId, int32_t layerId);
};

}  // namespace zelko
