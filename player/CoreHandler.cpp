#include "player/CoreHandler.h"

#include "platform/Application.h"
#include "player/UserQuest.h"

namespace zelko {

float CoreHandler::ScaleFactor = 1;

void CoreHandler::Init() {}

platform::Task<void> CoreHandler::DoLogin() { return platform::Task<void>::CompletedTask(); }

platform::Event<const ActionData&>& CoreHandler::OnGameActionEvent() {
  static platform::Event<const ActionData&> event;
  return event;
}

void CoreHandler::DoAction(const ActionData& action, long value) {
  UserQuest::DoAction(action, value);
  OnGameActionEvent().Invoke(action);
}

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
