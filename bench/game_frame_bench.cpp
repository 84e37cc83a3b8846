// One frame of the game scene: during a round (the board waiting for a case) and while the banker's
// offer counts up. Beside each, the frame of an empty engine measured in the same run: what every
// frame costs before any game object takes part.
#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>

#include "BenchGameScene.h"
#include "game/BankOfferScene.h"
#include "game/TextTickCount.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class GameScene : public bench_support::BenchGameScene {
 public:
  GameScene() : BenchGameScene(std::filesystem::temp_directory_path() / "lumeravox-game-bench", kFrame) {}

  // A 16-case game up to its first round, the board waiting for a case.
  bool ready() const { return controller() != nullptr; }
  bool ToRound() {
    if (!controller()) return false;
    auto* mode = platform::GameObject::Find("GameCanvas/View/MainMenu/Mode16_500K");
    auto* button = mode ? mode->GetComponent<platform::Button>() : nullptr;
    if (!button) return false;
    button->Click();
    if (!StepUntil([this] { return controller()->IsWaitingForChooseCase(); }, 30)) return false;
    ClickFreeCase();
    return StepUntil([this] { return controller()->IsWaitingForSelectCase(); }, 30);
  }

  // On to the first offer, counting up.
  TextTickCount* ToCountUp() {
    auto* tick = controller()->bankOfferScene->offerText->GetComponent<TextTickCount>();
    const bool counting = StepUntil(
        [&] {
          if (controller()->IsWaitingForSelectCase()) ClickFreeCase();
          return tick->isCount;
        },
        300);
    return counting ? tick : nullptr;
  }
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
