#pragma once
// Lowers the render scale at start on screens wider than the design width, never below 0.88.
#include <memory>

#include "core/util/Size.h"
#include "platform/GameObject.h"

namespace zelko {

class RenderScaler : public platform::Component {
 public:
  Size designSize{750, 1334};  // only the width is used

  // 0.7 + 0.3 x min(max(design width / screen width, 0.6), 1).
  float CalculateRenderScale() const;

  void Start() override;
  std::shared_ptr<platform::Component> CloneComponent() const override;
};

}  // namespace zelko
