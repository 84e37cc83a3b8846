/*
 * Play restarts the clock even while already playing; Update ends a non-looping play once its
 * summed frame time reaches duration.
 */
#include "platform/ParticleEffect.h"

#include "platform/Application.h"

namespace platform {

void ParticleEffect::Play() {
  run_.playing = true;
  run_.elapsed = 0;
  ++run_.plays;
}

void ParticleEffect::Stop() { run_.playing = false; }

void ParticleEffect::Update() {
  if (!run_.playing || loop) return;
  run_.elapsed += Time::deltaTime();
  if (run_.elapsed >= duration) run_.playing = false;
}

}  // namespace platform
