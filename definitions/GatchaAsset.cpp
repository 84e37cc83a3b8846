#include "definitions/GatchaAsset.h"

#include "definitions/DataJson.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

using json_io::Get;
using json_io::Put;
using data_detail::FirstById;

namespace {

platform::AssetTypeRegistrar<GatchaAsset> registrar("GatchaAsset");

}  // namespace

void to_json(nlohmann::json& j, const BaseGatchaItemDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  Put(j, "icon", v.icon);
  j["weight"] = v.weight;
  j["probability"] = v.probability;
  reward_json::Put(j, "reward", v.reward);
  j["isBigReward"] = v.isBigReward;
}

void from_json(const nlohmann::json& j, BaseGatchaItemDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "icon", v.icon);
  Get(j, "weight", v.weight);
  Get(j, "probability", v.probability);
  reward_json::Get(j, "reward", v.reward);
  Get(j, "isBigReward", v.isBigReward);
}

void to_json(nlohmann::json& j, const SpinItemConfig& v) { to_json(j, static_cast<const BaseGatchaItemDetail&>(v)); }
void from_json(const nlohmann::json& j, SpinItemConfig& v) { from_json(j, static_cast<BaseGatchaItemDetail&>(v)); }
void to_json(nlohmann::json& j, const LuckyBoxConfig& v) { to_json(j, static_cast<const BaseGatchaItemDetail&>(v)); }
void from_json(const nlohmann::json& j, LuckyBoxConfig& v) { from_json(j, static_cast<BaseGatchaItemDetail&>(v)); }

std::shared_ptr<SpinItemConfig> SpinDetail::FindSpinItem(int32_t id) const { return FirstById(spinItems, id); }

PriceConfig SpinDetail::MultiSpinCost() const {
  return cost * static_cast<float>(multiSpin) * multiSpinDiscount;
}

void to_json(nlohmann::json& j, const SpinDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  j["freePerDay"] = v.freePerDay;
  j["multiSpin"] = v.multiSpin;
  j["multiSpinDiscount"] = v.multiSpinDiscount;
  Put(j, "cost", v.cost);
  Put(j, "spinItems", v.spinItems);
  j["pointEnabled"] = v.pointEnabled;
  Put(j, "pointIcon", v.pointIcon);
  Put(j, "pointRewards", v.pointRewards);
  Put(j, "drawMethod", v.drawMethod);
}

void from_json(const nlohmann::json& j, SpinDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "freePerDay", v.freePerDay);
  Get(j, "multiSpin", v.multiSpin);
  Get(j, "multiSpinDiscount", v.multiSpinDiscount);
  Get(j, "cost", v.cost);
  Get(j, "spinItems", v.spinItems);
  Get(j, "pointEnabled", v.pointEnabled);
  Get(j, "pointIcon", v.pointIcon);
  Get(j, "pointRewards", v.pointRewards);
  Get(j, "drawMethod", v.drawMethod);
}

LuckyBoxesDetail::LuckyBoxesDetail() { FillBoxes(); }
LuckyBoxesDetail::LuckyBoxesDetail(std::string name) : BaseData(std::move(name)) { FillBoxes(); }

void LuckyBoxesDetail::FillBoxes() {
  for (size_t i = 0; i < kBoxCount; ++i) boxes[i] = std::make_shared<LuckyBoxConfig>("Box " + std::to_string(i + 1));
}

void to_json(nlohmann::json& j, const LuckyBoxesDetail& v) {
  to_json(j, static_cast<const BaseData&>(v));
  Put(j, "cost", v.cost);
  Put(j, "boxes", v.boxes);
  Put(j, "drawMethod", v.drawMethod);
}

void from_json(const nlohmann::json& j, LuckyBoxesDetail& v) {
  from_json(j, static_cast<BaseData&>(v));
  Get(j, "cost", v.cost);
  Get(j, "boxes", v.boxes);
  Get(j, "drawMethod", v.drawMethod);
}

std::shared_ptr<SpinDetail> GatchaAsset::FindSpin(int32_t spinId) const { return FirstById(spins, spinId); }

std::shared_ptr<LuckyBoxesDetail> GatchaAsset::FindNineBoxes(int32_t boxesId) const {
  return FirstById(luckyBoxes, boxesId);
}

void to_json(nlohmann::json& j, const GatchaAsset& v) {
  j = nlohmann::json::object();
  j["spinDuration"] = v.spinDuration;
  Put(j, "spins", v.spins);
  j["luckyBoxDuration"] = v.luckyBoxDuration;
  Put(j, "luckyBoxes", v.luckyBoxes);
}

void from_json(const nlohmann::json& j, GatchaAsset& v) {
  int32_t spinDuration = 4;
  decltype(v.spins) spins;
  int32_t luckyBoxDuration = 4;
  decltype(v.luckyBoxes) luckyBoxes;
  const bool ok = json_io::ReadAsset(j, "GatchaAsset", [&] {
    Get(j, "spinDuration", spinDuration);
    Get(j, "spins", spins);
    Get(j, "luckyBoxDuration", luckyBoxDuration);
    Get(j, "luckyBoxes", luckyBoxes);
  });
  if (!ok) return;
  v.spinDuration = spinDuration;
  v.spins = std::move(spins);
  v.luckyBoxDuration = luckyBoxDuration;
  v.luckyBoxes = std::move(luckyBoxes);
}

}  // namespace zelko
