/*
 * Forwards a game event name, the stored one or one passed in, to the platform's message channel
 * unless it is empty.
 */
#include "core/boot/GameEventTrigger.h"

#include "platform/UIFlow.h"

namespace zelko {

void GameEventTrigger::Trigger() { DoTrigger(gameEvent); }

void GameEventTrigger::Trigger(const std::string& name) { DoTrigger(name); }

void GameEventTrigger::DoTrigger(const std::string& name) {
  if (name.empty()) return;
  platform::GameEventMessage::SendEvent(name);
}

}  // namespace zelko
