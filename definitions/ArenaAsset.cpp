#include "definitions/ArenaAsset.h"

#include "definitions/DataJson.h"
#include "definitions/LayerDetail.h"
#include "definitions/LayerHelper.h"
#include "definitions/LayerRewardDetail.h"
#include "definitions/StatProgressAsset.h"
#include "platform/Asset.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

namespace {
platform::AssetTypeRegistrar<ArenaAsset> registrar("ArenaAsset");
}  // namespace

LeagueDetail::LeagueDetail(const ProgressDetail& progress)
    : name(progress.name), displayName(progress.displayName), statValue(progress.statValue) {}

void to_json(nlohmann::json& j, const LeagueDetail& v) {
  j = nlohmann::json::object();
  j["name"] = v.name;
  j["displayName"] = v.displayName;
  j["league"] = v.league;
  j["statValue"] = v.statValue;
  reward_json::Put(j, "reward", v.reward);
}

void from_json(const nlohmann::json& j, LeagueDetail& v) {
  json_io::RequireObject(j);
  Get(j, "name", v.name);
  Get(j, "displayName", v.displayName);
  Get(j, "league", v.league);
  Get(j, "statValue", v.statValue);
  reward_json::Get(j, "reward", v.reward);
}

int32_t ArenaAsset::MaxLevel() const { return battle_pass_detail::MaxLevelOf(finalLevel, "ArenaAsset"); }

std::shared_ptr<LeagueDetail> ArenaAsset::FindLeague(int32_t league) const {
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
  return layerEnabled ? LayerHelper::GetActiveLayer(layerGroupId) : nullptr;
}

std::shared_ptr<BattlePassLevelLayer> ArenaAsset::GetLevelLayer(const std::shared_ptr<LayerDetail>& layer,
                                                                int32_t level) const {
  if (!layer || !layerEnabled) return nullptr;
  std::shared_ptr<LayerDetail> source = layer;
  if (layer->arenaLinkedLayer != -1) {
    source = GetLayerById(layer->arenaLinkedLayer);
    if (!source) return nullptr;
  }
  for (const auto& entry : source->battlePassLevels)
    if (entry && entry->level == level) return entry;
  return nullptr;
}

void to_json(nlohmann::json& j, const ArenaAsset& v) {
  j = nlohmann::json::object();
  j["leagueStatId"] = v.leagueStatId;
  j["seasonDuration"] = v.seasonDuration;
  Put(j, "leagues", v.leagues);
  j["requireStatId"] = v.requireStatId;
  j["premiumStatId"] = v.premiumStatId;
  j["requireDescription"] = v.requireDescription;
  Put(j, "levels", v.levels);
  Put(j, "finalLevel", v.finalLevel);
  j["layerEnabled"] = v.layerEnabled;
  j["layerGroupId"] = v.layerGroupId;
}

void from_json(const nlohmann::json& j, ArenaAsset& v) {
  ArenaAsset read;
  const bool ok = json_io::ReadAsset(j, "ArenaAsset", [&] {
    Get(j, "leagueStatId", read.leagueStatId);
    Get(j, "seasonDuration", read.seasonDuration);
    Get(j, "leagues", read.leagues);
    Get(j, "requireStatId", read.requireStatId);
    Get(j, "premiumStatId", read.premiumStatId);
    Get(j, "requireDescription", read.requireDescription);
    Get(j, "levels", read.levels);
    battle_pass_detail::ReadFinalLevel(j, read.finalLevel);
    Get(j, "layerEnabled", read.layerEnabled);
    Get(j, "layerGroupId", read.layerGroupId);
  });
  if (!ok) return;
  v.leagueStatId = read.leagueStatId;
  v.seasonDuration = read.seasonDuration;
  v.leagues = std::move(read.leagues);
  v.requireStatId = read.requireStatId;
  v.premiumStatId = read.premiumStatId;
  v.requireDescription = std::move(read.requireDescription);
  v.levels = std::move(read.levels);
  v.finalLevel = std::move(read.finalLevel);
  v.layerEnabled = read.layerEnabled;
  v.layerGroupId = read.layerGroupId;
}

}  // namespace zelko
