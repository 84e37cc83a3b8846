#pragma once
// Plays one music track for the whole app: starting another track cross-fades from the current one,
// and asking for the track that already plays does nothing.
#include <memory>
#include <optional>

#include "core/audio/AutoPlayer.h"
#include "platform/Audio.h"

namespace zelko {

class MusicPlayer : public AutoPlayer {
 public:
  MusicPlayer() : AutoPlayer(true) {}

  bool playWithFading = true;
  float fadingDuration = 0.5f;
  platform::SoundReference musicData;

  // Shared by every music player: the track recorded as playing and its controller.
  static inline std::optional<platform::SoundReference> playingMusicData;
  static inline std::shared_ptr<platform::SoundController> playingMusicController;

  void Play() override;
  void Stop(bool withFading);

  std::shared_ptr<platform::Component> CloneComponent() const override;

 private:
  void FadeIn(const std::shared_ptr<platform::SoundController>& controller, float endVolume);
  void FadeOut(const std::shared_ptr<platform::SoundController>& controller);
};

}  // namespace zelko
