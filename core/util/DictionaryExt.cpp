#include "core/util/DictionaryExt.h"
// Header-only templates; this unit checks the header stands on its own.
