// A first start of the game, wall time from the start of its process until the main menu shows, on
// an empty data folder; beside it, in the same run and taking turns with it, a process of the same
// libraries whose main returns at once. Also the time until the first start's process has ended
// (its quit waits for the default saves to be on the disk).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace first_start_bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
const bool kSmoke = std::getenv("ZELKO_BENCH_SMOKE") != nullptr;

struct Timing {
  double toMenu = -1;  // seconds; -1 when the menu was not reached
  double toExit = -1;
};

// Runs the probe in `mode` with HOME at `home`: the seconds until it says "menu" and until it ends.
Timing Probe(const char* mode, const fs::path& home) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("HOME=", 0) != 0) env.emplace_back(*e);
  env.push_back("HOME=" + home.string());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = ZELKO_FIRST_START_PROBE, arg = mode;
  char* argv[] = {program.data(), arg.data(), nullptr};

  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  Timing timing;
  const auto start = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return {};
  }
  std::string said;
  char c;
  while (::read(fds[0], &c, 1) == 1) {
    said += c;
    if (c == '\n' && said.rfind("menu", 0) == 0 && timing.toMenu < 0)
      timing.toMenu = std::chrono::duration<double>(Clock::now() - start).count();
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  timing.toExit = std::chrono::duration<double>(Clock::now() - start).count();
  return timing;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Medians of the runs: the machine is shared, and one run that waited on another's disk says little.
void BM_FirstStartAgainstEmptyMain(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("lumeravox-first-start-" + std::to_string(std::random_device{}()));
  std::vector<double> menu, exit, empty;
  int runs = 0;
  for (auto _ : state) {
    const fs::path home = root / std::to_string(runs);
    fs::create_directories(home);
    const Timing first = Probe("menu", home);
    const Timing bare = Probe("empty", home);
    if (first.toMenu < 0 || bare.toExit < 0) {
      state.SkipWithError("the probe did not reach the main menu");
      break;
    }
    menu.push_back(first.toMenu);
    exit.push_back(first.toExit);
    empty.push_back(bare.toExit);
    ++runs;
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  if (runs == 0) return;
  state.counters["first_start_ms"] = Median(menu) * 1000;
  state.counters["until_exit_ms"] = Median(exit) * 1000;
  state.counters["empty_main_ms"] = Median(empty) * 1000;
  state.counters["ratio"] = Median(menu) / Median(empty);
}
BENCHMARK(BM_FirstStartAgainstEmptyMain)->Iterations(kSmoke ? 1 : 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace first_start_bench
