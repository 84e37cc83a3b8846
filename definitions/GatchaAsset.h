#pragma once
// Gatcha: spin wheels of weighted segments and nine-box draws ("lucky boxes").
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/BaseData.h"
#include "definitions/DesignAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/Reward.h"
#include "definitions/ShopAsset.h"

namespace zelko {

enum class GatchaDrawMethod : int32_t { Table = 0, Reward = 1 };

class BaseGatchaItemDetail : public BaseData {
 public:
  SpriteRef icon;
  int32_t weight = 1000;
  // Authored; the draws use `weight`.
  float probability = 1;
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>("");
  bool isBigReward = false;

  BaseGatchaItemDetail() = default;
  explicit BaseGatchaItemDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(BaseGatchaItemDetail)
};

void to_json(nlohmann::json& j, const BaseGatchaItemDetail& v);
void from_json(const nlohmann::json& j, BaseGatchaItemDetail& v);

// A segment of a spin wheel.
class SpinItemConfig : public BaseGatchaItemDetail {
 public:
  SpinItemConfig() = default;
  explicit SpinItemConfig(std::string name) : BaseGatchaItemDetail(std::move(name)) {}
  ZELKO_CLONE_DATA(SpinItemConfig)
};

// One of the nine boxes.
class LuckyBoxConfig : public BaseGatchaItemDetail {
 public:
  LuckyBoxConfig() = default;
  explicit LuckyBoxConfig(std::string name) : BaseGatchaItemDetail(std::move(name)) {}
  ZELKO_CLONE_DATA(LuckyBoxConfig)
};

void to_json(nlohmann::json& j, const SpinItemConfig& v);
void from_json(const nlohmann::json& j, SpinItemConfig& v);
void to_json(nlohmann::json& j, const LuckyBoxConfig& v);
void from_json(const nlohmann::json& j, LuckyBoxConfig& v);

class SpinDetail : public BaseData {
 public:
  bool freePerDay = true;
  // Spins bought at once in a multi-spin.
  int32_t multiSpin = 5;
  // Price factor of a multi-spin.
  float multiSpinDiscount = 0.8f;
  PriceConfig cost;
  std::vector<std::shared_ptr<SpinItemConfig>> spinItems;
  bool pointEnabled = false;
  SpriteRef pointIcon;
  std::vector<std::shared_ptr<PointReward>> pointRewards;
  GatchaDrawMethod drawMethod = GatchaDrawMethod::Table;

  SpinDetail() = default;
  explicit SpinDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(SpinDetail)

  std::shared_ptr<SpinItemConfig> FindSpinItem(int32_t id) const;
  // cost * multiSpin, then * multiSpinDiscount, each rounded as prices are.
  PriceConfig MultiSpinCost() const;
};

void to_json(nlohmann::json& j, const SpinDetail& v);
void from_json(const nlohmann::json& j, SpinDetail& v);

class LuckyBoxesDetail : public BaseData {
 public:
  static constexpr size_t kBoxCount = 9;

  PriceConfig cost;
  // "Box 1" to "Box 9" from the constructor.
  std::array<std::shared_ptr<LuckyBoxConfig>, kBoxCount> boxes;
  GatchaDrawMethod drawMethod = GatchaDrawMethod::Table;

  LuckyBoxesDetail();
  explicit LuckyBoxesDetail(std::string name);
  ZELKO_CLONE_DATA(LuckyBoxesDetail)

 private:
  void FillBoxes();
};

void to_json(nlohmann::json& j, const LuckyBoxesDetail& v);
void from_json(const nlohmann::json& j, LuckyBoxesDetail& v);

class GatchaAsset : public DesignAsset<GatchaAsset> {
 public:
  // Days after which the player's wheel state ends.
  int32_t spinDuration = 4;
  std::vector<std::shared_ptr<SpinDetail>> spins;
  int32_t luckyBoxDuration = 4;
  std::vector<std::shared_ptr<LuckyBoxesDetail>> luckyBoxes;

  std::shared_ptr<SpinDetail> FindSpin(int32_t spinId) const;
  std::shared_ptr<LuckyBoxesDetail> FindNineBoxes(int32_t boxesId) const;
};

void to_json(nlohmann::json& j, const GatchaAsset& v);
// Never throws: a bad field is logged and leaves the asset empty.
void from_json(const nlohmann::json& j, GatchaAsset& v);

}  // namespace zelko
