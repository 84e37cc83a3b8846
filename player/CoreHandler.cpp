#include "player/CoreHandler.h"

#include "platform/Application.h"

namespace zelko {

float CoreHandler::ScaleFactor = 1;

namespace {
const bool resetHooked = [] {
  platform::Application::AddResetHook([] { CoreHandler::ScaleFactor = 1; });
  return true;
}();
}  // namespace

}  // namespace zelko
