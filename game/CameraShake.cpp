/*
 * Moves the main camera by small offsets that fade out, using a noise function, a fading curve and
 * two components. Each component runs its shake as a coroutine: it notes the camera's position,
 * writes that position plus a new offset every frame, and writes the plain position at the end.
 * The camera is looked up again after each wait, because it may have gone in between. Starting a
 * shake stops the component's previous one.
 */
#include "game/CameraShake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/ui/Camera.h"

namespace camera_shake {
namespace {

// Each direction has two components of size 1 and one of 0: the twelve edge midpoints of a cube.
constexpr int kGrad[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1},
                              {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

// A fixed permutation of 0..255, repeated once so lookups need no wrap.
const std::array<uint8_t, 512>& Perm() {
  // Built once, on first use. The shuffle walks down from the last entry and swaps each with one
  // at or below it, so every value 0 to 255 stays present exactly once. The fixed seed gives the
  // same table in every run, and the unsigned arithmetic wraps by definition.
  static const std::array<uint8_t, 512> perm = [] {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    uint32_t state = 0x9E3779B9u;
    for (int i = 255; i > 0; --i) {
      // The low bits of such a generator repeat quickly, hence the shift before the remainder.
      state = state * 1664525u + 1013904223u;
      std::swap(p[i], p[(state >> 8) % static_cast<uint32_t>(i + 1)]);
    }
    std::array<uint8_t, 512> out{};
    for (int i = 0; i < 512; ++i) out[i] = p[i & 255];
    return out;
  }();
  return perm;
}

float Corner(int gi, float x, float y, float z) {
  // A corner's influence falls with squared distance and ends at 0.6. At offset (0.5, 0, 0) t is
  // 0.35, its fourth power about 0.015, and gradient 0 scales that by 0.5.
  float t = 0.6f - x * x - y * y - z * z;
  if (t < 0) return 0;
  t *= t;
  return t * t * (kGrad[gi][0] * x + kGrad[gi][1] * y + kGrad[gi][2] * z);
}

}  // namespace

float Noise(float xin, float yin, float zin) {
  constexpr float F3 = 1.0f / 3.0f, G3 = 1.0f / 6.0f;
  const float s = (xin + yin + zin) * F3;
  // floor rather than a plain cast, which would round negative coordinates towards zero and make
  // the cells around 0 uneven.
  const int i = static_cast<int>(std::floor(xin + s)), j = static_cast<int>(std::floor(yin + s)),
            k = static_cast<int>(std::floor(zin + s));
  const float t = (i + j + k) * G3;
  const float x0 = xin - (i - t), y0 = yin - (j - t), z0 = zin - (k - t);
  int i1, j1, k1, i2, j2, k2;
  // Ranks the offsets to find which of the cell's six tetrahedra holds the point: step along the
  // largest axis first, then the second largest. Offsets 0.5, 0.3, 0.1 give (1,0,0) and then
  // (1,1,0).
  if (x0 >= y0) {
    if (y0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
    else if (x0 >= z0) { i1 = 1; j1 = 0; k1 = 0; i2 = 1; j2 = 0; k2 = 1; }
    else { i1 = 0; j1 = 0; k1 = 1; i2 = 1; j2 = 0; k2 = 1; }
  } else {
    if (y0 < z0) { i1 = 0; j1 = 0; k1 = 1; i2 = 0; j2 = 1; k2 = 1; }
    else if (x0 < z0) { i1 = 0; j1 = 1; k1 = 0; i2 = 0; j2 = 1; k2 = 1; }
    else { i1 = 0; j1 = 1; k1 = 0; i2 = 1; j2 = 1; k2 = 0; }
  }
  const float x1 = x0 - i1 + G3, y1 = y0 - j1 + G3, z1 = z0 - k1 + G3;
  const float x2 = x0 - i2 + 2 * G3, y2 = y0 - j2 + 2 * G3, z2 = z0 - k2 + 2 * G3;
  const float x3 = x0 - 1 + 3 * G3, y3 = y0 - 1 + 3 * G3, z3 = z0 - 1 + 3 * G3;
  const auto& perm = Perm();
  // The mask also brings negative cells into range: -1 becomes 255. The largest index below is 255
  // + 1 + 255 = 511, the last entry of the doubled table.
  const int ii = i & 255, jj = j & 255, kk = k & 255;
  const int g0 = perm[ii + perm[jj + perm[kk]]] % 12;
  const int g1 = perm[ii + i1 + perm[jj + j1 + perm[kk + k1]]] % 12;
  const int g2 = perm[ii + i2 + perm[jj + j2 + perm[kk + k2]]] % 12;
  const int g3 = perm[ii + 1 + perm[jj + 1 + perm[kk + 1]]] % 12;
  const float sum = Corner(g0, x0, y0, z0) + Corner(g1, x1, y1, z1) + Corner(g2, x2, y2, z2) + Corner(g3, x3, y3, z3);
  // Maps a sum of 0 to 0.5, which the shake turns back into no offset.
  return (32 * sum + 1) / 2;
}

float Damper(float progress, float fullFor) {
  // Full strength up to `fullFor`, then linearly down to 0 at the end.
  const float falling = (progress - fullFor) / (1 - fullFor);
  // The clamp covers both ends: before `fullFor` the fraction is negative and the result 1, past
  // the end it is 0. With fullFor 0.5, progress 0.75 gives 0.5. fullFor has to stay below 1, as 1
  // would divide by zero.
  return 1 - std::clamp(falling, 0.0f, 1.0f);
}

}  // namespace camera_shake

namespace {
// The main camera's object; none when the scene has no main camera.
platform::Transform* MainCameraTransform() {
  auto* camera = platform::Camera::main();
  return camera ? &camera->transform() : nullptr;
}
}  // namespace

void PerlinShake::Update() {
  if (!test) return;
  test = false;
  PlayShake();
}

void PerlinShake::PlayShake() {
  StopAllCoroutines();
  StartCoroutine([this] { return Shake(); });
}

platform::Task<void> PerlinShake::Shake() {
  platform::Transform* camera = MainCameraTransform();
  if (!camera) co_return;
  const platform::Vector3 p0 = camera->position();
  // A random place in the noise, so that shakes differ from one another.
  const float randomStart = platform::Random::Range(-1000.0f, 1000.0f);
  float elapsed = 0;
  while (elapsed < duration) {
    // Time is added before the offset is computed, so the last step can pass the duration; the
    // damper is then 0 and the camera is already back in place.
    elapsed += platform::Time::deltaTime();
    const float pc = elapsed / duration;
    const float damper = camera_shake::Damper(pc, 0.5f);
    const float q = randomStart + pc * speed;
    // x and y walk along different axes of the noise, which keeps them from moving in step.
    const float x = (camera_shake::Noise(q, 0, 0) * 2 - 1) * magnitude * damper;
    const float y = (camera_shake::Noise(0, q, 0) * 2 - 1) * magnitude * damper;
    if (!(camera = MainCameraTransform())) co_return;
    camera->set_position({p0.x + x, p0.y + y, p0.z});
    co_await platform::NextFrame();
  }
  if ((camera = MainCameraTransform())) camera->set_position(p0);
}

void RandomShake::Start() { beginCamPos = transform().position(); }

void RandomShake::PlayShake() {
  StopAllCoroutines();
  // A flag left over from an earlier Reset would end the new shake before its first frame.
  hasReset = false;
  StartCoroutine([this] { return Shake(); });
}

void RandomShake::Reset() {
  if (auto* camera = MainCameraTransform()) camera->set_position(beginCamPos);
  hasReset = true;
}

platform::Task<void> RandomShake::Shake() {
  platform::Transform* camera = MainCameraTransform();
  if (!camera) co_return;
  const platform::Vector3 p0 = camera->position();
  float elapsed = 0;
  while (elapsed < duration && !hasReset) {
    elapsed += platform::Time::deltaTime();
    const float pc = elapsed / duration;
    // With the default duration of 0.5 the shake is at full strength for 0.375 seconds and fades
    // over the last 0.125.
    const float damper = camera_shake::Damper(pc, 0.75f);
    const float x = (2 * platform::Random::Value() - 1) * magnitude * damper;
    const float y = (2 * platform::Random::Value() - 1) * magnitude * damper;
    if (!(camera = MainCameraTransform())) co_return;
    camera->set_position({p0.x + x, p0.y + y, p0.z});
    co_await platform::NextFrame();
  }
  if ((camera = MainCameraTransform())) camera->set_position(p0);
}
