#include "platform/Random.h"

#include <random>

namespace platform {
namespace {
std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}
}  // namespace

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(max) - 1);
  return static_cast<int>(dist(Engine()));
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // 24 bits of draw over the closed interval, so both ends can come out.
  const uint32_t bits = Engine()() >> 8;
  const double t = static_cast<double>(bits) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

float Random::Value() { return Range(0.0f, 1.0f); }

void Random::InitState(uint32_t seed) { Engine().seed(seed); }

}  // namespace platform
