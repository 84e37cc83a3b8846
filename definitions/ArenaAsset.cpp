/*
 * Answers lookups on the arena season: leagues by number or stat value, levels by number, and the
 * level entries of a layer. The searches are linear and return the first match, or null when there
 * is none. Layer lookups depend on layerEnabled and layerGroupId and go through LayerHelper.
 */
#include "definitions/ArenaAsset.h"

#include "core/util/RecordJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "definitions/LayerRewardDetail.h"
#include "definitions/StatProgressAsset.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<ArenaAsset> registrar("ArenaAsset");
}  // namespace

// The league number and the reward keep their defaults, 0 and a new reward object, until the
// caller sets them.
LeagueDetail::LeagueDetail(const ProgressDetail& progress)
    : name(progress.name), displayName(progress.displayName), statValue(progress.statValue) {}

ZELKO_JSON_DEFINE(LeagueDetail)

int32_t ArenaAsset::MaxLevel() const { return battle_pass_detail::MaxLevelOf(finalLevel, "ArenaAsset"); }

std::shared_ptr<LeagueDetail> ArenaAsset::FindLeague(int32_t league) const {
  // Entries are read without a null check, so the list must hold no null leagues.
  for (const auto& entry : leagues)
    if (entry->league == league) return entry;
  return nullptr;
}

std::shared_ptr<LeagueDetail> ArenaAsset::FindLeagueByStatValue(int32_t statValue) const {
  for (const auto& entry : leagues)
    if (entry->statValue == statValue) return entry;
  return nullptr;
}

std::shared_ptr<BattlePassLevel> ArenaAsset::FindLevel(int32_t level) const {
  return battle_pass_detail::FindLevelIn(levels, level);
}

std::shared_ptr<LayerDetail> ArenaAsset::GetLayerById(int32_t layerId) const {
  return LayerHelper::LayerOf(layerEnabled, layerGroupId, layerId);
}

std::shared_ptr<LayerDetail> ArenaAsset::GetActiveLayer() const {
  // With layers switched off the helper is not asked at all.
  return layerEnabled ? LayerHelper::GetActiveLayer(layerGroupId) : nullptr;
}

std::shared_ptr<BattlePassLevelLayer> ArenaAsset::GetLevelLayer(const std::shared_ptr<LayerDetail>& layer,
                                                                int32_t level) const {
  if (!layer || !layerEnabled) return nullptr;
  std::shared_ptr<LayerDetail> source = layer;
  // -1 means the layer uses its own entries. If layer 1 links to 2 and 2 links to 3, a lookup on 1
  // reads the entries of 2 and goes no further.
  if (layer->arenaLinkedLayer != -1) {
    source = GetLayerById(layer->arenaLinkedLayer);
    if (!source) return nullptr;
  }
  // Null entries are skipped here.
  for (const auto& entry : source->battlePassLevels)
    if (entry && entry->level == level) return entry;
  return nullptr;
}

ZELKO_JSON_DEFINE(ArenaAsset)

}  // namespace zelko
