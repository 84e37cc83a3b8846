/*
 * Measures an object's drawn bounds and moves or fades objects one frame at a time. The routines
 * hold the object through a Ref and look it up again after every wait, since it may be destroyed
 * between frames; they then end quietly.
 */
#include "game/UtilsFunc.h"

#include <algorithm>
#include <cmath>

#include "platform/Application.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {

// Changes alpha only. The starting colour is read once and blended by elapsed time, so a colour
// set by other code during the fade is overwritten. With seconds at 0 nothing is drawn.
platform::Task<void> Fade(platform::Ref<platform::GameObject> object, float seconds, float targetAlpha) {
  auto* start = object.get();
  auto* graphic = start ? start->GetComponent<platform::Graphic>() : nullptr;
  if (!graphic) co_return;
  const platform::Color from = graphic->color();
  platform::Color to = from;
  to.a = targetAlpha;
  platform::Ref<platform::Graphic> target(graphic);
  float t = 0;
  while (t < seconds) {
    auto* g = target.get();
    if (!g) co_return;
    g->set_color(platform::Color::Lerp(from, to, t / seconds));
    t += platform::Time::deltaTime();
    co_await platform::NextFrame();
  }
}

}  // namespace

platform::Bounds UtilsFunc::CalculateBoundOfObject(platform::Transform& trans) {
  platform::Bounds bounds{trans.position(), {1, 1, 1}};
  platform::GameObject* object = trans.gameObject();
  if (!object) return bounds;
  for (auto* graphic : object->GetComponentsInChildren<platform::Graphic>()) {
    auto* rect = graphic->rectTransform();
    if (!rect) continue;
    for (const auto& corner : rect->GetWorldCorners()) bounds.Encapsulate(corner);
  }
  return bounds;
}

platform::Task<void> UtilsFunc::MoveOverSpeed(platform::Ref<platform::GameObject> objectToMove, platform::Vector3 end,
                                              float speed) {
  while (auto* object = objectToMove.get()) {
    const platform::Vector3 at = object->transform().position();
    const platform::Vector3 gap = end - at;
    const float distance2 = gap.x * gap.x + gap.y * gap.y + gap.z * gap.z;
    // The squared limit equals a distance of 0.00001, which also keeps the division below away
    // from zero.
    if (distance2 < 1e-10f) break;
    const float step = speed * platform::Time::deltaTime();
    const float distance = std::sqrt(distance2);
    // Clamps the last step so the object never overshoots. With speed 10, a frame of 0.02 s and 5
    // units left, the step is 0.2, or 4% of the gap.
    object->transform().set_position(step >= distance ? end : at + gap * (step / distance));
    co_await platform::NextFrame();
  }
}

platform::Task<void> UtilsFunc::MoveOverSeconds(platform::Ref<platform::GameObject> objectToMove,
                                                platform::Vector3 end, float seconds) {
  auto* object = objectToMove.get();
  if (!object) co_return;
  const platform::Vector3 start = object->transform().position();
  float elapsed = 0;
  while (elapsed < seconds) {
    if (!(object = objectToMove.get())) co_return;
    object->transform().set_position(start + (end - start) * std::min(elapsed / seconds, 1.0f));
    elapsed += platform::Time::deltaTime();
    co_await platform::NextFrame();
  }
  // The loop stops short of the end, so the exact position is set here; with seconds at 0 this is
  // the whole move.
  if ((object = objectToMove.get())) object->transform().set_position(end);
}

platform::Task<void> UtilsFunc::FadeInOverSeconds(platform::Ref<platform::GameObject> objectToFade, float seconds) {
  return Fade(std::move(objectToFade), seconds, 1);
}

platform::Task<void> UtilsFunc::FadeOutOverSeconds(platform::Ref<platform::GameObject> objectToFade, float seconds) {
  return Fade(std::move(objectToFade), seconds, 0);
}
