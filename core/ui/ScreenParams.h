#pragma once
// The loose arguments a caller hands to a screen before it shows (any values, in order).
#include <any>
#include <vector>

namespace zelko {

using ScreenParams = std::vector<std::any>;

}  // namespace zelko
