#pragma once
// Lowers the render scale at start on screens wider than the design width, never below 0.88.
#include <memory>

#include "core/util/Size.h"
#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"

namespace zelko {

class RenderScaler : public platform::CopyableComponent {
 public:
  Size designSize{750, 1334};  // only the width is used

  // 0.7 + 0.3 x min(max(design width / screen width, 0.6), 1).
  float CalculateRenderScale() const;

  void Start() override;
  PLATFORM_CLONE_BY_COPY(RenderScaler)
};

}  // namespace zelko
