/*
 * Gates haptic pulses by the player's setting and a UTC interval. A refused Play leaves lastTime
 * alone, so repeated taps do not prolong the wait, and a direct DoHaptic skips both tests.
 */
#include "core/audio/HapticSource.h"

#include "player/UserData.h"

namespace zelko {

void HapticSource::Start() { lastTime = platform::DateTime::MinValue(); }

void HapticSource::Play() {
  if (!UserData::HapticOn()) return;
  const platform::DateTime now = platform::Calendar::UtcNow();
  if (!(lastTime.AddSeconds(interval) < now)) return;
  lastTime = now;
  DoHaptic(type);
}

void HapticSource::DoHaptic(HapticType haptic) { Vibration::DoHaptic(haptic, false); }

std::shared_ptr<platform::Component> HapticSource::CloneComponent() const {
  auto c = std::make_shared<HapticSource>();
  c->type = type;
  c->interval = interval;
  return c;
}

}  // namespace zelko
