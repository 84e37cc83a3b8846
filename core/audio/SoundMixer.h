#pragma once
// Fades of the exposed volume parameters of the main audio mixer: -80 dB is silence, 0 dB full volume.
// Muting and unmuting music and sound effects goes through here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Audio.h"

namespace zelko {

class SoundMixer {
 public:
  static constexpr float kMuted = -80;
  static constexpr float kFull = 0;

  // The parameter names of the build configuration.
  static std::string MusicParam();
  static std::string SfxParam();
  static std::string IngameSfxParam();

  // Fades the parameter to -80 (or 0) over `duration` seconds of game time, from where it is now. A fade
  // already running on the parameter stops where it stands.
  static void ToMute(const std::string& volumeParam, float duration);
  static void ToUnmute(const std::string& volumeParam, float duration);
  // At once; a running fade is not stopped and keeps writing on its next steps.
  static void SetVolume(const std::string& volumeParam, float volume);
  // 0 when the mixer has no such parameter.
  static float GetVolume(const std::string& volumeParam);

  // The mixer that owns the configured main mixer group; the platform's main mixer when none is
  // configured (or, logged, when the configured group does not exist).
  static std::shared_ptr<platform::AudioMixer> Mixer();

  // A fixed 32-bit string hash (FNV-1a); values never leave the process.
  static int32_t Hash(std::string_view text);

 private:
  static void Fade(const std::string& volumeParam, float target, float duration);
};

}  // namespace zelko
