#pragma once
// The core handler: login-day cycle, game-action bus and the periodic tick of the player data.
#include "core/util/Singleton.h"
#include "definitions/ActionDefinition.h"
#include "platform/Event.h"

namespace zelko {

class CoreHandler : public SingletonMono<CoreHandler> {
 public:
  // The factor by which the boot lowered the render resolution; 1 until it does. Native-ad views
  // divide screen coordinates by it.
  static float ScaleFactor;

  // Raised by every DoAction.
  static platform::Event<const ActionData&>& OnGameActionEvent();

  // The game-action bus: gameplay reports an action (with a count) to its listeners.
  static void DoAction(const ActionData& action, long value = 1);
};

}  // namespace zelko
