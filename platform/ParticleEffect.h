#pragma once
// A particle effect authored on a scene object: played and stopped by code. Drawing it is a
// renderer's business; the model keeps whether it plays and how often it was started.
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {

class ParticleEffect : public CopyableComponent {
 public:
  float duration = 1;  // seconds of game time a play lasts
  bool loop = false;

  void Play();
  void Stop();
  bool isPlaying() const { return run_.playing; }
  int playCount() const { return run_.plays; }

  void Update() override;
  PLATFORM_CLONE_BY_COPY(ParticleEffect)

 private:
  struct Running {
    bool playing = false;
    int plays = 0;
    float elapsed = 0;
  };
  NotCopied<Running> run_;
};

}  // namespace platform
