#include "definitions/UnlockContentAsset.h"

namespace zelko {

UnlockContentAsset* UnlockContentAsset::Ins() {
  static UnlockContentAsset asset;
  return &asset;
}

std::shared_ptr<UnlockConditionDetail> UnlockContentAsset::FindCondition(int32_t) const { return nullptr; }
std::shared_ptr<UnlockContentDetail> UnlockContentAsset::FindContent(int32_t) const { return nullptr; }

std::shared_ptr<UnlockConditionDetail> UnlockContentDetail::UnlockCondition() const {
  if (conditionId == -1) return nullptr;
  return UnlockContentAsset::Ins()->FindCondition(conditionId);
}

}  // namespace zelko
