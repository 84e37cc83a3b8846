#pragma once
// Binds its canvas to the camera of a given name as soon as such a camera is active.
#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

class FindCamera : public platform::Component {
 public:
  std::string cameraName;

  platform::Canvas* Canvas();
  void Update() override;

 private:
  platform::Ref<platform::Canvas> _canvas;
};
