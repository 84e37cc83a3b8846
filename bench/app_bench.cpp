// Frame cost of a scene of many objects with one updating component each.
#include <benchmark/benchmark.h>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {

struct Spinner : platform::Component {
  float angle = 0;
  void Update() override { angle += platform::Time::deltaTime() * 90.0f; }
};

void BM_ApplicationStep(benchmark::State& state) {
  platform::Log::SetEnabled(false);
  platform::Application::Reset();
  const int objects = static_cast<int>(state.range(0));
  for (int i = 0; i < objects; ++i) platform::GameObject::Create("Object")->AddComponent<Spinner>();
  platform::Application::Step(1.0 / 60.0);
  for (auto _ : state) platform::Application::Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * objects);
  platform::Application::Reset();
}
BENCHMARK(BM_ApplicationStep)->Arg(1000);

}  // namespace
