#pragma once
// What the music and sound players share: the playback settings and the play on start (after an
// optional real-time delay), again on every later enable.
#include "platform/DelayedCall.h"
#include "platform/GameObject.h"

namespace zelko {

class AutoPlayer : public platform::Component {
 public:
  float delayOnStart = 0;
  bool playOnStart;
  bool loop = false;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 0;
  bool initialized = false;

  virtual void Play() = 0;

  void Start() override;
  void OnEnable() override;

 protected:
  explicit AutoPlayer(bool playOnStartByDefault) : playOnStart(playOnStartByDefault) {}
  // The settings above, for a clone.
  void CopySettingsTo(AutoPlayer& copy) const;

  platform::DelayedCalls delayed_;  // bound on first use: a component has no owner while constructed

 private:
  void AutoPlay();
};

}  // namespace zelko
