/*
 * Clamps a fill fraction; NaN becomes 0, since std::clamp would keep it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Image::set_fillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

}  // namespace platform
