#pragma once
// The arena season: its leagues and the battle pass, a ladder of levels reached by one player stat
// and capped by a final level.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/Record.h"
#include "definitions/BattlePassLevel.h"
#include "definitions/DesignAsset.h"
#include "definitions/Reward.h"

namespace zelko {

class LayerDetail;
class BattlePassLevelLayer;
class ProgressDetail;

class LeagueDetail {
 public:
  std::string name;
  std::string displayName;
  int32_t league = 0;
  // The stat value that stands for the league.
  int32_t statValue = 0;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>();

  LeagueDetail() = default;
  // The level's name, display name and stat value.
  explicit LeagueDetail(const ProgressDetail& progress);

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("displayName", displayName);
    v("league", league);
    v("statValue", statValue);
    v("reward", reward);
  }
};

ZELKO_JSON(LeagueDetail)

class ArenaAsset : public DesignAsset<ArenaAsset> {
 public:
  int32_t leagueStatId = -1;
  int32_t seasonDuration = 30;
  std::vector<std::shared_ptr<LeagueDetail>> leagues;
  // The stat whose value reaches the levels.
  int32_t requireStatId = -1;
  // The stat that marks the premium pass.
  int32_t premiumStatId = -1;
  // One placeholder {0}: the requireValue of the player's current level.
  std::string requireDescription;
  std::vector<std::shared_ptr<BattlePassLevel>> levels;
  std::shared_ptr<BattlePassLevel> finalLevel;
  bool layerEnabled = false;
  int32_t layerGroupId = -1;

  // The final level's number; 0 (logged) without a final level.
  int32_t MaxLevel() const;
  std::shared_ptr<LeagueDetail> FindLeague(int32_t league) const;
  // Only an equal stat value matches.
  std::shared_ptr<LeagueDetail> FindLeagueByStatValue(int32_t statValue) const;
  std::shared_ptr<BattlePassLevel> FindLevel(int32_t level) const;

  std::shared_ptr<LayerDetail> GetLayerById(int32_t layerId) const;
  std::shared_ptr<LayerDetail> GetActiveLayer() const;
  // The layer's entry for the level, or that of the layer it links to (followed once).
  std::shared_ptr<BattlePassLevelLayer> GetLevelLayer(const std::shared_ptr<LayerDetail>& layer, int32_t level) const;

  template <class V>
  void Fields(V& v) {
    v("leagueStatId", leagueStatId);
    v("seasonDuration", seasonDuration);
    v("leagues", leagues);
    v("requireStatId", requireStatId);
    v("premiumStatId", premiumStatId);
    v("requireDescription", requireDescription);
    v("levels", levels);
    v("finalLevel", finalLevel, json_io::Nullable{});  // null: no final level
    v("layerEnabled", layerEnabled);
    v("layerGroupId", layerGroupId);
  }
};

ZELKO_JSON(ArenaAsset)

}  // namespace zelko
