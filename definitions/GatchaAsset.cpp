/*
 * Registers the gatcha asset type, prices multi-spins, fills new box sets and finds wheels,
 * segments and box sets by id.
 */
#include "definitions/GatchaAsset.h"

#include "core/util/RecordJson.h"
#include "definitions/LayerRewardDetail.h"
#include "platform/Asset.h"

namespace zelko {

using data_detail::FirstById;

namespace {

platform::AssetTypeRegistrar<GatchaAsset> registrar("GatchaAsset");

}  // namespace

ZELKO_JSON_DEFINE(BaseGatchaItemDetail)
ZELKO_JSON_DEFINE(SpinItemConfig)
ZELKO_JSON_DEFINE(LuckyBoxConfig)
std::shared_ptr<SpinItemConfig> SpinDetail::FindSpinItem(int32_t id) const { return FirstById(spinItems, id); }

PriceConfig SpinDetail::MultiSpinCost() const {
  // Evaluated left to right, so the count is applied and rounded before the discount; folding both
  // factors into one would round once and could change the price.
  return cost * static_cast<float>(multiSpin) * multiSpinDiscount;
}

ZELKO_JSON_DEFINE(SpinDetail)

LuckyBoxesDetail::LuckyBoxesDetail() { FillBoxes(); }
LuckyBoxesDetail::LuckyBoxesDetail(std::string name) : BaseData(std::move(name)) { FillBoxes(); }

// Names count from 1 while the index counts from 0: boxes[0] is "Box 1" and boxes[8] is "Box 9".
void LuckyBoxesDetail::FillBoxes() {
  for (size_t i = 0; i < kBoxCount; ++i) boxes[i] = std::make_shared<LuckyBoxConfig>("Box " + std::to_string(i + 1));
}

ZELKO_JSON_DEFINE(LuckyBoxesDetail)

std::shared_ptr<SpinDetail> GatchaAsset::FindSpin(int32_t spinId) const { return FirstById(spins, spinId); }

std::shared_ptr<LuckyBoxesDetail> GatchaAsset::FindNineBoxes(int32_t boxesId) const {
  return FirstById(luckyBoxes, boxesId);
}

ZELKO_JSON_DEFINE(GatchaAsset)

}  // namespace zelko
