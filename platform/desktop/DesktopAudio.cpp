/*
 * Matches SDL_mixer's channels to the sounds that Audio::Playing() lists. Open() starts the device
 * and mixer, then each Update() first drops finished or stopped voices and only afterwards starts
 * sounds that have none. A sound is tracked either in voices_, with its channel, or in silent_
 * when its clip gave no chunk. Chunks are cached by clip name and owned here until Reload() or
 * destruction.
 */
#include "platform/desktop/DesktopAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace platform::desktop {
namespace {
constexpr int kChannels = 32;
}

std::unique_ptr<DesktopAudio> DesktopAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio: no audio device: ") + SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("Audio: the mixer does not open: ") + Mix_GetError());
    // Undoes the init above, since no object exists yet whose destructor would.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  Mix_AllocateChannels(kChannels);
  auto audio = std::unique_ptr<DesktopAudio>(new DesktopAudio());
  audio->folder_ = Resources::Root() / "Sounds";
  return audio;
}

DesktopAudio::~DesktopAudio() {
  // Channels read the chunks' samples, so they stop before the chunks are freed, and the chunks go
  // before the mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DesktopAudio::Reload() {
  Mix_HaltChannel(-1);
  voices_.clear();
  // Sounds marked silent get another try, as the new folder may hold their files.
  silent_.clear();
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  chunks_.clear();
  folder_ = Resources::Root() / "Sounds";
}

// Looks a clip up once and caches the result, null included, so a missing file is neither searched
// for nor logged again before Reload(). Names that are empty, "." or "..", or contain a slash or
// backslash are not looked up on disk.
Mix_Chunk* DesktopAudio::Chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  const bool plainName = !clip.empty() && clip.find('/') == std::string::npos && clip.find('\\') == std::string::npos &&
                         clip != "." && clip != "..";
  if (plainName) {
    // The name as it is when it names the file, else with each known extension.
    for (const char* ext : {"", ".wav", ".ogg", ".mp3"}) {
      const auto path = folder_ / (clip + ext);
      // "click.wav" is tried as it stands; "click" goes straight to click.wav, click.ogg and
      // click.mp3, and the first that exists ends the search.
      if (*ext == '\0' && !path.has_extension()) continue;
      if (!Files::Exists(path)) continue;
      chunk = Mix_LoadWAV(path.string().c_str());
      if (!chunk) Log::Error("Audio: cannot read " + path.string() + ": " + Mix_GetError());
      break;
    }
  }
  if (!chunk && plainName) Log::Warning("Audio: no sound file for the clip " + clip + "; it plays silently");
  chunks_[clip] = chunk;
  return chunk;
}

void DesktopAudio::Update() {
  // Channels that ran out are free for others: forget their sounds first.
  std::erase_if(voices_, [](const Voice& v) { return Mix_Playing(v.channel) == 0; });
  for (auto& v : voices_) {
    auto sound = v.sound.lock();
    if (!sound || !sound->isPlaying()) {
      Mix_HaltChannel(v.channel);
      // Only marked here, as erasing would upset the loop; the sweep below removes it.
      v.channel = -1;
      continue;
    }
    Mix_Volume(v.channel, static_cast<int>(std::lround(Audio::OutputVolume(sound->audioSource()) * MIX_MAX_VOLUME)));
  }
  std::erase_if(voices_, [](const Voice& v) { return v.channel < 0; });
  std::erase_if(silent_, [](const std::weak_ptr<SoundController>& w) {
    auto s = w.lock();
    return !s || !s->isPlaying();
  });

  for (const auto& sound : Audio::Playing()) {
    // The raw pointer serves for identity only; the weak_ptr tells whether the sound still lives.
    const SoundController* key = sound.get();
    if (std::any_of(voices_.begin(), voices_.end(), [key](const Voice& v) { return v.key == key; })) continue;
    if (std::any_of(silent_.begin(), silent_.end(), [key](const auto& w) { return w.lock().get() == key; })) continue;
    Mix_Chunk* chunk = Chunk(sound->clipName());
    if (!chunk) {
      silent_.push_back(sound);
      continue;
    }
    const int channel = Mix_PlayChannel(-1, chunk, sound->audioSource().loop ? -1 : 0);
    // Being in neither list, it is tried again at the next Update().
    if (channel < 0) continue;  // every channel busy: this sound stays unheard
    // A channel that ran out since the first sweep can be handed out again; its old voice must go,
    // or it would later halt or set the volume of the new sound.
    std::erase_if(voices_, [channel](const Voice& v) { return v.channel == channel; });
    Mix_Volume(channel, static_cast<int>(std::lround(Audio::OutputVolume(sound->audioSource()) * MIX_MAX_VOLUME)));
    voices_.push_back({sound, key, channel});
  }
  // The global pause (a full-screen ad) holds every channel, those started meanwhile included.
  if (Audio::pause())
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

int DesktopAudio::VolumeOf(const SoundController* sound) const {
  // A volume of -1 makes Mix_Volume report the current value without changing it.
  for (const auto& v : voices_)
    if (v.key == sound && Mix_Playing(v.channel)) return Mix_Volume(v.channel, -1);
  return -1;
}

int DesktopAudio::channelsPlaying() const { return Mix_Playing(-1); }

}  // namespace platform::desktop
