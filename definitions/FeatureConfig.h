#pragma once
// Switchable features of the game, with the four built-in ones shared for the life of the process.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "definitions/BaseData.h"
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
};

void to_json(nlohmann::json& j, const FeatureConfig& v);
void from_json(const nlohmann::json& j, FeatureConfig& v);

// A named UI event that navigation paths send.
class GameEvent : public BaseData {
 public:
  GameEvent() = default;
  explicit GameEvent(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(GameEvent)
};

void to_json(nlohmann::json& j, const GameEvent& v);
void from_json(const nlohmann::json& j, GameEvent& v);

// A named place in the game's screens.
class LocationDefinition : public BaseDefinition {
 public:
  LocationDefinition() = default;
  explicit LocationDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(LocationDefinition)
};

void to_json(nlohmann::json& j, const LocationDefinition& v);
void from_json(const nlohmann::json& j, LocationDefinition& v);

}  // namespace zelko
