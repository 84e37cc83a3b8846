// Acknowledged scores against a crash: 8 threads report scores to the leaderboard service while it is
// killed (SIGKILL of the service program on an SQLite file; a SIGKILL and restart of Redis, its
// append-only file on); then every score the service acknowledged is looked up. "lost" must be 0.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "online/Xxtea.h"
#include "platform/Base64.h"
#include "platform/Http.h"
#include "support/RedisServer.h"
#include "tools/leaderboard_server/LeaderboardService.h"
#include "tools/leaderboard_server/LeaderboardStore.h"

// POSIX leaves the declaration of environ to the program. It is handed to posix_spawn below, so
// the service starts with this process's environment.
extern char** environ;

namespace leaderboard_kill_bench {
namespace {

// Set to anything, even an empty value, the variable shortens each run to one iteration with 200
// ms of load.
const bool kSmoke = std::getenv("ZELKO_BENCH_SMOKE") != nullptr;
constexpr const char* kKey = "bench-key-15chr";

// The report as the service expects it: the pairs as JSON, enciphered with the key, then Base64 in
// the field "data", with "enc" set to 1. The service must hold the same key, so both benchmarks
// below give it kKey.
std::string ReportForm(const std::string& userId, uint64_t score, const std::string& key) {
  nlohmann::ordered_json pairs = {{"id", "g7:K"}, {"score", std::to_string(score)}, {"userId", userId}, {"metadata", ""}};
  platform::HttpForm form;
  form.AddField("data",
                platform::Base64::Encode(zelko::Xxtea::EncryptWithLength(pairs.dump(), zelko::Xxtea::KeyFromText(key))));
  form.AddField("enc", "1");
  return form.Encode();
}

// Reports from 8 threads until `stop`; what was acknowledged, by player.
struct Acknowledged {
  // Guards best and count while the reporting threads run. Lost reads them without it, after those
  // threads are joined.
  std::mutex mutex;
  // One slot for each player number, 0 to 399. 0 means nothing acknowledged, which no real score
  // can be: the lowest is 10, from round 1 of thread 0.
  std::vector<uint64_t> best = std::vector<uint64_t>(400, 0);
  size_t count = 0;
};

// Returns only once all its threads have seen `stop`, so callers run it on a thread of its own and
// kill the server meanwhile.
void ReportUntil(int port, const std::string& key, std::atomic<bool>& stop, Acknowledged& acked) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", port);
      // Bounds the wait for a reply that a killed server never sends, so that the thread gets back
      // to checking `stop`.
      client.set_read_timeout(2, 0);
      for (int round = 1; !stop; ++round) {
        // Threads start 50 players apart but run into each other's: thread 0 in round 51 and
        // thread 1 in round 1 both report for player 51, with 510 and 11. Hence the max below,
        // whichever reply comes last.
        const int player = (t * 50 + round) % 400;
        const uint64_t score = static_cast<uint64_t>(round) * 10 + static_cast<uint64_t>(t);
        const auto got =
            client.Post("/leaderboard/report-v3?", ReportForm("p" + std::to_string(player), score, key),
                        "application/x-www-form-urlencoded");
        // A failed request or another status promises nothing, so it is not recorded, and the loop
        // goes on.
        if (got && got->status == 200) {
          std::lock_guard lock(acked.mutex);
          acked.best[player] = std::max(acked.best[player], score);
          ++acked.count;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

size_t Lost(zelko::tools::LeaderboardStore& store, const Acknowledged& acked) {
  size_t lost = 0;
  for (size_t p = 0; p < acked.best.size(); ++p) {
    if (acked.best[p] == 0) continue;
    const auto page = store.Top({"g7:K", 3, 0}, "p" + std::to_string(p), 0, 0);
    // A higher stored value is no loss: a score can be stored and the server killed before its
    // reply gets out.
    if (!page || !page->own || page->own->value < acked.best[p]) ++lost;
  }
  return lost;
}

void BM_AcknowledgedScoresOutliveAKillOfTheService(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("lumeravox-kill-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  const auto settings = dir / "settings.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // service is started.
  std::ofstream(settings) << nlohmann::json{{"xxteaKey", kKey}}.dump();
  size_t lost = 0, acknowledged = 0;
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) return state.SkipWithError("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe, from which the port is read below.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Port 0 lets the system pick a free port.
    std::vector<std::string> args{ZELKO_LEADERBOARD_SERVER, "--port", "0", "--store", (dir / "boards.db").string(),
                                  "--settings", settings.string()};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list ends with a null pointer.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // Reads up to the first newline. With the parent's write end closed above, a child that exits
    // early ends the loop too, instead of blocking it.
    std::string line;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(fds[0]);
    std::smatch match;
    if (!std::regex_search(line, match, std::regex(R"(127\.0\.0\.1:(\d+))"))) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return state.SkipWithError("the service did not start");
    }
    const int port = std::stoi(match[1]);
    std::atomic<bool> stop{false};
    Acknowledged acked;
    std::thread load([&] { ReportUntil(port, kKey, stop, acked); });
    std::this_thread::sleep_for(std::chrono::milliseconds(kSmoke ? 200 : 1500));
    ::kill(pid, SIGKILL);  // mid-write
    ::waitpid(pid, nullptr, 0);
    // Set only after the kill, so that reports are still under way when the service dies.
    stop = true;
    load.join();
    // The file is opened directly, with the killed process already reaped, so what is read is what
    // it left on disk.
    auto store = zelko::tools::LeaderboardStore::Open((dir / "boards.db").string());
    if (!store) return state.SkipWithError(store.error().c_str());
    lost += Lost(**store, acked);
    acknowledged += acked.count;
  }
  state.counters["acknowledged"] = static_cast<double>(acknowledged);
  state.counters["lost"] = static_cast<double>(lost);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AcknowledgedScoresOutliveAKillOfTheService)->Iterations(kSmoke ? 1 : 3)->Unit(benchmark::kSecond);

void BM_AcknowledgedScoresOutliveARestartOfRedis(benchmark::State& state) {
  test_support::RedisServer redis;
  if (!redis.running()) return state.SkipWithError(redis.problem().c_str());
  size_t lost = 0, acknowledged = 0;
  for (auto _ : state) {
    // Outside the block below, since the scores are looked up after the service and its store are
    // gone.
    Acknowledged acked;
    {
      auto opened = zelko::tools::LeaderboardStore::Open(redis.Url());
      if (!opened) return state.SkipWithError(opened.error().c_str());
      std::shared_ptr<zelko::tools::LeaderboardStore> store = std::move(*opened);
      zelko::tools::LeaderboardService::Options options;
      options.key = kKey;
      options.log = [](const std::string&) {};
      // Here the service runs inside this process and survives; only Redis is killed.
      zelko::tools::LeaderboardService service(store, options);
      const int port = service.Start("127.0.0.1", 0);
      std::atomic<bool> stop{false};
      std::thread load([&] { ReportUntil(port, kKey, stop, acked); });
      std::this_thread::sleep_for(std::chrono::milliseconds(kSmoke ? 200 : 1500));
      redis.Stop(true);  // SIGKILL, mid-write
      stop = true;
      load.join();
    }
    // The same server object starts again, and a fresh store connection reads what Redis
    // recovered.
    if (!redis.Start()) return state.SkipWithError(redis.problem().c_str());
    auto store = zelko::tools::LeaderboardStore::Open(redis.Url());
    if (!store) return state.SkipWithError(store.error().c_str());
    lost += Lost(**store, acked);
    acknowledged += acked.count;
  }
  state.counters["acknowledged"] = static_cast<double>(acknowledged);
  state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_AcknowledgedScoresOutliveARestartOfRedis)->Iterations(kSmoke ? 1 : 3)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace leaderboard_kill_bench
