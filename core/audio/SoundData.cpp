/*
 * Turns a sound reference into a running controller. Database and Clip sources go to
 * platform::Audio::Play with the four settings packed together; other sources give null, which
 * callers must test. External is handled first so that its name can be logged.
 */
#include "core/audio/SoundData.h"

#include "core/config/GlobalConfig.h"
#include "platform/Log.h"

namespace zelko {

std::shared_ptr<platform::SoundController> PlaySoundData(const platform::SoundReference& data, float volume,
                                                         float pitch, bool loop, float spatialBlend) {
  using Source = platform::SoundReference::Source;
  if (data.source == Source::External) {
    if (GlobalConfig::Ins()->VerboseLog())
      platform::Log::Info("Sound " + data.sound + " would play through an outside audio package");
    return nullptr;
  }
  if (data.source != Source::Database && data.source != Source::Clip) return nullptr;
  platform::SoundSettings settings;
  settings.volume = volume;
  settings.pitch = pitch;
  settings.loop = loop;
  settings.spatialBlend = spatialBlend;
  return platform::Audio::Play(data, settings);
}

}  // namespace zelko
