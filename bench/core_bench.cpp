// Cost of the core handler with the game's own design data (assets/GameAssets) and every player-state
// class loaded: one 0.5 s tick against a plain loop over the same player-state objects, and one login
// pass (a plain re-login, and the first pass of a new day) against a raw JSON parse and write of the
// same objects' saves. Each figure is measured beside its limit in the same round; "ratio" is
// handler / limit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/TickInterval.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "player/CoreHandler.h"
#include "player/LocalData.h"
#include "player/UserAchievement.h"
#include "player/UserArena.h"
#include "player/UserCurrency.h"
#include "player/UserData.h"
#include "player/UserInventory.h"
#include "player/UserOnlineReward.h"
#include "player/UserProgress.h"
#include "player/UserQuest.h"
#include "player/UserShop.h"
#include "player/UserSocialData.h"
#include "player/UserStore.h"
#include "player/UserTutorial.h"

namespace core_bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zelko::BaseUserData;
using zelko::CoreHandler;

// A fresh persistent folder, every player-state class loaded, the handler wired and its first pass
// run, as after the boot.
class Booted {
 public:
  Booted() {
    path_ = fs::temp_directory_path() / ("lumeravox-core-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
    platform::Files::SetPersistentDataPath(path_);
    platform::Application::Reset();
    platform::Application::UseVirtualCalendar(platform::DateTime(2024, 5, 1, 8, 0, 0, platform::DateTimeKind::Utc));
    datas = {zelko::UserData::Ins(),          zelko::UserCurrency::Ins(), zelko::UserInventory::Ins(),
             zelko::UserQuest::Ins(),         zelko::UserAchievement::Ins(), zelko::UserShop::Ins(),
             zelko::UserStore::Ins(),         zelko::UserOnlineReward::Ins(), zelko::UserArena::Ins(),
             zelko::UserProgress::Ins(),      zelko::UserTutorial::Ins(), zelko::UserSocialData::Ins()};
    core = CoreHandler::Ins();
    core->Init();
    Login();
    tick = core->gameObject()->GetComponent<zelko::TickInterval>();
  }
  ~Booted() {
    platform::Application::Reset();
    platform::Files::SetPersistentDataPath({});
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Booted(const Booted&) = delete;
  Booted& operator=(const Booted&) = delete;

  // One pass, stepped until it ends (it waits on nothing here, but may take a frame).
  void Login() {
    auto pass = core->DoLogin();
    while (!pass.IsCompleted()) platform::Application::Step(1.0 / 60.0);
    pass.Result();
  }
  // The device calendar one day on, so the next pass is the first of a new day.
  static void NextDay() {
    const auto now = platform::Calendar::UtcNow();
    platform::Application::UseVirtualCalendar(now.AddDays(1).AddSeconds(-platform::Time::unscaledTimeAsDouble()));
  }
  std::vector<std::string> Saves() const {
    std::vector<std::string> out;
    for (auto* data : datas) {
      nlohmann::json json;
      data->ToJson(json);
      out.push_back(json.dump());
    }
    return out;
  }

  std::vector<BaseUserData*> datas;
  CoreHandler* core = nullptr;
  zelko::TickInterval* tick = nullptr;

 private:
  fs::path path_;
};

// What it costs at least to visit each player-state object once.
void VisitAll(const std::vector<BaseUserData*>& datas) {
  for (auto* data : datas) {
    benchmark::DoNotOptimize(data->dirty);
    benchmark::ClobberMemory();
  }
}

// The raw cost of reading and writing every object's save once.
void ParseAndWrite(const std::vector<std::string>& saves) {
  for (const auto& text : saves) {
    auto json = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(json.dump());
  }
}

template <class Work, class Limit>
void AgainstLimit(benchmark::State& state, Work work, Limit limit, int rounds) {
  double handler = 0, bound = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) work();
    auto t1 = Clock::now();
    for (int i = 0; i < rounds; ++i) limit();
    auto t2 = Clock::now();
    handler += std::chrono::duration<double, std::micro>(t1 - t0).count();
    bound += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations()) * rounds;
  state.counters["handler_us"] = handler / n;
  state.counters["limit_us"] = bound / n;
  state.counters["ratio"] = handler / bound;
}

// One tick of the booted handler: due shops, growable currencies (remote storage is off in the
// shipped profile, so nothing is sent).
void BM_CoreTickAgainstVisitingEveryObject(benchmark::State& state) {
  Booted booted;
  state.counters["objects"] = static_cast<double>(booted.datas.size());
  state.counters["growable"] = static_cast<double>(booted.core->growableCurrencies.size());
  state.counters["refreshable"] = static_cast<double>(booted.core->refreshableShops.size());
  AgainstLimit(state, [&] { booted.tick->onTick(); }, [&] { VisitAll(booted.datas); }, 100);
}
BENCHMARK(BM_CoreTickAgainstVisitingEveryObject)->Unit(benchmark::kMicrosecond);

// A plain re-login on the same day against a parse and write of every save.
void BM_CoreLoginAgainstParseAndWrite(benchmark::State& state) {
  Booted booted;
  const auto saves = booted.Saves();
  size_t bytes = 0;
  for (const auto& s : saves) bytes += s.size();
  state.counters["save_bytes"] = static_cast<double>(bytes);
  AgainstLimit(state, [&] { booted.Login(); }, [&] { ParseAndWrite(saves); }, 10);
}
BENCHMARK(BM_CoreLoginAgainstParseAndWrite)->Unit(benchmark::kMicrosecond);

// The first pass of a new day (every daily reset runs) against the same limit. The calendar move is
// not timed.
void BM_CoreNewDayLoginAgainstParseAndWrite(benchmark::State& state) {
  Booted booted;
  const auto saves = booted.Saves();
  double handler = 0, bound = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Booted::NextDay();
    state.ResumeTiming();
    auto t0 = Clock::now();
    booted.Login();
    auto t1 = Clock::now();
    ParseAndWrite(saves);
    auto t2 = Clock::now();
    handler += std::chrono::duration<double, std::micro>(t1 - t0).count();
    bound += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["handler_us"] = handler / n;
  state.counters["limit_us"] = bound / n;
  state.counters["ratio"] = handler / bound;
  state.counters["login_day"] = zelko::UserData::LoginDay();
}
BENCHMARK(BM_CoreNewDayLoginAgainstParseAndWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace core_bench
