#include "player/CoreHandler.h"

#include "platform/Application.h"

namespace zelko {

float CoreHandler::ScaleFactor = 1;

void CoreHandler::Init() {}

platform::Task<void> CoreHandler::DoLogin() { return platform::Task<void>::CompletedTask(); }

namespace {
const bool resetHooked = [] {
  platform::Application::AddResetHook([] { CoreHandler::ScaleFactor = 1; });
  return true;
}();
}  // namespace

}  // namespace zelko
