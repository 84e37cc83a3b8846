#pragma once
// Keeps the main camera at the game's portrait aspect (9:16) whatever the window's shape.
#include "platform/GameObject.h"

class AspectRatioCamera : public platform::Component {
 public:
  static constexpr float kAspect = 0.5625f;
  void Start() override;
};
