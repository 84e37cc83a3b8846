// Cost of writing and reading the player's save files: thirteen player-state objects shaped like the
// game's (a profile with stats, a wallet, quest groups, an inventory, shops ...), saved under the real
// password with the real key cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/BuildSettings.h"
#include "platform/Crypto.h"
#include "platform/Files.h"
#include "platform/SaveStore.h"
#include "player/BaseUserData.h"
#include "player/LocalData.h"

namespace save_bench {
namespace {

namespace fs = std::filesystem;
using zelko::BaseUserData;
using zelko::LocalData;

struct Stat {
  int m_Type = 0;
  long long m_IntValue = 0;
  float m_FloatValue = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Stat, m_Type, m_IntValue, m_FloatValue)

struct Record {
  int id = 0;
  int definitionId = 0;
  long long progress = 0;
  bool claimed = false;
  long long lastTime = 0;
  std::map<std::string, Stat> stats;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, id, definitionId, progress, claimed, lastTime, stats)

struct Group {
  int groupId = 0;
  long long refreshTime = 0;
  std::vector<Record> records;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Group, groupId, refreshTime, records)

std::vector<Record> Records(int count, int statsEach, int seed) {
  std::vector<Record> out;
  for (int i = 0; i < count; ++i) {
    Record r{i, 1000 + i, (i * 37 + seed) % 500, i % 3 == 0, 638'000'000'000'000'000 + i, {}};
    for (int s = 0; s < statsEach; ++s) r.stats["stat" + std::to_string(s)] = Stat{s % 2, s * 11LL, s * 0.5f};
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Group> Groups(int groups, int recordsEach, int seed) {
  std::vector<Group> out;
  for (int g = 0; g < groups; ++g) out.push_back({g + 1, 638'000'000'000'000'000 + g, Records(recordsEach, 0, seed + g)});
  return out;
}

// Sizes after what each kind of player state holds in a player's first weeks.
class BenchProfile : public BaseUserData {
 public:
  std::string UserId = "b3a1f0c2-5d7e-4a9b-8c6d-0e1f2a3b4c5d";
  std::string UserName = "Player 4821";
  std::map<std::string, Stat> stats;
  std::map<std::string, std::string> attributes;
  std::vector<int> features;
  ZELKO_SAVED_FIELDS(BaseUserData, UserId, UserName, stats, attributes, features)
  void Fill() {
    for (int i = 0; i < 40; ++i) stats[std::to_string(i)] = Stat{i % 2, i * 100LL, i * 1.5f};
    for (int i = 0; i < 10; ++i) attributes[std::to_string(i)] = "avatar_" + std::to_string(i);
    for (int i = 0; i < 20; ++i) features.push_back(i);
  }
};

class BenchCurrency : public BaseUserData {
 public:
  std::vector<Record> currencies;
  ZELKO_SAVED_FIELDS(BaseUserData, currencies)
  void Fill() { currencies = Records(6, 0, 1); }
};

class BenchInventory : public BaseUserData {
 public:
  std::vector<Record> items;
  ZELKO_SAVED_FIELDS(BaseUserData, items)
  void Fill() { items = Records(300, 4, 2); }
};

class BenchQuest : public BaseUserData {
 public:
  std::vector<Group> groups;
  ZELKO_SAVED_FIELDS(BaseUserData, groups)
  void Fill() { groups = Groups(6, 25, 3); }
};

class BenchAchievement : public BaseUserData {
 public:
  std::vector<Group> groups;
  ZELKO_SAVED_FIELDS(BaseUserData, groups)
  void Fill() { groups = Groups(10, 12, 4); }
};

class BenchStore : public BaseUserData {
 public:
  std::vector<Group> groups;
  ZELKO_SAVED_FIELDS(BaseUserData, groups)
  void Fill() { groups = Groups(4, 10, 5); }
};

class BenchShop : public BaseUserData {
 public:
  std::vector<Group> shops;
  ZELKO_SAVED_FIELDS(BaseUserData, shops)
  void Fill() { shops = Groups(3, 8, 6); }
};

class BenchArena : public BaseUserData {
 public:
  int seasonId = 12;
  long long points = 4200;
  std::vector<Record> passLevels;
  ZELKO_SAVED_FIELDS(BaseUserData, seasonId, points, passLevels)
  void Fill() { passLevels = Records(50, 0, 7); }
};

class BenchGatcha : public BaseUserData {
 public:
  std::vector<Record> spins;
  ZELKO_SAVED_FIELDS(BaseUserData, spins)
  void Fill() { spins = Records(8, 0, 8); }
};

class BenchOnlineReward : public BaseUserData {
 public:
  long long onlineSeconds = 5400;
  std::vector<Record> steps;
  ZELKO_SAVED_FIELDS(BaseUserData, onlineSeconds, steps)
  void Fill() { steps = Records(12, 0, 9); }
};

class BenchProgress : public BaseUserData {
 public:
  std::vector<Record> tracks;
  ZELKO_SAVED_FIELDS(BaseUserData, tracks)
  void Fill() { tracks = Records(20, 2, 10); }
};

class BenchTutorial : public BaseUserData {
 public:
  std::vector<int> finished;
  std::vector<int> steps;
  ZELKO_SAVED_FIELDS(BaseUserData, finished, steps)
  void Fill() {
    for (int i = 0; i < 30; ++i) finished.push_back(i), steps.push_back(i * 10);
  }
};

class BenchSocial : public BaseUserData {
 public:
  std::string inviteLink = "https://example.invalid/invite/abcdef";
  std::vector<std::string> invited;
  ZELKO_SAVED_FIELDS(BaseUserData, inviteLink, invited)
  void Fill() {
    for (int i = 0; i < 15; ++i) invited.push_back("user-" + std::to_string(i));
  }
};

template <class... T>
struct Classes {
  static std::vector<BaseUserData*> GetAll() {
    std::vector<BaseUserData*> out;
    (out.push_back(LocalData::Get<T>()), ...);
    return out;
  }
  static void FillAll() { (LocalData::Get<T>()->Fill(), ...); }
};
using All = Classes<BenchProfile, BenchCurrency, BenchInventory, BenchQuest, BenchAchievement, BenchStore, BenchShop,
                    BenchArena, BenchGatcha, BenchOnlineReward, BenchProgress, BenchTutorial, BenchSocial>;

// A fresh folder with the thirteen files written once with their filled state.
class Folder {
 public:
  Folder() {
    path_ = fs::temp_directory_path() / ("lumeravox-save-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
    platform::Files::SetPersistentDataPath(path_);
    platform::Application::Reset();
    All::FillAll();
    for (auto* data : All::GetAll()) data->Save();
  }
  ~Folder() {
    platform::Application::Reset();
    platform::Files::SetPersistentDataPath({});
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  size_t Bytes() const {
    size_t total = 0;
    for (const auto& e : fs::directory_iterator(path_)) total += e.file_size();
    return total;
  }

 private:
  fs::path path_;
};

// The pause save with every object dirty: thirteen files, keys already derived.
void BM_SaveAllDirtyOnPause(benchmark::State& state) {
  Folder folder;
  const auto all = All::GetAll();
  for (auto _ : state) {
    for (auto* data : all) data->dirty = true;
    platform::Application::Pause(true);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
  state.counters["files"] = static_cast<double>(all.size());
  state.counters["bytes"] = static_cast<double>(folder.Bytes());
}
BENCHMARK(BM_SaveAllDirtyOnPause)->Unit(benchmark::kMillisecond);

// One immediate save of the largest object (a grant of rewards saves at once).
void BM_SaveOneInventory(benchmark::State& state) {
  Folder folder;
  auto* inventory = LocalData::Get<BenchInventory>();
  for (auto _ : state) inventory->Save();
  nlohmann::json json;
  inventory->ToJson(json);
  state.counters["json_bytes"] = static_cast<double>(json.dump().size());
}
BENCHMARK(BM_SaveOneInventory)->Unit(benchmark::kMillisecond);

// A start of the app: every object loaded from its file, with no key derived yet.
void BM_SaveLoadAllAtStart(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    state.PauseTiming();
    platform::Application::Reset();
    state.ResumeTiming();
    benchmark::DoNotOptimize(All::GetAll());
  }
  state.SetItemsProcessed(state.iterations() * 13);
}
BENCHMARK(BM_SaveLoadAllAtStart)->Unit(benchmark::kMillisecond);

// Reads every file once through the store, so that the start that follows finds its keys derived.
void DeriveKeysOfEveryFile() {
  const std::string password = platform::BuildSettings::GetString(LocalData::kPasswordSetting).value_or("");
  for (const auto& entry : fs::directory_iterator(platform::Files::PersistentDataPath()))
    benchmark::DoNotOptimize(platform::SaveStore::Load(entry.path().filename().string(), password));
}

// The same start with every key already derived: what the files cost to read and parse.
void BM_SaveLoadAllKeysDerived(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    state.PauseTiming();
    platform::Application::Reset();
    DeriveKeysOfEveryFile();
    state.ResumeTiming();
    benchmark::DoNotOptimize(All::GetAll());
  }
  state.SetItemsProcessed(state.iterations() * 13);
}
BENCHMARK(BM_SaveLoadAllKeysDerived)->Unit(benchmark::kMillisecond);

// The start against its limit, side by side in each round: one key derivation plus the start with
// keys already derived. "ratio" is start / limit.
void BM_SaveStartAgainstLimit(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Folder folder;
  const std::vector<uint8_t> salt(platform::SaveStore::kSaltSize, 7);
  double start = 0, derive = 0, warm = 0;
  for (auto _ : state) {
    platform::Application::Reset();
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(All::GetAll());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(
        platform::Crypto::DeriveKey("0123456789", salt, platform::SaveStore::kDefaultKeyIterations));
    auto t2 = Clock::now();
    platform::Application::Reset();
    DeriveKeysOfEveryFile();
    auto t3 = Clock::now();
    benchmark::DoNotOptimize(All::GetAll());
    auto t4 = Clock::now();
    start += std::chrono::duration<double, std::milli>(t1 - t0).count();
    derive += std::chrono::duration<double, std::milli>(t2 - t1).count();
    warm += std::chrono::duration<double, std::milli>(t4 - t3).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["start_ms"] = start / n;
  state.counters["derive_ms"] = derive / n;
  state.counters["keys_derived_ms"] = warm / n;
  state.counters["ratio"] = start / (derive + warm);
}
BENCHMARK(BM_SaveStartAgainstLimit)->Unit(benchmark::kMillisecond);

// The first start on a device: every object created and written, the password key derived once.
void BM_SaveCreateAllAtFirstStart(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    state.PauseTiming();
    LocalData::DeleteAll();
    platform::Application::Reset();
    state.ResumeTiming();
    benchmark::DoNotOptimize(All::GetAll());
  }
  state.SetItemsProcessed(state.iterations() * 13);
}
BENCHMARK(BM_SaveCreateAllAtFirstStart)->Unit(benchmark::kMillisecond);

// The key derivation alone, the part of a first read or write that does not depend on the data.
void BM_SaveKeyDerivation(benchmark::State& state) {
  const std::vector<uint8_t> salt(platform::SaveStore::kSaltSize, 7);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        platform::Crypto::DeriveKey("0123456789", salt, platform::SaveStore::kDefaultKeyIterations));
}
BENCHMARK(BM_SaveKeyDerivation)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace save_bench
