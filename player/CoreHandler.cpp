#include "player/CoreHandler.h"

#include "platform/Application.h"

namespace zelko {

float CoreHandler::ScaleFactor = 1;

platform::Event<const ActionData&>& CoreHandler::OnGameActionEvent() {
  static platform::Event<const ActionData&> event;
  return event;
}

void CoreHandler::DoAction(const ActionData& action, long) { OnGameActionEvent().Invoke(action); }

namespace {
const bool resetHooked = [] {
  platform::Application::AddResetHook([] {
    CoreHandler::ScaleFactor = 1;
    CoreHandler::OnGameActionEvent().Clear();
  });
  return true;
}();
}  // namespace

}  // namespace zelko
