/*
 * Keeps a registry of named screens and the name of the chosen one, and builds the scene that
 * shows it. Screens register during static initialisation; Select then stores a name, NextScene
 * turns it into a scene to load, and the scene's builder looks the name up and hands the screen an
 * empty body to fill. Both pieces of state live in function-local statics shared by all the
 * methods here.
 */
#include "content/ScreenList.h"

#include <algorithm>
#include <map>

#include "content/SceneBuild.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace content {

namespace {

// Created on the first call, so a registration from another file's static initialiser works
// whichever file is initialised first. The map keeps the screens sorted by name, and later
// insertions do not move its entries, which keeps pointers from Find valid.
std::map<std::string, DevScreen>& Screens() {
  static std::map<std::string, DevScreen> screens;
  return screens;
}

std::string& Chosen() {
  static std::string chosen;
  return chosen;
}

// The whole column stays in view whatever the window's shape; a wider or taller window shows more
// background around it.
platform::GameObject* BuildCanvas(const std::string& name, int sortingOrder) {
  return MakeCanvas(name, sortingOrder, {ScreenList::kColumnWidth, ScreenList::kColumnHeight}, true);
}

void BuildDevScene() {
  const DevScreen* screen = ScreenList::Find(Chosen());
  auto* canvas = BuildCanvas(ScreenList::kCanvasName, 0);
  AddImage(Stretch("Background", canvas), "bgMenu", {0.08f, 0.1f, 0.25f, 1});
  // The portrait column, as tall as the canvas and 720 wide.
  auto* column = platform::GameObject::Create("Column", canvas);
  auto* columnRect = platform::RectTransform::Of(column);
  // Both anchors share x = 0.5, so the width is the size delta's 720; in y they span the canvas,
  // so a delta of 0 means full height.
  columnRect->set_anchorMin({0.5f, 0});
  columnRect->set_anchorMax({0.5f, 1});
  columnRect->set_sizeDelta({ScreenList::kColumnWidth, 0});
  AddImage(column, "bgStudio", {0.1f, 0.12f, 0.28f, 1});

  auto* title = platform::GameObject::Create("Title", column);
  auto* titleRect = platform::RectTransform::Of(title);
  titleRect->set_anchorMin({0, 1});
  titleRect->set_anchorMax({1, 1});
  // With the pivot on the top edge, the 110 units of height hang down from the column's top.
  titleRect->set_pivot({0.5f, 1});
  titleRect->set_sizeDelta({0, ScreenList::kTitleHeight});
  AddImage(title, "statusBar", {0.05f, 0.06f, 0.16f, 1});
  auto* name = Stretch("Name", title);
  // Below the development profile's frame-rate lines, which sit at the window's top edge.
  platform::RectTransform::Of(name)->set_offsetMax({0, -30});
  AddText(name, screen ? "<b>" + screen->description + "</b>" : "<b>No screen</b>", 38);

  auto* body = platform::GameObject::Create("Body", column);
  auto* bodyRect = platform::RectTransform::Of(body);
  bodyRect->set_anchorMin({0, 0});
  bodyRect->set_anchorMax({1, 1});
  bodyRect->set_offsetMin({0, 0});
  // Ends the body where the title begins: in a column 1280 units tall it is 1280 - 110 = 1170
  // tall.
  bodyRect->set_offsetMax({0, -ScreenList::kTitleHeight});
  // The title stays over the body when a screen's list scrolls under it.
  title->transform().SetAsLastSibling();
  // Popups open over everything else.
  BuildCanvas("MasterCanvas", 10);
  // Also reached when nothing was selected, since Register refuses empty names and Find("")
  // therefore gives null. The background, the title "No screen" and the master canvas are already
  // in the scene by then.
  if (!screen) {
    platform::Log::Error("DevScreen: no screen is chosen");
    return;
  }
  // Runs last, so the builder finds the title, the sized body and the master canvas in place.
  screen->build(body);
  platform::Log::Info("DevScreen: " + screen->name + " shown");
}

const bool registered = [] {
  platform::SceneManager::RegisterScene(ScreenList::kSceneName, BuildDevScene);
  return true;
}();

}  // namespace

bool ScreenList::Register(std::string name, std::string description,
                          std::function<void(platform::GameObject* body)> build) {
  (void)registered;
  if (name.empty() || !build) {
    platform::Log::Error("ScreenList: a screen needs a name and a builder");
    return false;
  }
  auto& screens = Screens();
  // The first registration of a name wins; a second one is refused and does not replace it.
  if (screens.count(name)) {
    platform::Log::Error("ScreenList: the screen " + name + " is listed already");
    return false;
  }
  // The name is copied, not moved, because it is both the map key and a field of the entry.
  screens[name] = DevScreen{name, std::move(description), std::move(build)};
  return true;
}

std::vector<DevScreen> ScreenList::All() {
  std::vector<DevScreen> out;
  for (const auto& [name, screen] : Screens()) out.push_back(screen);
  return out;
}

// The pointer refers to the registry's own entry, not to a copy as in All; null means the name is
// not listed.
const DevScreen* ScreenList::Find(const std::string& name) {
  auto it = Screens().find(name);
  return it == Screens().end() ? nullptr : &it->second;
}

std::string ScreenList::Listing() {
  std::string out;
  size_t width = 0;
  for (const auto& [name, screen] : Screens()) width = std::max(width, name.size());
  // Pads each name to the longest plus two spaces so the descriptions line up: if the longest has
  // 12 letters, "accounts" with 8 gets 12 + 2 - 8 = 6 spaces.
  for (const auto& [name, screen] : Screens())
    out += name + std::string(width + 2 - name.size(), ' ') + screen.description + "\n";
  return out;
}

bool ScreenList::Select(const std::string& name) {
  // The empty name skips the lookup and clears the choice. An unlisted name returns before the
  // assignment, so an earlier choice stays in force.
  if (!name.empty() && !Find(name)) return false;
  Chosen() = name;
  return true;
}

const std::string& ScreenList::Selected() { return Chosen(); }

std::string ScreenList::NextScene() { return Chosen().empty() ? std::string("Main") : std::string(kSceneName); }

void ScreenList::BuildSelected() { BuildDevScene(); }

}  // namespace content
