/*
 * Provides the out-of-line JSON code for item kinds in one translation unit.
 */
#include "definitions/ItemDefinition.h"

#include "core/util/RecordJson.h"

namespace zelko {

ZELKO_JSON_DEFINE(ItemDefinition)

}  // namespace zelko
