// Cost of one notification to many observers, under one scope and spread over several.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/util/ObserverProvider.h"

namespace {

struct BenchHolder : zelko::IObservable {
  zelko::ObserverProvider<BenchHolder> provider;
};

struct Counter : zelko::IObserver {
  int64_t calls = 0;
  void OnNotify(zelko::IObservable*, const std::vector<std::string>&) override { ++calls; }
};

// range(0) observers, all under "Cash".
void BM_ObserverNotifyOneScope(benchmark::State& state) {
  BenchHolder holder;
  std::vector<Counter> observers(static_cast<size_t>(state.range(0)));
  for (auto& o : observers) holder.provider.Subscribe(&o, "Cash");
  for (auto _ : state) holder.provider.Notify(&holder, "Cash");
  benchmark::DoNotOptimize(observers.front().calls);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObserverNotifyOneScope)->Arg(1000);

// range(0) observers over range(1) scopes: each under two neighbouring scopes, so every scope after the
// first repeats observers already called; the notification names all scopes.
void BM_ObserverNotifyManyScopes(benchmark::State& state) {
  BenchHolder holder;
  const int count = static_cast<int>(state.range(0));
  const int scopes = static_cast<int>(state.range(1));
  std::vector<std::string> names;
  for (int s = 0; s < scopes; ++s) names.push_back(std::to_string(s + 1));
  std::vector<Counter> observers(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int s = i % scopes;
    holder.provider.Subscribe(&observers[i], names[s], names[(s + 1) % scopes]);
  }
  for (auto _ : state) holder.provider.Notify(&holder, names);
  benchmark::DoNotOptimize(observers.front().calls);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ObserverNotifyManyScopes)->Args({1000, 4})->Args({1000, 16});

// Handlers as the holders' own callbacks: 1,000 under one scope.
void BM_ObserverNotifyHandlers(benchmark::State& state) {
  BenchHolder holder;
  int64_t calls = 0;
  for (int i = 0; i < state.range(0); ++i) holder.provider.Subcribe("Cash", [&calls](BenchHolder*) { ++calls; });
  for (auto _ : state) holder.provider.Notify(&holder, "Cash");
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObserverNotifyHandlers)->Arg(1000);

}  // namespace
