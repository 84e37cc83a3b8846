#pragma once
// Unlock conditions and unlockable contents, as far as items need them so far: no content or
// condition is defined yet, so every lookup finds nothing.
#include <cstdint>
#include <memory>

#include "definitions/BaseData.h"

namespace zelko {

class UnlockConditionDetail : public BaseData {
 public:
  UnlockConditionDetail() = default;
  explicit UnlockConditionDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(UnlockConditionDetail)
};

class UnlockContentDetail : public BaseData {
 public:
  int32_t conditionId = -1;

  UnlockContentDetail() = default;
  explicit UnlockContentDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(UnlockContentDetail)

  // The condition that opens it; none while no condition is defined.
  std::shared_ptr<UnlockConditionDetail> UnlockCondition() const;
};

class UnlockContentAsset {
 public:
  static UnlockContentAsset* Ins();

  std::shared_ptr<UnlockConditionDetail> FindCondition(int32_t unlockConditionId) const;
  std::shared_ptr<UnlockContentDetail> FindContent(int32_t unlockContentId) const;
};

}  // namespace zelko
