#pragma once
// Makes the platform's sounds heard through SDL_mixer. Once a frame it starts a channel for each
// sound the platform started, halts the channels of sounds that stopped and keeps each channel's
// volume at its source's volume times its mixer group's gain. A clip is heard from the file
// Sounds/<clip name> of the assets folder, the name with or without its extension (.wav, .ogg, .mp3);
// a clip without a file plays silently.
#include <SDL_mixer.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class SoundController;
}

namespace platform::desktop {

class DesktopAudio {
 public:
  // None (logged) when no audio device opens.
  static std::unique_ptr<DesktopAudio> Open();
  ~DesktopAudio();
  DesktopAudio(const DesktopAudio&) = delete;
  DesktopAudio& operator=(const DesktopAudio&) = delete;

  void Update();
  // Forgets loaded clips (after the assets folder changed); playing channels are halted.
  void Reload();

  // The channel volume (0..MIX_MAX_VOLUME) a sound is heard at; -1 when it is not heard.
  int VolumeOf(const SoundController* sound) const;
  int channelsPlaying() const;

 private:
  DesktopAudio() = default;
  struct Voice {
    std::weak_ptr<SoundController> sound;
    const SoundController* key = nullptr;
    int channel = -1;
  };
  Mix_Chunk* Chunk(const std::string& clip);

  std::filesystem::path folder_;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // misses too, as null
  std::vector<Voice> voices_;
  std::vector<std::weak_ptr<SoundController>> silent_;  // playing without a file, not tried again
};

}  // namespace platform::desktop
