#pragma once
// Switchable features of the game, with the four built-in ones shared for the life of the process.
#include <cstdint>
#include <memory>
#include <string>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/EngineRefs.h"

namespace zelko {

class FeatureConfig : public BaseData {
 public:
  std::string displayName;
  SpriteRef icon;
  PrefabRef uiPrefab;
  bool locked = false;
  int32_t unlockConditionId = -1;
  std::string description;
  bool canEditName = true;

  FeatureConfig() = default;
  explicit FeatureConfig(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(FeatureConfig)

  // The built-in features, all four made (each with a fresh id) when the first is asked for.
  static const std::shared_ptr<FeatureConfig>& OnlineReward();
  static const std::shared_ptr<FeatureConfig>& Achievement();
  static const std::shared_ptr<FeatureConfig>& Arena();
  static const std::shared_ptr<FeatureConfig>& Gatcha();

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("displayName", displayName);
    v("icon", icon);
    v("uiPrefab", uiPrefab);
    v("locked", locked);
    v("unlockConditionId", unlockConditionId);
    v("description", description);
    v("canEditName", canEditName);
  }
};

ZELKO_JSON(FeatureConfig)

// A named UI event that navigation paths send.
class GameEvent : public BaseData {
 public:
  GameEvent() = default;
  explicit GameEvent(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(GameEvent)
};

ZELKO_JSON(GameEvent)

// A named place in the game's screens.
class LocationDefinition : public BaseDefinition {
 public:
  LocationDefinition() = default;
  explicit LocationDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(LocationDefinition)
};

ZELKO_JSON(LocationDefinition)

}  // namespace zelko
