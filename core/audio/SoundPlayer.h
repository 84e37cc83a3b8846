#pragma once
// Plays one sound effect on request, never overlapping itself. With `singleChannel`, a started sound
// keeps every single-channel player from starting the same sound for `skipDuration` seconds of game
// time, across all players.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/audio/AutoPlayer.h"
#include "platform/Audio.h"
#include "platform/DelayedCall.h"

namespace zelko {

class SoundPlayer : public AutoPlayer {
 public:
  SoundPlayer() : AutoPlayer(false) {}

  bool singleChannel = false;
  float skipDuration = 0.1f;
  platform::SoundReference soundData;
  // The sound this player started that has not stopped yet.
  std::shared_ptr<platform::SoundController> soundController;

  // Shared by every sound player: sound id -> a single-channel start is blocking it.
  static inline std::unordered_map<int32_t, bool> playingChannels;

  // Clip: the hash of the clip's name; database sound: the hash of the database name plus the hash of
  // the sound name (wrapping). -1 for any other source (not cached).
  int32_t Id();

  void Play() override;
  void Stop();
  // The stop callback set on every controller this player starts.
  void OnStop();

  static bool CheckSingleChannel(int32_t key);
  static void UpdateSingleChannel(int32_t key, bool playing);

  // A mark this player set and whose wait has not run yet is cleared: the wait dies with the player,
  // and a mark left set would silence that sound for the rest of the run.
  void OnDisable() override;
  void OnDestroy() override;

  std::shared_ptr<platform::Component> CloneComponent() const override;

 private:
  void ReleaseMark();

  int32_t _id = -1;
  bool markPending_ = false;
  int32_t markId_ = -1;
  platform::DelayedCall markClear_;
};

}  // namespace zelko
