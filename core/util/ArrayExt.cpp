#include "core/util/ArrayExt.h"
// Header-only templates; this unit checks the header stands on its own.
