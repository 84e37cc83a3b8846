#include "core/audio/MusicPlayer.h"

#include "core/audio/SoundData.h"
#include "platform/Application.h"
#include "platform/Tween.h"

namespace zelko {
namespace {

const bool kRegistered = [] {
  platform::Application::AddResetHook([] {
    MusicPlayer::playingMusicData.reset();
    MusicPlayer::playingMusicController.reset();
  });
  return true;
}();

}  // namespace

void MusicPlayer::Start() {
  (void)kRegistered;
  initialized = true;
  AutoPlay();
}

void MusicPlayer::OnEnable() {
  if (initialized) AutoPlay();
}

void MusicPlayer::AutoPlay() {
  if (!playOnStart) return;
  if (delayOnStart <= 0) {
    Play();
    return;
  }
  delayed_.Bind(this);
  delayed_.DelayRealtime(delayOnStart, [this] { Play(); });
}

void MusicPlayer::Play() {
  if (playingMusicData && playingMusicData->database == musicData.database &&
      playingMusicData->sound == musicData.sound)
    return;
  if (playWithFading) {
    if (playingMusicController) FadeOut(playingMusicController);
    playingMusicData = musicData;
    playingMusicController = PlaySoundData(musicData, volume, pitch, loop, spatialBlend);
    if (playingMusicController) FadeIn(playingMusicController, playingMusicController->audioSource().volume);
    return;
  }
  if (playingMusicController) playingMusicController->Stop();
  playingMusicData = musicData;
  playingMusicController = PlaySoundData(musicData, volume, pitch, loop, spatialBlend);
}

void MusicPlayer::Stop(bool withFading) {
  if (playingMusicController) {
    if (withFading) FadeOut(playingMusicController);
    else playingMusicController->Stop();
  }
  playingMusicData.reset();
  playingMusicController.reset();
}

void MusicPlayer::FadeIn(const std::shared_ptr<platform::SoundController>& controller, float endVolume) {
  controller->audioSource().volume = 0;
  platform::Tweens::To([controller] { return controller->audioSource().volume; },
                       [controller](float v) { controller->audioSource().volume = v; }, endVolume, fadingDuration)
      .SetEase(platform::Ease::Linear);
}

void MusicPlayer::FadeOut(const std::shared_ptr<platform::SoundController>& controller) {
  platform::Tweens::To([controller] { return controller->audioSource().volume; },
                       [controller](float v) { controller->audioSource().volume = v; }, 0.0f, fadingDuration)
      .SetEase(platform::Ease::Linear)
      .OnComplete([controller] { controller->Stop(); });
}

std::shared_ptr<platform::Component> MusicPlayer::CloneComponent() const {
  auto c = std::make_shared<MusicPlayer>();
  c->playWithFading = playWithFading;
  c->fadingDuration = fadingDuration;
  c->delayOnStart = delayOnStart;
  c->playOnStart = playOnStart;
  c->loop = loop;
  c->volume = volume;
  c->pitch = pitch;
  c->spatialBlend = spatialBlend;
  c->musicData = musicData;
  return c;
}

}  // namespace zelko
