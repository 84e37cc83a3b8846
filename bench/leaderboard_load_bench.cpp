// Load of the leaderboard service: 1,000 simulated players on 16 threads, each turn a score report
// (the enciphered form) and two board reads (the player's centre board and the top board), for a
// bounded time. Measured against the limit of the same machine in the same run: the same threads
// sending bare GETs to a server of the same HTTP library that answers a fixed reply. Afterwards every
// player's best reported score is looked up on the service: a score lost or changed is counted.
//   build/bench/zelko_bench --benchmark_filter=Load
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "online/Xxtea.h"
#include "platform/Base64.h"
#include "platform/Http.h"
#include "support/RedisServer.h"
#include "tools/leaderboard_server/LeaderboardService.h"
#include "tools/leaderboard_server/LeaderboardStore.h"
#include "tools/leaderboard_server/RespClient.h"

namespace leaderboard_load_bench {
namespace {

// ZELKO_BENCH_SMOKE set: a moment of each, to see that it runs (CI), not a measure.
const bool kSmoke = std::getenv("ZELKO_BENCH_SMOKE") != nullptr;
constexpr int kPlayers = 1000;
constexpr int kThreads = 16;
constexpr int kServerThreads = 16;
const double kSeconds = kSmoke ? 0.3 : 5;
constexpr const char* kKey = "bench-key-15chr";
constexpr const char* kBoard = "g7:LUMERA_VOX";

using Clock = std::chrono::steady_clock;

struct Run {
  double seconds = 0;
  size_t requests = 0;
  size_t failed = 0;
  std::vector<double> latencies;  // seconds
  double Percentile(double p) {
    if (latencies.empty()) return 0;
    std::sort(latencies.begin(), latencies.end());
    return latencies[std::min(latencies.size() - 1, static_cast<size_t>(p * latencies.size()))];
  }
};

// Runs `turn(thread, client, latencies)` on every thread until the time is up.
template <class Turn>
Run Drive(int port, Turn&& turn) {
  std::vector<std::vector<double>> latencies(kThreads);
  std::vector<size_t> failed(kThreads, 0);
  std::atomic<bool> stop{false};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      for (int round = 0; !stop.load(std::memory_order_relaxed); ++round)
        turn(t, round, client, latencies[t], failed[t]);
    });
  }
  while (Clock::now() - start < std::chrono::duration<double>(kSeconds)) std::this_thread::yield();
  stop = true;
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    run.latencies.insert(run.latencies.end(), latencies[t].begin(), latencies[t].end());
    run.failed += failed[t];
  }
  run.requests = run.latencies.size();
  return run;
}

// One timed request; a failure or an error status is counted.
template <class Send>
void Timed(std::vector<double>& latencies, size_t& failed, Send&& send) {
  const auto begin = Clock::now();
  const auto result = send();
  latencies.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
  if (!result || result->status != 200) ++failed;
}

void Report(benchmark::State& state, Run& run) {
  state.SetIterationTime(run.seconds);
  state.counters["requests_per_s"] = static_cast<double>(run.requests) / run.seconds;
  state.counters["p50_ms"] = run.Percentile(0.50) * 1000;
  state.counters["p99_ms"] = run.Percentile(0.99) * 1000;
  state.counters["failed"] = static_cast<double>(run.failed);
}

double bareRequestsPerSecond = 0;
double bareP99 = 0;

void BM_LoadBareRequest(benchmark::State& state) {
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  server.set_tcp_nodelay(true);
  const std::string reply = R"({"code":0,"scores":[],"playerScore":null,"maxRange":0})";
  server.Get("/leaderboard/top",
             [&](const httplib::Request&, httplib::Response& r) { r.set_content(reply, "application/json"); });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  for (auto _ : state) {
    Run run = Drive(port, [](int, int, httplib::Client& client, std::vector<double>& latencies, size_t& failed) {
      Timed(latencies, failed, [&] { return client.Get("/leaderboard/top?id=g7%3AA&timeSpan=1"); });
    });
    Report(state, run);
    bareRequestsPerSecond = static_cast<double>(run.requests) / run.seconds;
    bareP99 = run.Percentile(0.99);
  }
  server.stop();
  serving.join();
}
BENCHMARK(BM_LoadBareRequest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

std::string ReportForm(const std::string& userId, uint64_t score) {
  nlohmann::ordered_json pairs = {
      {"id", kBoard}, {"score", std::to_string(score)}, {"userId", userId}, {"metadata", ""}};
  platform::HttpForm form;
  form.AddField(
      "data", platform::Base64::Encode(zelko::Xxtea::EncryptWithLength(pairs.dump(), zelko::Xxtea::KeyFromText(kKey))));
  form.AddField("enc", "1");
  return form.Encode();
}

// Where Redis's own time went: microseconds per call of the scripts (reads and writes both run one),
// and its waits on the append-only file's syncs (the latency monitor, 1 ms and longer).
void RedisProfile(benchmark::State& state, int port, const std::string& prefix = "") {
  auto connection = zelko::tools::RespConnection::Connect("127.0.0.1", port, 5);
  if (!connection) return;
  if (auto stats = (*connection)->Command({"INFO", "commandstats"});
      stats && stats->type == zelko::tools::RespReply::Type::Bulk) {
    const std::string& text = stats->text;
    if (const size_t at = text.find("cmdstat_evalsha:"); at != std::string::npos) {
      const size_t per = text.find("usec_per_call=", at);
      const size_t calls = text.find("calls=", at);
      if (per != std::string::npos) state.counters[prefix + "redis_script_us"] = std::stod(text.substr(per + 14));
      if (calls != std::string::npos) state.counters[prefix + "redis_script_calls"] = std::stod(text.substr(calls + 6));
    }
  }
  // The longest of each second's syncs; Redis waits on them on its one thread, reads and all.
  if (auto fsync = (*connection)->Command({"LATENCY", "HISTORY", "aof-fsync-always"});
      fsync && fsync->type == zelko::tools::RespReply::Type::Array) {
    double longest = 0;
    for (const auto& sample : fsync->items)
      if (sample.items.size() == 2) longest = std::max(longest, static_cast<double>(sample.items[1].integer));
    if (prefix.empty()) state.counters["redis_fsync_max_ms"] = longest;
  }
}

// The mixed load on one backend: "sqlite" (a file), "redis" (a Redis of its own) or "redis-replicas"
// (the same with two replicas of it taking the reads).
void LoadOn(benchmark::State& state, const std::string& backend) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lumeravox-load-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  std::unique_ptr<test_support::RedisServer> redis;
  std::vector<std::unique_ptr<test_support::RedisServer>> replicas;
  std::vector<std::string> replicaUrls;
  std::string where = (dir / "boards.db").string();
  if (backend != "sqlite") {
    redis = std::make_unique<test_support::RedisServer>();
    if (!redis->running()) {
      state.SkipWithError(redis->problem().c_str());
      return;
    }
    where = redis->Url();
    if (auto monitor = zelko::tools::RespConnection::Connect("127.0.0.1", redis->port(), 5))
      (void)(*monitor)->Command({"CONFIG", "SET", "latency-monitor-threshold", "1"});
  }
  if (backend == "redis-replicas") {
    constexpr int count = 2;
    bool running = true;
    for (int i = 0; i < count; ++i) {
      replicas.push_back(std::make_unique<test_support::RedisServer>(redis->port()));
      replicaUrls.push_back(replicas.back()->Url());
      running = running && replicas.back()->running();
    }
    if (!running || !redis->WaitForReplicas(count)) {
      state.SkipWithError("the replicas did not start or follow their primary");
      return;
    }
  }
  {
    auto opened = zelko::tools::LeaderboardStore::Open(where, replicaUrls);
    if (!opened) {
      state.SkipWithError(opened.error().c_str());
      return;
    }
    std::shared_ptr<zelko::tools::LeaderboardStore> store = std::move(*opened);
    zelko::tools::LeaderboardService::Options options;
    options.key = kKey;
    options.threads = kServerThreads;
    zelko::tools::LeaderboardService service(store, options);
    const int port = service.Start("127.0.0.1", 0);

    // The best score each player was told was stored; players are split among the threads.
    std::vector<uint64_t> best(kPlayers, 0);
    std::vector<char> reported(kPlayers, 0);
    // The writes' and the reads' times apart: each write waits for its commit to be on the disk.
    std::vector<std::vector<double>> writeTimes(kThreads);
    std::vector<std::vector<double>> readTimes(kThreads);
    for (auto _ : state) {
      Run run = Drive(port, [&](int t, int round, httplib::Client& client, std::vector<double>& latencies,
                                size_t& failed) {
        const int player = t + kThreads * (round % (kPlayers / kThreads + 1));
        if (player >= kPlayers) return;
        const std::string userId = "player-" + std::to_string(player);
        // Scores go up and down, as a Cash balance does; the board keeps the best.
        const uint64_t score = 1000 + static_cast<uint64_t>((player * 7919 + round * 104729) % 1000003);
        const std::string form = ReportForm(userId, score);
        bool stored = false;
        Timed(latencies, failed, [&] {
          auto result = client.Post("/leaderboard/report-v3?", form, "application/x-www-form-urlencoded");
          stored = result && result->status == 200;
          return result;
        });
        writeTimes[t].push_back(latencies.back());
        if (stored) {
          best[player] = std::max(best[player], score);
          reported[player] = 1;
        }
        Timed(latencies, failed, [&] {
          return client.Get(
              ("/leaderboard/center?id=g7%3ALUMERA_VOX&userId=" + userId + "&timeSpan=1&timeForm=0&maxRow=21").c_str());
        });
        readTimes[t].push_back(latencies.back());
        Timed(latencies, failed, [&] {
          return client.Get(
              ("/leaderboard/top?id=g7%3ALUMERA_VOX&userId=" + userId + "&timeSpan=2&timeForm=0&maxRow=25").c_str());
        });
        readTimes[t].push_back(latencies.back());
      });
      Report(state, run);
      Run writes;
      for (auto& times : writeTimes) writes.latencies.insert(writes.latencies.end(), times.begin(), times.end());
      state.counters["write_p99_ms"] = writes.Percentile(0.99) * 1000;
      Run reads;
      for (auto& times : readTimes) reads.latencies.insert(reads.latencies.end(), times.begin(), times.end());
      state.counters["read_p99_ms"] = reads.Percentile(0.99) * 1000;
      state.counters["read_p50_ms"] = reads.Percentile(0.50) * 1000;
      state.counters["write_p50_ms"] = writes.Percentile(0.50) * 1000;
      if (bareRequestsPerSecond > 0) {
        state.counters["requests_vs_bare"] = (static_cast<double>(run.requests) / run.seconds) / bareRequestsPerSecond;
        state.counters["p99_vs_bare"] = run.Percentile(0.99) / bareP99;
      }
    }

    // Every acknowledged score is on the all-time board, as the best of its player.
    httplib::Client client("127.0.0.1", port);
    const auto all = client.Get("/leaderboard/scores?id=g7%3ALUMERA_VOX&timeSpan=3&fromRow=0&maxRow=1000");
    size_t lost = 0, players = 0;
    if (!all || all->status != 200) {
      state.SkipWithError("the board could not be read back");
    } else {
      const auto board = nlohmann::json::parse(all->body);
      std::vector<uint64_t> onBoard(kPlayers, 0);
      std::vector<bool> present(kPlayers, false);
      for (const auto& row : board["scores"]) {
        const int player = std::stoi(row["userId"].get<std::string>().substr(7));
        onBoard[player] = row["value"].get<uint64_t>();
        present[player] = true;
      }
      for (int p = 0; p < kPlayers; ++p) {
        players += reported[p] ? 1 : 0;
        if (reported[p] != present[p] || onBoard[p] != best[p]) ++lost;
      }
    }
    state.counters["players"] = static_cast<double>(players);
    state.counters["lost_scores"] = static_cast<double>(lost);
    if (redis) RedisProfile(state, redis->port());
    for (size_t i = 0; i < replicas.size(); ++i)
      RedisProfile(state, replicas[i]->port(), "replica" + std::to_string(i) + "_");
  }
  replicas.clear();
  redis.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void BM_LoadLeaderboardService(benchmark::State& state) { LoadOn(state, "sqlite"); }
BENCHMARK(BM_LoadLeaderboardService)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
void BM_LoadLeaderboardServiceOnRedis(benchmark::State& state) { LoadOn(state, "redis"); }
BENCHMARK(BM_LoadLeaderboardServiceOnRedis)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
void BM_LoadLeaderboardServiceOnRedisWithReplicas(benchmark::State& state) { LoadOn(state, "redis-replicas"); }
BENCHMARK(BM_LoadLeaderboardServiceOnRedisWithReplicas)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Reads of a board of range(0) players (seeded straight into the store): a centre and a top page
// per turn, on 16 threads. Flat means the time per read does not grow with the board.
void ReadsOn(benchmark::State& state, const std::string& backend) {
  const int players = static_cast<int>(kSmoke ? std::min<int64_t>(state.range(0), 1000) : state.range(0));
  const auto dir =
      std::filesystem::temp_directory_path() / ("lumeravox-reads-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  std::unique_ptr<test_support::RedisServer> redis;
  std::string where = (dir / "boards.db").string();
  if (backend == "redis") {
    redis = std::make_unique<test_support::RedisServer>();
    if (!redis->running()) {
      state.SkipWithError(redis->problem().c_str());
      return;
    }
    where = redis->Url();
  }
  {
    auto opened = zelko::tools::LeaderboardStore::Open(where);
    if (!opened) {
      state.SkipWithError(opened.error().c_str());
      return;
    }
    std::shared_ptr<zelko::tools::LeaderboardStore> store = std::move(*opened);
    const int64_t week = zelko::tools::LeaderboardService::PeriodOf(2, std::time(nullptr));
    std::vector<zelko::tools::ScoreReport> batch;
    for (int p = 0; p < players; ++p) {
      batch.push_back({{kBoard}, {{2, week}}, "player-" + std::to_string(p),
                       1000 + static_cast<uint64_t>((p * 7919ULL) % 1000003), ""});
      if (batch.size() == 20000 || p == players - 1) {
        if (auto seeded = store->ReportAll(batch); !seeded) {
          state.SkipWithError(seeded.error().c_str());
          return;
        }
        batch.clear();
      }
    }
    zelko::tools::LeaderboardService::Options options;
    options.key = kKey;
    options.threads = kServerThreads;
    zelko::tools::LeaderboardService service(store, options);
    const int port = service.Start("127.0.0.1", 0);
    // The first read of a board builds its index: not measured.
    httplib::Client warm("127.0.0.1", port);
    warm.set_read_timeout(300, 0);
    const auto built = warm.Get("/leaderboard/top?id=g7%3ALUMERA_VOX&userId=player-1&timeSpan=2&timeForm=0&maxRow=25");
    // Skipped, the loop below does not run; the folder is still removed.
    if (!built || built->status != 200) state.SkipWithError("the board could not be read");
    for (auto _ : state) {
      Run run = Drive(port, [&](int t, int round, httplib::Client& client, std::vector<double>& latencies,
                                size_t& failed) {
        const std::string userId = "player-" + std::to_string((t * 7919 + round * 104729) % players);
        Timed(latencies, failed, [&] {
          return client.Get(
              ("/leaderboard/center?id=g7%3ALUMERA_VOX&userId=" + userId + "&timeSpan=2&timeForm=0&maxRow=21").c_str());
        });
        Timed(latencies, failed, [&] {
          return client.Get(("/leaderboard/top?id=g7%3ALUMERA_VOX&userId=" + userId +
                             "&timeSpan=2&timeForm=0&maxRow=25")
                                .c_str());
        });
      });
      Report(state, run);
      state.counters["players"] = players;
    }
  }
  redis.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void BM_ReadsOfABoard(benchmark::State& state) { ReadsOn(state, "sqlite"); }
BENCHMARK(BM_ReadsOfABoard)->Arg(1000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
void BM_ReadsOfABoardOnRedis(benchmark::State& state) { ReadsOn(state, "redis"); }
BENCHMARK(BM_ReadsOfABoardOnRedis)->Arg(1000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace leaderboard_load_bench
