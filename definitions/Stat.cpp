/*
 * Defines the JSON support for the four record types of Stat.h.
 */
#include "definitions/Stat.h"

#include "core/util/RecordJson.h"

namespace zelko {

ZELKO_JSON_DEFINE(StatDefinition)
ZELKO_JSON_DEFINE(StatListDefinition)
ZELKO_JSON_DEFINE(StatDetail)
ZELKO_JSON_DEFINE(StatListDetail)

}  // namespace zelko
