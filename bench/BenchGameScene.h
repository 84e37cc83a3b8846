/*
 * Boots the main scene against process-wide engine state (data path, log, screen, random seed), so
 * only one instance can be in use at a time. A benchmark constructs it, checks that the controller
 * was found, then alternates clicks with fixed-length frames. Destruction resets the engine before
 * the folder goes.
 */
#pragma once
// The game's main scene on a data folder of its own, for the benchmarks that play it headless; the
// folder is removed with the scene.
#include <filesystem>
#include <functional>
#include <system_error>

#include "game/Case.h"
#include "game/CaseManager.h"
#include "game/GameController.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "player/UserData.h"

namespace bench_support {

class BenchGameScene {
 public:
  BenchGameScene(std::filesystem::path dir, double frame) : dir_(std::move(dir)), frame_(frame) {
    std::filesystem::create_directories(dir_);
    // Set before the reset, the user name and the scene load, so that saves they touch belong to
    // this folder.
    platform::Files::SetPersistentDataPath(dir_);
    platform::Log::SetEnabled(false);
    platform::Application::Reset();
    platform::Screen::SetResolution(720, 1280);
    // A fixed seed gives each run the same starting random state.
    platform::Random::InitState(7);
    zelko::UserData::set_UserName("Bench");
    platform::SceneManager::LoadScene("Main");
    // The first frame runs the components' starts before the controller is looked up.
    platform::Application::Step(frame_);
    auto* object = platform::GameObject::Find("GameController");
    controller_ = object ? object->GetComponent<GameController>() : nullptr;
  }
  ~BenchGameScene() {
    platform::Application::Reset();
    platform::Files::SetPersistentDataPath({});
    std::error_code ec;
    // The error_code overload reports failure without throwing, which would end the process from a
    // destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  BenchGameScene(const BenchGameScene&) = delete;
  BenchGameScene& operator=(const BenchGameScene&) = delete;

  GameController* controller() const { return controller_; }
  double frame() const { return frame_; }

  // False when the path finds nothing, the object has no button, or the button's own Click returns
  // false.
  static bool Click(const char* path) {
    auto* object = platform::GameObject::Find(path);
    auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
    return button && button->Click();
  }

  // The condition is tested before each frame and once after the last: with 0.5 s frames and a 1 s
  // limit, two steps and up to three tests.
  bool StepUntil(const std::function<bool()>& condition, double seconds) {
    for (double t = 0; t < seconds; t += frame_) {
      if (condition()) return true;
      platform::Application::Step(frame_);
    }
    return condition();
  }

  // The first case of the board that is still closed.
  void ClickFreeCase() {
    // Needs a non-null controller; does nothing when no case qualifies.
    CaseManager* board = controller_->caseManager.get();
    for (size_t i = 0; i < board->currentCasePos().size(); ++i) {
      Case* c = board->CaseAt(i);
      if (c && !c->IsSelected() && c->gameObject()->activeInHierarchy()) {
        c->GetComponent<platform::Button>()->Click();
        return;
      }
    }
  }

 private:
  std::filesystem::path dir_;
  double frame_;
  GameController* controller_ = nullptr;
};

}  // namespace bench_support
