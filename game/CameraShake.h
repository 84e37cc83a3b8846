#pragma once
// Two shakes of the main camera around where it stands: smooth (simplex noise) and jittery (uniform
// random). Each frame's offset is added to the camera's position at the start of the shake, and the
// camera goes back there at the end.
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Task.h"

namespace camera_shake {
// 3-D simplex noise with 12 gradient directions, scaled to 0..1.
float Noise(float x, float y, float z);
// 1 for the part of the shake before `fullFor` (a fraction of it), then falling linearly to 0.
float Damper(float progress, float fullFor);
}  // namespace camera_shake

class PerlinShake : public platform::Component {
 public:
  float duration = 0.5f;
  float speed = 1.0f;
  float magnitude = 0.1f;
  bool test = false;  // set from a scene tool: one shake, then cleared

  void PlayShake();
  void Update() override;

 private:
  platform::Task<void> Shake();
};

class RandomShake : public platform::Component {
 public:
  float duration = 0.5f;
  float magnitude = 0.1f;
  bool test = false;
  platform::Vector3 beginCamPos;
  bool hasReset = false;

  void PlayShake();
  // The camera goes to where this component stood at start; a running shake ends at its next frame.
  void Reset();
  void Start() override;
  void Update() override { test = false; }

 private:
  platform::Task<void> Shake();
};
