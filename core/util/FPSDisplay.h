#pragma once
// The developer overlay in the top-right corner: smoothed frame time, frame rate, screen size and
// density, drawn in the immediate-mode pass.
#include <memory>

#include "platform/ui/DrawList.h"

namespace zelko {

class FPSDisplay : public platform::GuiComponent {
 public:
  float deltaTime = 0;  // smoothed frame time in seconds
  int line = 2;         // height of the background box in text lines

  void Update() override;
  void OnGUI() override;

  PLATFORM_CLONE_BY_COPY(FPSDisplay)
};

}  // namespace zelko
