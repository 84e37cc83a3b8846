#pragma once
// Plays one music track for the whole app: starting another track cross-fades from the current one,
// and asking for the track that already plays does nothing.
#include <memory>
#include <optional>

#include "platform/Audio.h"
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"

namespace zelko {

class MusicPlayer : public platform::Component {
 public:
  bool playWithFading = true;
  float fadingDuration = 0.5f;
  float delayOnStart = 0;
  bool playOnStart = true;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;
  platform::SoundReference musicData;
  bool initialized = false;

  // Shared by every music player: the track recorded as playing and its controller.
  static inline std::optional<platform::SoundReference> playingMusicData;
  static inline std::shared_ptr<platform::SoundController> playingMusicController;

  void Play();
  void Stop(bool withFading);

  void Start() override;
  void OnEnable() override;

  std::shared_ptr<platform::Component> CloneComponent() const override;

 private:
  void AutoPlay();
  void FadeIn(const std::shared_ptr<platform::SoundController>& controller, float endVolume);
  void FadeOut(const std::shared_ptr<platform::SoundController>& controller);

  platform::DelayedCalls delayed_;  // bound on first use: a component has no owner while constructed
};

}  // namespace zelko
