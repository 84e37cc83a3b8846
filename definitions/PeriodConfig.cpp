/*
 * Defines the JSON functions of the period and limit records.
 */
#include "definitions/PeriodConfig.h"

#include "core/util/RecordJson.h"

namespace zelko {

ZELKO_JSON_DEFINE(PeriodConfig)
ZELKO_JSON_DEFINE(LimitConfig)

}  // namespace zelko
