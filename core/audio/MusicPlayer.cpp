/*
 * Switches the app's music through two static fields that all players share. Play compares its
 * track with the recorded one, then fades out or stops the old controller and records the new one;
 * Stop clears the record. The fades hold their controller themselves, so an old track can finish
 * fading after the fields have moved on.
 */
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

void MusicPlayer::Play() {
  (void)kRegistered;
  // Only the track is compared, not volume or pitch. It is recorded even when no controller comes
  // back, so asking again does nothing until Stop or a reset.
  if (playingMusicData && playingMusicData->database == musicData.database &&
      playingMusicData->sound == musicData.sound)
    return;
  if (playWithFading) {
    if (playingMusicController) FadeOut(playingMusicController);
    playingMusicData = musicData;
    playingMusicController = PlaySoundData(musicData, volume, pitch, loop, spatialBlend);
    // The source's volume is read before FadeIn sets it to 0, so a track started at 0.8 rises back
    // to 0.8.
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
  CopySettingsTo(*c);
  c->musicData = musicData;
  return c;
}

}  // namespace zelko
