#pragma once
// Plays one haptic pattern when the player has haptics on, at most once per interval (typically bound
// to a button).
#include <memory>

#include "core/audio/Vibration.h"
#include "platform/DateTime.h"
#include "platform/GameObject.h"

namespace zelko {

class HapticSource : public platform::Component {
 public:
  HapticType type = HapticType::Selection;
  float interval = 1;
  // UTC time of the last pulse; the smallest date once started.
  platform::DateTime lastTime;

  // A pulse when haptics are on and more than `interval` seconds have passed since the last one (UTC).
  void Play();
  void DoHaptic(HapticType type);

  void Start() override;
  std::shared_ptr<platform::Component> CloneComponent() const override;
};

}  // namespace zelko
