/*
 * Starts a player's sound unless its last one is still playing. In single-channel mode it also
 * keeps a mark per sound id in a map shared by the players. Play sets the controller and the mark;
 * the delayed call or ReleaseMark clears the mark, and OnStop clears the controller. The two run
 * independently, so a sound may outlast its mark and then be started by another player.
 */
#include "core/audio/SoundPlayer.h"

#include "core/audio/SoundData.h"
#include "core/audio/SoundMixer.h"
#include "platform/Application.h"

namespace zelko {
namespace {

const bool kRegistered = [] {
  platform::Application::AddResetHook([] { SoundPlayer::playingChannels.clear(); });
  return true;
}();

}  // namespace

int32_t SoundPlayer::Id() {
  if (_id != -1) return _id;
  using Source = platform::SoundReference::Source;
  if (soundData.source == Source::Clip) {
    _id = SoundMixer::Hash(soundData.clip ? soundData.clip->name() : std::string());
  } else if (soundData.source == Source::Database) {
    // Added as unsigned because signed overflow is undefined: 2147483647 plus 1 wraps to
    // -2147483648.
    const uint32_t sum = static_cast<uint32_t>(SoundMixer::Hash(soundData.database)) +
                         static_cast<uint32_t>(SoundMixer::Hash(soundData.sound));
    _id = static_cast<int32_t>(sum);
  } else {
    return -1;
  }
  return _id;
}

bool SoundPlayer::CheckSingleChannel(int32_t key) {
  // Looked up with find, so that asking about an unknown id adds no entry.
  auto it = playingChannels.find(key);
  return it != playingChannels.end() && it->second;
}

void SoundPlayer::UpdateSingleChannel(int32_t key, bool playing) { playingChannels[key] = playing; }

void SoundPlayer::Play() {
  (void)kRegistered;
  if (soundController) return;
  if (!singleChannel) {
    soundController = PlaySoundData(soundData, volume, pitch, loop, spatialBlend);
    if (soundController) {
      platform::Ref<SoundPlayer> self(this);
      soundController->set_onStop([self] {
        if (auto* p = self.get()) p->OnStop();
      });
    }
    return;
  }
  const int32_t id = Id();
  if (CheckSingleChannel(id)) return;
  soundController = PlaySoundData(soundData, volume, pitch, loop, spatialBlend);
  if (!soundController) return;
  platform::Ref<SoundPlayer> self(this);
  soundController->set_onStop([self] {
    if (auto* p = self.get()) p->OnStop();
  });
  UpdateSingleChannel(id, true);
  markPending_ = true;
  // Kept so that ReleaseMark clears the very key that was set here.
  markId_ = id;
  delayed_.Bind(this);
  markClear_ = delayed_.Delay(skipDuration, [this, id] {
    markPending_ = false;
    UpdateSingleChannel(id, false);
  });
}

void SoundPlayer::Stop() {
  if (soundController) soundController->Stop();
}

void SoundPlayer::OnStop() { soundController = nullptr; }

void SoundPlayer::ReleaseMark() {
  // Without a pending wait the mark may belong to another player, so it is left alone. This also
  // makes the second call harmless when OnDestroy follows OnDisable.
  if (!markPending_) return;
  markPending_ = false;
  markClear_.Cancel();
  UpdateSingleChannel(markId_, false);
}

void SoundPlayer::OnDisable() { ReleaseMark(); }
void SoundPlayer::OnDestroy() { ReleaseMark(); }

std::shared_ptr<platform::Component> SoundPlayer::CloneComponent() const {
  // The cached id, the controller and the pending mark are not copied here: the clone works out
  // its own id and cannot release the original's mark.
  auto c = std::make_shared<SoundPlayer>();
  c->singleChannel = singleChannel;
  c->skipDuration = skipDuration;
  CopySettingsTo(*c);
  c->soundData = soundData;
  return c;
}

}  // namespace zelko
