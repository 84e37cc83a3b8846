#include "core/util/RenderScaler.h"

#include <algorithm>

#include "platform/Screen.h"

namespace zelko {

float RenderScaler::CalculateRenderScale() const {
  // The editor's full-scale case does not arise: this build always runs as the player.
  const float x = std::max(designSize.width / static_cast<float>(platform::Screen::width()), 0.6f);
  if (x < 0) return 0.7f;
  return 0.7f + 0.3f * std::min(x, 1.0f);
}

void RenderScaler::Start() { platform::RenderPipeline::set_renderScale(CalculateRenderScale()); }

}  // namespace zelko
