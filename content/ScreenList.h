#pragma once
// The development screen list: framework screens that the case game does not show, each opened by
// name on the shipped design data (the app's "--screen NAME"; "--screen list" prints the names). The
// boot runs as for the game, then loads the scene "DevScreen", which shows the chosen screen in a
// portrait column of 720 x 1280 units centred in the window, under a title bar.
//
// A screen joins the list with one registration from its builder's file:
//
//   const bool registered = content::ScreenList::Register(
//       "tabs", "Tab bars and swipeable pages", [](platform::GameObject* body) { ... });
//
// `body` is the column below the title bar (720 units wide, anchored to the column's edges); the
// builder fills it. Popups the screen shows open over it, on the master canvas.
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace content {

struct DevScreen {
  std::string name;
  std::string description;
  std::function<void(platform::GameObject* body)> build;
};

class ScreenList {
 public:
  static constexpr const char* kSceneName = "DevScreen";
  // The object names of the screen's parts, for tests and tools.
  static constexpr const char* kCanvasName = "DevScreenCanvas";
  static constexpr float kColumnWidth = 720;
  static constexpr float kColumnHeight = 1280;
  static constexpr float kTitleHeight = 110;

  // False (logged) for an empty name, a name already taken or an empty builder.
  static bool Register(std::string name, std::string description,
                       std::function<void(platform::GameObject* body)> build);
  // Every screen, by name.
  static std::vector<DevScreen> All();
  static const DevScreen* Find(const std::string& name);
  // The names with their descriptions, one a line, for "--screen list".
  static std::string Listing();

  // The screen the boot shows in place of the game; "" for the game. False (nothing chosen) for a
  // name that is not listed.
  static bool Select(const std::string& name);
  static const std::string& Selected();
  // The scene the boot loads next: the game's "Main", or kSceneName while a screen is chosen.
  static std::string NextScene();

  // Builds the chosen screen into the active scene (the DevScreen scene's builder).
  static void BuildSelected();
};

}  // namespace content
