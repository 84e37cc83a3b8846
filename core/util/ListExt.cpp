#include "core/util/ListExt.h"
// Header-only templates; this unit checks the header stands on its own.
