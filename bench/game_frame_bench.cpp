// One frame of the game scene: during a round (the board waiting for a case) and while the banker's
// offer counts up. Beside each, the frame of an empty engine measured in the same run: what every
// frame costs before any game object takes part.
#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "game/BankOfferScene.h"
#include "game/Case.h"
#include "game/CaseManager.h"
#include "game/GameController.h"
#include "game/TextTickCount.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "player/UserData.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class GameScene {
 public:
  GameScene() : dir_(std::filesystem::temp_directory_path() / "lumeravox-game-bench") {
    std::filesystem::create_directories(dir_);
    platform::Files::SetPersistentDataPath(dir_);
    platform::Log::SetEnabled(false);
    platform::Application::Reset();
    platform::Screen::SetResolution(720, 1280);
    platform::Random::InitState(7);
    zelko::UserData::set_UserName("Bench");
    platform::SceneManager::LoadScene("Main");
    platform::Application::Step(kFrame);
    auto* object = platform::GameObject::Find("GameController");
    controller_ = object ? object->GetComponent<GameController>() : nullptr;
  }
  ~GameScene() {
    platform::Application::Reset();
    platform::Files::SetPersistentDataPath({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool StepUntil(const std::function<bool()>& condition, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (condition()) return true;
      platform::Application::Step(kFrame);
    }
    return condition();
  }

  void ClickFreeCase() {
    CaseManager* board = controller_->caseManager.get();
    for (size_t i = 0; i < board->currentCasePos().size(); ++i) {
      Case* c = board->CaseAt(i);
      if (c && !c->IsSelected() && c->gameObject()->activeInHierarchy()) {
        c->GetComponent<platform::Button>()->Click();
        return;
      }
    }
  }

  // A 16-case game up to its first round, the board waiting for a case.
  bool ready() const { return controller_ != nullptr; }
  bool ToRound() {
    if (!controller_) return false;
    auto* mode = platform::GameObject::Find("GameCanvas/View/MainMenu/Mode16_500K");
    auto* button = mode ? mode->GetComponent<platform::Button>() : nullptr;
    if (!button) return false;
    button->Click();
    if (!StepUntil([this] { return controller_->IsWaitingForChooseCase(); }, 30)) return false;
    ClickFreeCase();
    return StepUntil([this] { return controller_->IsWaitingForSelectCase(); }, 30);
  }

  // On to the first offer, counting up.
  TextTickCount* ToCountUp() {
    auto* tick = controller_->bankOfferScene->offerText->GetComponent<TextTickCount>();
    const bool counting = StepUntil(
        [&] {
          if (controller_->IsWaitingForSelectCase()) ClickFreeCase();
          return tick->isCount;
        },
        300);
    return counting ? tick : nullptr;
  }

 private:
  std::filesystem::path dir_;
  GameController* controller_ = nullptr;
};

void BM_EmptyEngineFrame(benchmark::State& state) {
  platform::Log::SetEnabled(false);
  platform::Application::Reset();
  platform::Application::Step(kFrame);
  for (auto _ : state) platform::Application::Step(kFrame);
}
BENCHMARK(BM_EmptyEngineFrame);

void BM_GameFrameDuringRound(benchmark::State& state) {
  GameScene scene;
  if (!scene.ready() || !scene.ToRound()) {
    state.SkipWithError("the game did not reach its first round");
    return;
  }
  for (auto _ : state) platform::Application::Step(kFrame);
}
BENCHMARK(BM_GameFrameDuringRound);

void BM_GameFrameDuringCountUp(benchmark::State& state) {
  GameScene scene;
  TextTickCount* tick = nullptr;
  if (!scene.ready() || !scene.ToRound() || !(tick = scene.ToCountUp())) {
    state.SkipWithError("the game did not reach its first offer");
    return;
  }
  // A target far away keeps the label counting for every measured frame.
  tick->SetMoneyBonus(INT_MAX - 300000);
  tick->delayAnim = 0;
  for (auto _ : state) {
    platform::Application::Step(kFrame);
    if (!tick->isCount) {
      state.PauseTiming();
      tick->SetMoneyBonus(INT_MAX - 300000);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GameFrameDuringCountUp);

}  // namespace
