// Frame cost of a scene of many objects with one updating component each, and the cost of tearing a
// scene of many roots down, each beside its limit measured in the same run: a plain loop making one
// virtual call per heap object, and deleting as many heap objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Spinner : platform::Component {
  float angle = 0;
  void Update() override { angle += platform::Time::deltaTime() * 90.0f; }
};

// The limit: the same work behind one virtual call, on objects allocated one by one.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
  float angle = 0;
  void Update() override { angle += platform::Time::deltaTime() * 90.0f; }
};

void FreshEngine() {
  platform::Log::SetEnabled(false);
  platform::Application::Reset();
}

void BM_ApplicationStep(benchmark::State& state) {
  FreshEngine();
  const int objects = static_cast<int>(state.range(0));
  for (int i = 0; i < objects; ++i) platform::GameObject::Create("Object")->AddComponent<Spinner>();
  platform::Application::Step(kFrame);  // the starts
  for (auto _ : state) platform::Application::Step(kFrame);
  state.SetItemsProcessed(state.iterations() * objects);
  platform::Application::Reset();
}
BENCHMARK(BM_ApplicationStep)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_PlainVirtualLoop(benchmark::State& state) {
  FreshEngine();
  const int objects = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<PlainBase>> all;
  all.reserve(objects);
  for (int i = 0; i < objects; ++i) all.push_back(std::make_unique<PlainSpinner>());
  for (auto _ : state) {
    for (auto& o : all) o->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);

// A scene change away from a scene of range(0) root objects, until they are freed (the next frame).
void BM_SceneTeardown(benchmark::State& state) {
  FreshEngine();
  platform::SceneManager::RegisterScene("BenchEmpty", [] {});
  const int roots = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    platform::SceneManager::LoadScene("BenchEmpty");
    for (int i = 0; i < roots; ++i) platform::GameObject::Create("Root");
    state.ResumeTiming();
    platform::SceneManager::LoadScene("BenchEmpty");
    platform::Application::Step(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * roots);
  platform::Application::Reset();
}
BENCHMARK(BM_SceneTeardown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DeleteHeapObjects(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<PlainBase>> all;
    all.reserve(objects);
    for (int i = 0; i < objects; ++i) all.push_back(std::make_unique<PlainSpinner>());
    state.ResumeTiming();
    all.clear();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_DeleteHeapObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
