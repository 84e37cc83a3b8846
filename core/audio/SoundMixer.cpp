/*
 * Sets, reads and fades volume parameters on the configured mixer. ToMute and ToUnmute both go
 * through Fade, which keeps one tween per parameter in a shared map, so a new fade replaces the
 * one still running. The map is emptied by the application's reset hook.
 */
#include "core/audio/SoundMixer.h"

#include <cmath>
#include <unordered_map>

#include "core/config/GlobalConfig.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Tween.h"

namespace zelko {
namespace {

// The fade running on each parameter, by the hash of its name.
std::unordered_map<int32_t, platform::Tween>& Fades() {
  static std::unordered_map<int32_t, platform::Tween> fades;
  return fades;
}

const bool kRegistered = [] {
  platform::Application::AddResetHook([] { Fades().clear(); });
  return true;
}();

}  // namespace

std::string SoundMixer::MusicParam() { return GlobalConfig::Ins()->musicParam; }
std::string SoundMixer::SfxParam() { return GlobalConfig::Ins()->sfxParam; }
std::string SoundMixer::IngameSfxParam() { return GlobalConfig::Ins()->ingameSfxParam; }

// This is 32-bit FNV-1a. Unsigned arithmetic lets the product wrap, and unsigned bytes give
// non-ASCII text the same hash on every platform.
int32_t SoundMixer::Hash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

std::shared_ptr<platform::AudioMixer> SoundMixer::Mixer() {
  const std::string& groupName = GlobalConfig::Ins()->mainMixer;
  if (groupName.empty()) return platform::AudioMixers::Main();
  auto group = platform::AudioMixers::FindGroup(groupName);
  auto mixer = group ? group->audioMixer() : nullptr;
  if (!mixer) {
    platform::Log::Error("SoundMixer: no mixer has the group " + groupName + "; using the main mixer");
    return platform::AudioMixers::Main();
  }
  return mixer;
}

void SoundMixer::ToMute(const std::string& volumeParam, float duration) { Fade(volumeParam, kMuted, duration); }
void SoundMixer::ToUnmute(const std::string& volumeParam, float duration) { Fade(volumeParam, kFull, duration); }

void SoundMixer::SetVolume(const std::string& volumeParam, float volume) {
  if (!Mixer()->SetFloat(volumeParam, volume))
    platform::Log::Error("SoundMixer: the mixer exposes no parameter " + volumeParam);
}

float SoundMixer::GetVolume(const std::string& volumeParam) {
  float value = 0;
  // A parameter the mixer lacks reads as 0, which looks the same as a real value of 0.
  return Mixer()->GetFloat(volumeParam, value) ? value : 0.0f;
}

void SoundMixer::Fade(const std::string& volumeParam, float target, float duration) {
  (void)kRegistered;
  const int32_t key = Hash(volumeParam);
  auto& fades = Fades();
  // The old tween stops where it is, without jumping to its end, so the new fade continues from
  // the level reached.
  if (auto it = fades.find(key); it != fades.end()) it->second.Kill(false);
  auto mixer = Mixer();
  if (!mixer->HasParameter(volumeParam))
    platform::Log::Error("SoundMixer: the mixer exposes no parameter " + volumeParam);
  const float from = GetVolume(volumeParam);
  std::weak_ptr<platform::AudioMixer> weak = mixer;
  // The start is the value now, not when the tween takes its first step.
  auto tween = platform::Tweens::To(
      [] { return 0.0f; },
      [weak, volumeParam, from, target](float p) {
        // The tween runs from 0 to 1 and the volume is worked out from it: from -20 to 0, halfway
        // gives -10. The weak pointer keeps a fade from holding the mixer alive.
        if (auto m = weak.lock()) m->SetFloat(volumeParam, from + (target - from) * p);
      },
      1.0f, duration);
  tween.SetEase(platform::Ease::Linear);
  fades[key] = tween;
}

}  // namespace zelko
