/*
 * Stores, per stat id, the layer the player's stat has reached, and looks up layers and their
 * rewards. UpdateActiveLayer computes an entry and GetActiveLayer just reads it, so a changed stat
 * shows after the next update.
 */
#include "definitions/LayerHelper.h"

#include "definitions/LayerAsset.h"
#include "definitions/PlayerLookup.h"
#include "platform/Application.h"

namespace zelko {

LayerHelper::LayerMap& LayerHelper::activeLayers() {
  static LayerMap layers;
  // A static initializer runs once, so the reset hook is registered a single time however often
  // the map is fetched.
  static const bool hooked = [] {
    platform::Application::AddResetHook([] { layers.clear(); });
    return true;
  }();
  (void)hooked;
  return layers;
}

std::shared_ptr<LayerDetail> LayerHelper::GetActiveLayer(int32_t statId) {
  auto& layers = activeLayers();
  auto it = layers.find(statId);
  return it == layers.end() ? nullptr : it->second;
}

void LayerHelper::UpdateActiveLayer(int32_t statId) {
  const int32_t value = PlayerLookup::Stat(statId).AsInt();
  auto* asset = LayerAsset::Ins();
  auto group = asset->FindGroup(statId);
  // A stat without a group stores null, which replaces an older layer.
  activeLayers()[statId] = group ? asset->FindLayerByRequireValue(group->id, value) : nullptr;
}

const std::vector<std::shared_ptr<RewardDetail>>* LayerHelper::GetRewards(
    const std::vector<std::shared_ptr<LayerRewardList>>& lists, int32_t layerId) {
  for (const auto& list : lists)
    if (list && list->layerId == layerId) return &list->rewards;
  return nullptr;
}

std::shared_ptr<LayerDetail> LayerHelper::LayerOf(bool layerEnabled, int32_t layerGroupId, int32_t layerId) {
  if (!layerEnabled || layerGroupId == -1) return nullptr;
  return LayerAsset::Ins()->FindLayer(layerGroupId, layerId);
}

}  // namespace zelko
