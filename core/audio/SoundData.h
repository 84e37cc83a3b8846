#pragma once
// Playing a sound reference the way the music and sound players do.
#include <memory>

#include "platform/Audio.h"

namespace zelko {

// A database sound with its own settings; a clip through its group with these settings; anything else
// plays nothing and gives none (an outside package's sound is named in the verbose log).
std::shared_ptr<platform::SoundController> PlaySoundData(const platform::SoundReference& data, float volume,
                                                         float pitch, bool loop, float spatialBlend);

}  // namespace zelko
