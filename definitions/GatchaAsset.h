/*
 * Holds the design data for the random draws; the drawing itself is not done here. One asset owns
 * the wheels and the box sets, each of those points to its items, and each item carries a weight
 * and a reward. The Fields templates present the members to a visitor under fixed key names, so a
 * new member has to be added there as well, and renaming a key breaks data already written under
 * the old one.
 */
#pragma once
// Gatcha: spin wheels of weighted segments and nine-box draws ("lucky boxes").
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Record.h"
#include "definitions/DesignAsset.h"
#include "definitions/EngineRefs.h"
#include "definitions/Reward.h"
#include "definitions/ShopAsset.h"

namespace zelko {

// The explicit numbers keep stored values valid when the names are reordered.
enum class GatchaDrawMethod : int32_t { Table = 0, Reward = 1 };

// What a wheel segment and a lucky box have in common. The derived types add no members and
// inherit this Fields, yet stay separate types, so a wheel's list cannot take a box.
class BaseGatchaItemDetail : public BaseData {
 public:
  SpriteRef icon;
  int32_t weight = 1000;
  // Authored; the draws use `weight`.
  float probability = 1;
  // Each item makes its own reward, so a new item has a non-null one and shares it with no other
  // item.
  std::shared_ptr<RewardDetail> reward = std::make_shared<RewardDetail>("");
  bool isBigReward = false;

  BaseGatchaItemDetail() = default;
  explicit BaseGatchaItemDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(BaseGatchaItemDetail)

  template <class V>
  void Fields(V& v) {
    // This Fields hides the base's, so without the explicit call visitors would miss the BaseData
    // members.
    BaseData::Fields(v);
    v("icon", icon);
    v("weight", weight);
    v("probability", probability);
    v("reward", reward);
    v("isBigReward", isBigReward);
  }
};

ZELKO_JSON(BaseGatchaItemDetail)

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

ZELKO_JSON(SpinItemConfig)
ZELKO_JSON(LuckyBoxConfig)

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

  // The multi-spin price has no key of its own: MultiSpinCost works it out from cost, multiSpin
  // and multiSpinDiscount on each call.
  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("freePerDay", freePerDay);
    v("multiSpin", multiSpin);
    v("multiSpinDiscount", multiSpinDiscount);
    v("cost", cost);
    v("spinItems", spinItems);
    v("pointEnabled", pointEnabled);
    v("pointIcon", pointIcon);
    v("pointRewards", pointRewards);
    v("drawMethod", drawMethod);
  }
};

ZELKO_JSON(SpinDetail)

class LuckyBoxesDetail : public BaseData {
 public:
  // Sizes the array and bounds the loop in FillBoxes, so the two cannot drift apart.
  static constexpr size_t kBoxCount = 9;

  PriceConfig cost;
  // "Box 1" to "Box 9" from the constructor.
  std::array<std::shared_ptr<LuckyBoxConfig>, kBoxCount> boxes;
  GatchaDrawMethod drawMethod = GatchaDrawMethod::Table;

  LuckyBoxesDetail();
  explicit LuckyBoxesDetail(std::string name);
  ZELKO_CLONE_DATA(LuckyBoxesDetail)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("cost", cost);
    v("boxes", boxes);
    v("drawMethod", drawMethod);
  }

 private:
  // Called by both constructors so that no new set starts with null boxes; a further constructor
  // would have to call it too.
  void FillBoxes();
};

ZELKO_JSON(LuckyBoxesDetail)

class GatchaAsset : public DesignAsset<GatchaAsset> {
 public:
  // Days after which the player's wheel state ends.
  int32_t spinDuration = 4;
  std::vector<std::shared_ptr<SpinDetail>> spins;
  int32_t luckyBoxDuration = 4;
  std::vector<std::shared_ptr<LuckyBoxesDetail>> luckyBoxes;

  std::shared_ptr<SpinDetail> FindSpin(int32_t spinId) const;
  // Takes the id of a whole set in `luckyBoxes`, not that of a single box.
  std::shared_ptr<LuckyBoxesDetail> FindNineBoxes(int32_t boxesId) const;

  // Calls no base Fields, unlike the records above; the asset lists only its own members.
  template <class V>
  void Fields(V& v) {
    v("spinDuration", spinDuration);
    v("spins", spins);
    v("luckyBoxDuration", luckyBoxDuration);
    v("luckyBoxes", luckyBoxes);
  }
};

ZELKO_JSON(GatchaAsset)

}  // namespace zelko
