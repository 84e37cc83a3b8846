/*
 * Casts rays by testing colliders one by one. RaycastAll walks the components, keeps the enabled
 * colliders whose layer is in the mask and sorts their hits by distance. Raycast takes the front
 * of that list, so asking for one hit costs as much as asking for all. BoxCollider intersects the
 * ray in the box's local space and reports the hit in world space.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Camera.h"

namespace platform {

Transform* RaycastHit::transform() const {
  return collider && collider->gameObject() ? &collider->gameObject()->transform() : nullptr;
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  GameObject* object = gameObject();
  if (!object) return false;
  const Transform& t = object->transform();
  const Vector3 scale = t.lossyScale();
  // A box flattened to nothing on an axis cannot be hit.
  if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
  // In the box's own space the ray keeps its parameter: t there is the world distance here.
  const Vector3 o = t.InverseTransformPoint(ray.origin);
  // Subtracting two transformed points cancels the translation. The result must not be normalised:
  // at scale 2 a unit direction becomes 0.5 long, so a face 1 local unit away gives 1 / 0.5 = 2,
  // its world distance.
  const Vector3 d = t.InverseTransformPoint(ray.origin + ray.direction) - o;
  const float half[3] = {std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f, std::abs(size.z) * 0.5f};
  const float c[3] = {center.x, center.y, center.z};
  const float oo[3] = {o.x, o.y, o.z};
  const float dd[3] = {d.x, d.y, d.z};
  float enter = -Physics::kInfinity, exit = Physics::kInfinity;
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    const float lo = c[i] - half[i], hi = c[i] + half[i];
    if (std::abs(dd[i]) < 1e-12f) {
      if (oo[i] < lo || oo[i] > hi) return false;
      continue;
    }
    float t1 = (lo - oo[i]) / dd[i], t2 = (hi - oo[i]) / dd[i];
    float sign = -1;  // entering through the low face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > enter) {
      enter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    // The ray is in the box only while between the faces of all three axes: entries 2 and 3 with
    // exits 5 and 4 leave 3 to 4, while entry 5 with exit 4 is a miss.
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  // Starting inside the box (or behind it) is no hit.
  if (enterAxis < 0 || enter < 0 || enter > maxDistance) return false;
  Vector3 local{0, 0, 0};
  if (enterAxis == 0) local.x = enterSign;
  if (enterAxis == 1) local.y = enterSign;
  if (enterAxis == 2) local.z = enterSign;
  hit.point = ray.GetPoint(enter);
  hit.normal = (t.rotation() * local).normalized();
  hit.distance = enter;
  hit.collider = const_cast<BoxCollider*>(this);
  return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  // The negated test turns away NaN as well as negative distances.
  if (!(maxDistance >= 0)) return hits;
  ForEachComponent([&](Component& component) {
    auto* collider = dynamic_cast<Collider*>(&component);
    if (!collider || !collider->enabled()) return true;
    const int layer = collider->gameObject()->layer;
    // A layer outside 0 to 31 has no bit in the mask, and shifting by it would be undefined.
    if (layer < 0 || layer > 31 || (static_cast<unsigned>(layerMask) & (1u << layer)) == 0) return true;
    RaycastHit hit;
    if (collider->Raycast(ray, hit, maxDistance)) hits.push_back(hit);
    return true;
  });
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  auto hits = RaycastAll(ray, maxDistance, layerMask);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

Ray ScreenPointToRay(const Camera& camera, Vector2 screenPoint) {
  return Ray(camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0}), {0, 0, 1});
}

}  // namespace platform
