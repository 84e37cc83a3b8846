// A process of its own for the first-start benchmark, linking what the game links:
//   first_start_probe menu    the game from its boot scene until the main menu shows, on the data
//                             folder of $HOME (empty for a first start); says "menu" on stdout then,
//                             and quits as the game does
//   first_start_probe empty   returns at once: what starting a process with these libraries costs
// PROBE_LOG set: the game's log on stderr, to see where a start spends its time.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "empty") == 0) return 0;
  if (std::strcmp(argv[1], "menu") != 0) return 2;
  using platform::Application;
  platform::Log::SetEnabled(std::getenv("PROBE_LOG") != nullptr);
  Application::Reset();
  if (!platform::SceneManager::LoadScene("Boot")) return 1;
  // Headless frames as fast as they go, as the app steps them; at most a minute of game time.
  for (int frame = 0; frame < 60 * 60; ++frame) {
    Application::Step(1.0 / 60.0);
    const auto* menu = platform::GameObject::Find("GameCanvas/View/MainMenu");
    if (menu && menu->activeInHierarchy()) {
      std::printf("menu %d\n", frame + 1);
      std::fflush(stdout);
      Application::Quit();
      return 0;
    }
  }
  return 1;
}
