/*
 * Starts playback without a caller: the enable that precedes Start is ignored through initialized,
 * Start makes the first play, and later enables repeat it, each after delayOnStart when that is
 * positive.
 */
#include "core/audio/AutoPlayer.h"

namespace zelko {

void AutoPlayer::Start() {
  initialized = true;
  AutoPlay();
}

void AutoPlayer::OnEnable() {
  if (initialized) AutoPlay();
}

void AutoPlayer::AutoPlay() {
  if (!playOnStart) return;
  if (delayOnStart <= 0) {
    Play();
    return;
  }
  delayed_.Bind(this);
  delayed_.DelayRealtime(delayOnStart, [this] { Play(); });
}

void AutoPlayer::CopySettingsTo(AutoPlayer& copy) const {
  copy.delayOnStart = delayOnStart;
  copy.playOnStart = playOnStart;
  copy.loop = loop;
  copy.volume = volume;
  copy.pitch = pitch;
  copy.spatialBlend = spatialBlend;
}

}  // namespace zelko
