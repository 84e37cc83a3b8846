/*
 * Sets the main camera's aspect once, when the component starts.
 */
#include "game/AspectRatioCamera.h"

#include "platform/ui/Camera.h"

void AspectRatioCamera::Start() {
  if (auto* camera = platform::Camera::main()) camera->set_aspect(kAspect);
}
