/*
 * Supplies the definitions behind the JSON conversion that Size's header declares.
 */
#include "core/util/Size.h"

#include "core/util/RecordJson.h"

ZELKO_JSON_DEFINE(Size)
