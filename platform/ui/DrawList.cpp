/*
 * Collects the frame's boxes and labels in one process-wide list and runs the pass that fills it.
 * Access goes through Current, which empties the list when the frame number has moved on. Clear
 * instead touches the state directly and marks it as belonging to no frame.
 */
#include "platform/ui/DrawList.h"

#include <exception>

#include "platform/Application.h"
#include "platform/Log.h"

namespace platform {
namespace {

struct State {
  std::vector<DrawCommand> commands;
  long long frame = -1;
};

State& S() {
  static State state;
  return state;
}

// Initialised for its side effect: it registers the hook that clears the list when the application
// resets.
const bool kRegistered = [] {
  Application::AddResetHook([] { GUI::Clear(); });
  return true;
}();

// Drops a list left from an earlier frame.
State& Current() {
  auto& s = S();
  if (s.frame != Time::frameCount()) {
    s.commands.clear();
    s.frame = Time::frameCount();
  }
  return s;
}

}  // namespace

void GUI::Box(const Rect& rect, const std::string& text) {
  Current().commands.push_back({DrawCommand::Kind::Box, rect, text, {}});
}

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
  Current().commands.push_back({DrawCommand::Kind::Label, rect, text, style});
}

// The reference is to the live list, so later commands or a new frame change what it shows.
const std::vector<DrawCommand>& GUI::drawList() { return Current().commands; }

void GUI::Repaint() {
  (void)kRegistered;
  Current().commands.clear();
  // Collected first and held by shared pointers, so an OnGUI that creates or destroys components
  // neither disturbs the walk nor frees a drawer in use.
  std::vector<std::shared_ptr<Component>> drawers;
  ForEachComponent([&](Component& c) {
    if (dynamic_cast<GuiComponent*>(&c) && c.isActiveAndEnabled()) drawers.push_back(std::static_pointer_cast<Component>(c.shared_from_this()));
    return true;
  });
  for (auto& c : drawers) {
    // An earlier drawer in this pass may have destroyed or disabled this one.
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    try {
      static_cast<GuiComponent*>(c.get())->OnGUI();
    } catch (const std::exception& e) {
      // One failing drawer doesn't stop the rest; commands it added before throwing stay in the
      // list.
      Log::Error(std::string("Exception in OnGUI: ") + e.what());
    }
  }
}

void GUI::Clear() {
  S().commands.clear();
  S().frame = -1;
}

}  // namespace platform
