#pragma once
// The core handler: login-day cycle, game-action bus and the periodic tick of the player data.
#include "core/util/Singleton.h"
#include "platform/Task.h"
#include "definitions/ActionDefinition.h"
#include "platform/Event.h"

namespace zelko {

class CoreHandler : public SingletonMono<CoreHandler> {
 public:
  // The factor by which the boot lowered the render resolution; 1 until it does. Native-ad views
  // divide screen coordinates by it.
  static float ScaleFactor;

  // Wires the progression rules; nothing to wire until the core handler is built.
  void Init();
  // The login pass of the day; completes at once until the core handler is built.
  platform::Task<void> DoLogin();
  // Raised by every DoAction.
  static platform::Event<const ActionData&>& OnGameActionEvent();

  // The game-action bus: gameplay reports an action (with a count) to the quests, then to the
  // listeners of OnGameActionEvent.
  static void DoAction(const ActionData& action, long value = 1);
};

}  // namespace zelko
