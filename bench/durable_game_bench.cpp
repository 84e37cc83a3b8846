// A whole 16-case game, headless, from the mode button to the return to the menu, as CPU time of the
// process: with the player's data on the disk, and beside it the same game with its data where
// syncing costs nothing (a folder in memory, /dev/shm), measured in the same run. The ratio is what
// the game's durable writes cost.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BenchGameScene.h"
#include "game/BankOfferScene.h"
#include "platform/Application.h"
#include "platform/Files.h"

namespace durable_game_bench {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 30.0;
const bool kSmoke = std::getenv("ZELKO_BENCH_SMOKE") != nullptr;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The game scene on a data folder of its own under `root`.
class Game : public bench_support::BenchGameScene {
 public:
  explicit Game(const fs::path& root)
      : BenchGameScene(root / ("lumeravox-durable-" + std::to_string(std::random_device{}())), kFrame) {}

  // One game with a deal at the first offer, back to the menu.
  bool Play() {
    GameController* gc = controller();
    if (!gc || !Click("GameCanvas/View/MainMenu/Mode16_500K")) return false;
    bool back = false;
    for (int frame = 0; frame < 20000; ++frame) {
      if (gc->IsWaitingForChooseCase() || gc->IsWaitingForSelectCase()) ClickFreeCase();
      if (gc->bankOfferScene->OfferOpen()) Click("GameCanvas/View/BankOfferScene/AnswerBtns/DealButton");
      if (!back && gc->backToMainButton->IsInteractable()) back = gc->backToMainButton->Click();
      if (back && gc->mainMenu->activeSelf()) return true;
      platform::Application::Step(kFrame);
    }
    return false;
  }
};

void BM_WholeGameAgainstSyncsOff(benchmark::State& state) {
  double onDisk = 0, inMemory = 0;
  int games = 0;
  for (auto _ : state) {
    double cpu[2] = {0, 0};
    const fs::path roots[2] = {fs::temp_directory_path(), "/dev/shm"};
    for (int i = 0; i < 2; ++i) {
      Game game(roots[i]);
      const double start = CpuSeconds();
      if (!game.Play()) {
        state.SkipWithError("the game did not come back to the menu");
        return;
      }
      platform::Files::WaitForSyncs();
      cpu[i] = CpuSeconds() - start;
    }
    onDisk += cpu[0];
    inMemory += cpu[1];
    ++games;
  }
  state.counters["game_cpu_ms"] = onDisk / games * 1000;
  state.counters["syncs_off_cpu_ms"] = inMemory / games * 1000;
  state.counters["ratio"] = onDisk / inMemory;
}
BENCHMARK(BM_WholeGameAgainstSyncsOff)->Iterations(kSmoke ? 1 : 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace durable_game_bench
